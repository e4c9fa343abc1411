// The words for the troubles of the record files: the trouble row's line while one lasts, the
// line that tells it has gone, and the line at the end for a file that lost lines.
#pragma once
#include <string>

#include "events/troubles.h"
#include "host/line_output.h"

namespace telvyra {

// "Log: FILE: REASON, N lines lost"; empty while the output is well.
std::string output_trouble_text(TroubleSource source, const LineOutput& output);
// "Log: FILE: written again, N lines lost".
std::string output_recovered_text(TroubleSource source, const LineOutput& output);
// "Log: FILE: N lines lost"; empty when it lost none in the whole run.
std::string output_losses_text(TroubleSource source, const LineOutput& output);

} // namespace telvyra
