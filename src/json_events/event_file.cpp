// The --events file's troubles.
#include "json_events/event_file.h"

namespace telvyra {

std::string EventFile::take_problem() {
    const std::string problem = output_->take_problem();
    return problem.empty() ? problem : "Events: " + problem;
}

} // namespace telvyra
