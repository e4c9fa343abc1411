// The link-failure count: failed attempts since the last success; 5 means the link has failed.
#pragma once
#include <cstdint>

namespace telvyra {

extern int16_t count;
extern int16_t previous; // result of the latest attempt, or 0 just after the search's reset

void timeout(int16_t result); // books one attempt's result in count and previous

} // namespace telvyra
