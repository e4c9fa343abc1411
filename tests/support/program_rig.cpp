// The unit tests' program rig.
#include "program_rig.h"

#include "platform_doubles.h"

namespace telvyra::test {

namespace {
// Holds one rig shared between callers: rig() builds it on first use through reset_link().
std::unique_ptr<ProgramRig> current;
} // namespace

void reset_link() {
    serial_double_reset();
    set_idle_hook(nullptr);
    manual_clock_set_ms(0);
    manual_clock_set_idle_step_ms(1.0);
    // The old rig goes before its successor is built.
    current.reset();
    current = std::make_unique<ProgramRig>();
    current->rx.address = 0x80;
}

ProgramRig& rig() {
    if (!current) reset_link();
    return *current;
}

} // namespace telvyra::test
