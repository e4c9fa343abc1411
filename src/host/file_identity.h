// Whether two names given on the command line stand for one file.
#pragma once
#include <string>

namespace telvyra {

// The same file under both names: the same spelling, the same file where it exists, or the
// same name in the same directory where it does not exist yet.
bool names_same_file(const std::string& a, const std::string& b);

} // namespace telvyra
