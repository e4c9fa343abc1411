// The operating screen on several types of terminal, as each shows it: the screen that the
// updates of the running poll cycle leave behind is the one a whole redraw gives, the spinner
// turns in its colour and the clock keeps the time of day, and what the shell writes after
// the program has ended comes in the terminal's own colours.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

constexpr int SPINNER_COLUMN = 3, STATUS_ROW = 24, CLOCK_COLUMN = 70, CLOCK_LENGTH = 8;

struct TerminalType {
    const char* name;
    const char* term;
    int spinner_foreground; // light red as the terminal shows it; -1 for its default colour
    bool spinner_bold;      // how light red stands out with 8 colours or none
};

void PrintTo(const TerminalType& type, std::ostream* out) {
    *out << type.term;
}

// One cell as the terminal shows it.
struct Shown {
    std::string text;
    int foreground, background;
    bool bold, underline, reverse;
    bool operator==(const Shown&) const = default;
};

std::string describe(const Shown& cell) {
    return "'" + cell.text + "' fg " + std::to_string(cell.foreground) + " bg " +
           std::to_string(cell.background) + (cell.bold ? " bold" : "") +
           (cell.underline ? " underline" : "") + (cell.reverse ? " reverse" : "");
}

Shown shown(const Program& p, int column, int row) {
    const Program::Attributes a = p.attributes(column, row);
    return Shown{p.text(column, row, 1),
                 p.foreground(column, row),
                 p.background(column, row),
                 a.bold,
                 a.underline,
                 a.reverse};
}

// The spinner and the clock move on their own. The screen's bottom right cell, a blank, is
// one that some terminals (screen) give ncurses no safe way to write: it keeps the colours of
// the last clear, which a change of size brings at another moment.
bool left_out(int column, int row) {
    return (row == STATUS_ROW &&
            (column == SPINNER_COLUMN ||
             (column >= CLOCK_COLUMN && column < CLOCK_COLUMN + CLOCK_LENGTH))) ||
           (row == 25 && column == 80);
}

std::vector<Shown> still_cells(const Program& p) {
    std::vector<Shown> cells;
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (!left_out(column, row)) cells.push_back(shown(p, column, row));
    return cells;
}

std::string time_of_day(std::time_t at) {
    std::tm local{};
    localtime_r(&at, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

class TerminalTypes : public OperatingFixture, public ::testing::WithParamInterface<TerminalType> {
  protected:
    void operate() {
        ASSERT_NO_FATAL_FAILURE(start({}, "1"));
        ProgramSetup setup;
        setup.environment = {std::string("TERM=") + GetParam().term};
        program_ = std::make_unique<Program>(sim_->device(), setup);
        ASSERT_TRUE(reach_operating_screen(*program_)) << program_->screen();
    }
};

TEST_P(TerminalTypes, UpdatesLeaveTheScreenThatAWholeRedrawShows) {
    ASSERT_NO_FATAL_FAILURE(operate());
    Program& p = program();
    // Many updates of the spinner and the clock, and the first refreshes of the values.
    p.settle(2.0);
    const std::vector<Shown> updated = still_cells(p);
    // A change of size draws the whole screen anew; back at 80 x 25 it is drawn whole again.
    p.resize(81, 25);
    p.settle(0.5);
    p.resize(80, 25);
    p.settle(1.0);
    const std::vector<Shown> redrawn = still_cells(p);
    ASSERT_EQ(updated.size(), redrawn.size());
    int differences = 0;
    for (std::size_t i = 0; i < updated.size() && differences < 10; ++i) {
        if (updated[i] == redrawn[i]) continue;
        ++differences;
        ADD_FAILURE() << "cell " << i << ": updated " << describe(updated[i]) << ", redrawn "
                      << describe(redrawn[i]);
    }
    EXPECT_EQ(differences, 0) << p.screen();
}

TEST_P(TerminalTypes, TheSpinnerTurnsInItsColourAndTheClockKeepsTheTime) {
    ASSERT_NO_FATAL_FAILURE(operate());
    Program& p = program();
    std::set<std::string> phases;
    for (int look = 0; look < 20; ++look) {
        p.settle(0.05);
        const Shown spinner = shown(p, SPINNER_COLUMN, STATUS_ROW);
        phases.insert(spinner.text);
        EXPECT_EQ(spinner.foreground, GetParam().spinner_foreground);
        EXPECT_EQ(spinner.bold, GetParam().spinner_bold);
    }
    for (const std::string& phase : phases)
        EXPECT_NE(std::string("\\|/-").find(phase), std::string::npos) << "'" << phase << "'";
    EXPECT_GE(phases.size(), 2u) << "the spinner stood still";
    // The clock shows the second now or the one before (the screen may be an update behind).
    const std::time_t now = std::time(nullptr);
    const std::string clock = p.text(CLOCK_COLUMN, STATUS_ROW, CLOCK_LENGTH);
    EXPECT_TRUE(clock == time_of_day(now) || clock == time_of_day(now - 1))
        << clock << " at " << time_of_day(now);
}

// The updates leave the terminal drawing in the spinner's colour between them; the end must
// not leave it so (a terminal without an alternate screen shows the shell's text in it).
TEST_P(TerminalTypes, EndedLeavesTheShellItsOwnColours) {
    ASSERT_NO_FATAL_FAILURE(start({}, "1"));
    ProgramSetup setup;
    setup.environment = {std::string("TERM=") + GetParam().term};
    setup.command = {"/bin/sh", "-c", std::string(TELVYRA_BIN) + "; printf after; exec sleep 30"};
    program_ = std::make_unique<Program>(sim_->device(), setup);
    Program& p = *program_;
    ASSERT_TRUE(reach_operating_screen(p)) << p.screen();
    p.settle(0.5);
    p.send("\x18");
    int column = 0, row = 0;
    ASSERT_TRUE(p.wait_until([&] {
        for (row = 1; row <= 25; ++row) {
            column = static_cast<int>(p.row_text(row).find("after")) + 1;
            if (column > 0) return true;
        }
        return false;
    })) << p.screen();
    const Shown after = shown(p, column, row);
    EXPECT_EQ(after.foreground, -1) << describe(after);
    EXPECT_EQ(after.background, -1) << describe(after);
    EXPECT_FALSE(after.bold || after.underline || after.reverse) << describe(after);
    program_.reset(); // the shell waits, not the program: TearDown must not look for it
}

// Outside a UTF-8 locale the frame is drawn in what the terminal has for its double lines (none
// of these types has them: their ASCII stand-ins), and the text within it as it is.
TEST_P(TerminalTypes, WithoutUtf8TheFrameIsDrawnInWhatTheTerminalHas) {
    ASSERT_NO_FATAL_FAILURE(start({}, "1"));
    ProgramSetup setup;
    setup.environment = {std::string("TERM=") + GetParam().term, "LANG=C"};
    program_ = std::make_unique<Program>(sim_->device(), setup);
    Program& p = *program_;
    ASSERT_TRUE(p.wait_for_text(22, 19, "Press any key to continue...")) << p.screen();
    p.send(" ");
    ASSERT_TRUE(p.wait_for_text(22, 19, "Enter Selection...")) << p.screen();
    p.send("\r");
    ASSERT_TRUE(p.wait_until([&] { return p.row_text(13).find(" MHz") != std::string::npos; }))
        << p.screen();
    EXPECT_EQ(p.text(1, 1, 79), "+" + std::string(18, '-') + "+" + std::string(25, '-') + "+" +
                                    std::string(32, '-') + "+")
        << p.screen();
    EXPECT_EQ(p.text(1, 2, 22), "|   Version  2.1   | T") << p.screen();
    EXPECT_EQ(p.text(79, 12, 1), "|") << p.screen();
    EXPECT_EQ(p.text(1, 25, 2), "+-") << p.screen();
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalTypes,
                         ::testing::Values(TerminalType{"xterm_256color", "xterm-256color", 9,
                                                        false},
                                           TerminalType{"screen", "screen", 1, true},
                                           TerminalType{"linux", "linux", 1, true},
                                           TerminalType{"vt100", "vt100", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
