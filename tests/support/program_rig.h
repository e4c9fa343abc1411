// The program's state for unit tests: every owner object the program builds, on the rig's own
// doubles, in the state the search leaves the line in.
#pragma once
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

// Every owner object the program builds, on doubles of the rig's own, in the state the search
// leaves them in: COM1, address 0x80, no failures and no previous result, empty keyboard buffer,
// clock at 0.
struct ProgramRig {
    ProgramRig() { rx.address = 0x80; }

    ManualClock clock;
    IdleDouble idle{clock};
    LineDouble line;
    Console console; // what the rig's screen, entry and wait passes draw on
    SerialPort port{line};
    KeyboardDouble keyboard;
    KeyBuffer keys{keyboard};
    CalendarDouble calendar;
    WaitPassObserver wait_pass{keys, console, calendar};
    Link link{port, wait_pass, clock, idle};
    Receiver rx{link};
    // Built with the rig, as the program builds it before anything is drawn.
    OperatingScreen screen{console};
    FrequencyEntry entry{console};
    ProblemLine problem_line{console};
};

// One pass of the frequency entry and one of the hot keys, as the operating loop runs them.
inline KeyOutcome take_entry_key(ProgramRig& rig) {
    return rig.entry.take_key(rig.keys, rig.rx);
}
inline KeyOutcome take_hot_key(ProgramRig& rig) {
    return HotKeys(rig.keys, rig.rx, rig.entry, rig.screen).take_key();
}

} // namespace test
} // namespace telvyra
