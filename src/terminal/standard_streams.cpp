// The standard streams' terminals.
#include "terminal/standard_streams.h"

#include <unistd.h>

namespace telvyra {

bool standard_error_is_terminal() {
    return isatty(STDERR_FILENO) == 1;
}

} // namespace telvyra
