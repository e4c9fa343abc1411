/*
 * Keeps one process-wide flag, false at start, which platform_use_doubles() sets for good.
 */
#include "platform/doubles.h"

namespace telvyra {

namespace {
bool doubles_active = false;
}

void platform_use_doubles() { doubles_active = true; }
bool platform_doubles_active() { return doubles_active; }

} // namespace telvyra
