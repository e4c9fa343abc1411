// Whether a standard stream of the process goes to a terminal, for output that only a person
// watching wants (progress), left out when the stream goes to a file or a pipe.
#pragma once

namespace telvyra {

bool standard_error_is_terminal();

} // namespace telvyra
