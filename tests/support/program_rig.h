// The program's state for unit tests: every owner object the program builds, built afresh by
// reset_link(), with the test doubles in the state the search leaves the line in.
#pragma once
#include <memory>
#include <ostream>

#include "app/search.h"
#include "app/wait_pass_observer.h"
#include "keyboard/frequency_entry.h"
#include "keyboard/hot_keys.h"
#include "keyboard/key_buffer.h"
#include "keyboard/key_outcome.h"
#include "link/link.h"
#include "link/serial_port.h"
#include "platform_doubles.h"
#include "receiver/receiver.h"
#include "receiver/results.h"
#include "screen/operating_screen.h"
#include "screen/problem_line.h"
#include "terminal/console.h"

namespace telvyra {

// Names instead of numbers in test output.
inline void PrintTo(CommandResult result, std::ostream* os) {
    *os << name_of(result);
}
inline void PrintTo(Verdict verdict, std::ostream* os) {
    *os << name_of(verdict);
}
inline void PrintTo(AttemptResult result, std::ostream* os) {
    *os << name_of(result);
}
inline void PrintTo(KeyOutcome outcome, std::ostream* os) {
    *os << name_of(outcome);
}
inline void PrintTo(SearchOutcome outcome, std::ostream* os) {
    *os << name_of(outcome);
}

namespace test {

struct ProgramRig {
    Console console; // what the rig's screen, entry and wait passes draw on
    SerialPort port{line_double()};
    KeyboardDouble keyboard;
    KeyBuffer keys{keyboard};
    WaitPassObserver wait_pass{keys, console};
    Link link{port, wait_pass, manual_clock(), idle_double()};
    Receiver rx{link};
    // Built with the rig, as the program builds it before anything is drawn.
    OperatingScreen screen{console};
    FrequencyEntry entry{console};
    ProblemLine problem_line{console};
};

// Builds a new rig and puts the platform doubles into the state the search leaves them in:
// COM1, address 0x80, no failures and no previous result, empty keyboard buffer, clock at 0.
void reset_link();

ProgramRig& rig();
inline Receiver& rx() {
    return rig().rx;
}
inline ReceiverPicture& pic() {
    return rig().rx.picture;
}
inline Link& link() {
    return rig().link;
}
inline KeyBuffer& keys() {
    return rig().keys;
}
// The keys typed, as the keyboard under the rig's key buffer hands them out.
inline KeyboardDouble& keyboard() {
    return rig().keyboard;
}
inline FrequencyEntry& entry() {
    return rig().entry;
}
inline OperatingScreen& screen() {
    return rig().screen;
}
inline Console& console() {
    return rig().console;
}
// One pass of the frequency entry and one of the hot keys, as the operating loop runs them.
inline KeyOutcome take_entry_key() {
    return entry().take_key(keys(), rx());
}
inline KeyOutcome take_hot_key() {
    return HotKeys(keys(), rx(), entry(), screen()).take_key();
}

} // namespace test
} // namespace telvyra
