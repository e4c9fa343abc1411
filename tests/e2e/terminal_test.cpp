// The program and its terminal: a terminal that stops reading, output to a pipe whose reader
// goes, terminals of 80 x 24 and smaller, terminals that cannot address the cursor, and
// terminals asked for no colour.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

const std::string SEARCH_MESSAGE = "Unable to Communicate With Telvyra";

// The number of frames the simulator has received, from its status report; -1 for none.
long frames_received(Simulator& sim) {
    std::smatch found;
    const std::string report = sim.status();
    static const std::regex frames("frames: ([0-9]+)");
    return std::regex_search(report, found, frames) ? std::stol(found[1]) : -1;
}

// Waits without reading the program's terminal until the simulator has received `more`
// frames beyond `from`.
bool frames_go_on(Simulator& sim, long from, long more) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (frames_received(sim) >= from + more) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class Terminal : public OperatingFixture {
  protected:
    void operate(const ProgramSetup& setup = {}) {
        ASSERT_NO_FATAL_FAILURE(start({}, "1"));
        program_ = std::make_unique<Program>(sim_->device(), setup);
        ASSERT_TRUE(reach_operating_screen(*program_)) << program_->screen();
    }
    // For the tests in which the program ends.
    void ended() { program_.reset(); }
};

TEST_F(Terminal, ThatStopsReadingHoldsUpNeitherThePollNorTheScreen) {
    operate();
    Program& p = program();
    ASSERT_GT(p.stop_reading(), 0u);
    // Long after the terminal's buffer has filled up again with the spinner and the clock,
    // whatever drained from it: the poll cycle goes on.
    const long before = frames_received(sim());
    EXPECT_TRUE(frames_go_on(sim(), before, 100)) << sim().last_status();
    ASSERT_TRUE(sim().command("frequency 145.5"));
    ASSERT_TRUE(frames_go_on(sim(), frames_received(sim()), 20)) << sim().last_status();
    p.resume_reading();
    // Once the terminal reads again the screen is brought up to date.
    EXPECT_TRUE(p.wait_for_text(8, 13, " 145.5000 MHz")) << p.screen();
    EXPECT_TRUE(p.running());
}

TEST_F(Terminal, ThatStopsReadingDoesNotHoldASignal) {
    operate();
    Program& p = program();
    ASSERT_GT(p.stop_reading(), 0u);
    // Long enough for the terminal's buffer to have filled up again whatever drained from it.
    p.settle(2.0);
    p.signal(SIGTERM);
    // Without reading: the program must not wait for the terminal to end.
    EXPECT_EQ(p.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(terminal_mode_problems(p), "");
    ended();
}

TEST_F(Terminal, OutputToAPipeWhoseReaderHasGoneRestoresTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(start({"--silent"}, "1"));
    ProgramSetup setup;
    setup.output_to_pipe = true;
    program_ = std::make_unique<Program>(sim_->device(), setup);
    Program& p = program();
    // As `telvyra | head`: the reader shows the start of the title box on the terminal (the
    // alternate screen, the cursor hidden), and goes.
    const std::string start = p.pass_on_output_pipe_and_close(200);
    EXPECT_NE(start.find("\x1b[?1049h"), std::string::npos) << "the screen did not go to the pipe";
    // The key draws the port dialog; its output finds nobody to read it.
    p.send(" ");
    EXPECT_EQ(p.wait_exit(), 128 + SIGPIPE);
    EXPECT_EQ(terminal_restore_problems(p), "");
    ended();
}

// The screen at 80 x 25 and at 80 x 24, each against a receiver of its own.
TEST_F(Terminal, Of80By24ShowsTheScreenWithoutItsBottomBorder) {
    ProgramSetup small;
    small.rows = 24;
    ASSERT_NO_FATAL_FAILURE(operate(small));
    Simulator other({"--scenario", "quiet", "--seed", "1"});
    ASSERT_TRUE(other.started());
    Program full(other.device());
    ASSERT_TRUE(reach_operating_screen(full)) << full.screen();
    Program& p = program();
    // Rows 1 to 23 alike; on row 24 all but the spinner and the clock, which run on their own.
    const auto alike = [&] {
        for (int row = 1; row <= 23; ++row)
            if (p.row_text(row) != full.row_text(row)) return false;
        return p.text(4, 24, 66) == full.text(4, 24, 66);
    };
    EXPECT_TRUE(p.wait_until([&] {
        full.settle(0);
        return alike();
    })) << p.screen()
        << full.screen();
    EXPECT_EQ(p.text(1, 1, 1), "╔");
    EXPECT_EQ(p.text(1, 24, 1), "║");
    EXPECT_EQ(p.text(15, 24, 7), "Telvyra");
    // The entry line and its messages work as on the full screen.
    ASSERT_TRUE(type_frequency(p, "121.5")) << p.screen();
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 121\\.500000 MHz AM\n"))
        << sim().last_status();
    EXPECT_TRUE(p.wait_for_text(8, 13, " 121.5000 MHz")) << p.screen();
    full.send("\x18");
    EXPECT_EQ(full.wait_exit(), 0);
}

TEST_F(Terminal, TooSmallDropsKeysButCtrlXStillEndsTheProgram) {
    operate();
    Program& p = program();
    p.resize(60, 20);
    ASSERT_TRUE(p.wait_for_text(1, 1, "Terminal too small: 80 x 24 needed, 60 x 20 now"))
        << p.screen();
    // AM, the speaker and the frequency entry: none may act now or once the screen is back.
    p.send("asF1");
    p.settle(1.0);
    p.resize(80, 25);
    ASSERT_TRUE(p.wait_for_text(8, 13, " 146.5200 MHz")) << p.screen();
    p.settle(1.0);
    const std::string status = sim().status();
    EXPECT_NE(status.find("frequency: 146.520000 MHz NFM\n"), std::string::npos) << status;
    EXPECT_NE(status.find("speaker: on"), std::string::npos) << status;
    EXPECT_EQ(p.text(8, 13, 13), " 146.5200 MHz") << p.screen();

    p.resize(70, 25);
    ASSERT_TRUE(p.wait_for_text(1, 1, "Terminal too small")) << p.screen();
    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0) << p.screen();
    EXPECT_EQ(terminal_restore_problems(p), "");
    ended();
}

TEST_F(Terminal, TooSmallAtTheTitleEndsOnCtrlXAlone) {
    ASSERT_NO_FATAL_FAILURE(start({"--silent"}, "1"));
    ProgramSetup setup;
    setup.columns = 80;
    setup.rows = 20;
    program_ = std::make_unique<Program>(sim_->device(), setup);
    Program& p = program();
    ASSERT_TRUE(p.wait_for_text(1, 1, "Terminal too small: 80 x 24 needed, 80 x 20 now"))
        << p.screen();
    // Any key would leave the title box; none does while it cannot be seen.
    p.send(" \r1");
    p.settle(0.5);
    EXPECT_TRUE(p.running());
    p.resize(80, 25);
    EXPECT_TRUE(p.wait_for_text(22, 19, "Press any key to continue...")) << p.screen();
    p.resize(80, 20);
    ASSERT_TRUE(p.wait_for_text(1, 1, "Terminal too small")) << p.screen();
    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0) << p.screen();
    EXPECT_EQ(terminal_restore_problems(p), "");
    ended();
}

// The last of `set`, `reset` in what the terminal received is `reset`.
bool undone(const std::string& out, const std::string& set, const std::string& reset) {
    const size_t last_reset = out.rfind(reset);
    return last_reset != std::string::npos &&
           (out.rfind(set) == std::string::npos || out.rfind(set) < last_reset);
}

// Started by a shell with job control, as a user does; SIGTSTP stops it as a suspend key would
// (in program mode that key is a key), and the shell's fg brings it back.
TEST_F(Terminal, StoppedByItsShellGivesTheTerminalBackUntilContinued) {
    ASSERT_NO_FATAL_FAILURE(start({"--silent"}, "1"));
    ProgramSetup setup;
    setup.command = {"/bin/bash", "--norc", "--noprofile", "-i"};
    setup.environment = {"PS1=$ "};
    program_ = std::make_unique<Program>(sim_->device(), setup);
    Program& p = program();
    ASSERT_TRUE(p.wait_until([&] { return p.output().find("$ ") != std::string::npos; }))
        << p.output();
    p.send(std::string(TELVYRA_BIN) + "\r");
    ASSERT_TRUE(p.wait_for_text(22, 19, "Press any key to continue...")) << p.screen();

    p.signal_foreground(SIGTSTP);
    ASSERT_TRUE(p.wait_until([&] { return p.output().find("Stopped") != std::string::npos; }))
        << p.screen();
    EXPECT_TRUE(undone(p.output(), "\x1b[?1049h", "\x1b[?1049l")) << "the alternate screen";
    EXPECT_TRUE(undone(p.output(), "\x1b[?25l", "\x1b[?25h")) << "the cursor";

    p.send("fg\r");
    // The whole screen again, and keys as they are typed: one space leaves the title.
    ASSERT_TRUE(p.wait_for_text(22, 19, "Press any key to continue...")) << p.screen();
    p.send(" ");
    ASSERT_TRUE(p.wait_for_text(22, 19, "Enter Selection...")) << p.screen();
    p.send("\r");
    ASSERT_TRUE(p.wait_for_text(24, 12, SEARCH_MESSAGE)) << p.screen();
    p.send("\x18");
    ASSERT_TRUE(p.wait_until([&] { return undone(p.output(), "\x1b[?1049h", "\x1b[?1049l"); }))
        << p.screen();
    p.send("exit\r");
    EXPECT_EQ(p.wait_exit(), 0) << p.screen();
    ended();
}

struct TerminalType {
    const char* name;
    const char* term;
};

void PrintTo(const TerminalType& type, std::ostream* out) {
    *out << type.term;
}

class UnusableTerminal : public ::testing::TestWithParam<TerminalType> {};

TEST_P(UnusableTerminal, EndsWithAMessageAndStatus1) {
    Program p("/dev/null", {std::string("TERM=") + GetParam().term});
    EXPECT_EQ(p.wait_exit(), 1);
    EXPECT_NE(p.output().find(std::string("telvyra: cannot use this terminal (TERM=") +
                              GetParam().term + ")"),
              std::string::npos)
        << p.output();
    EXPECT_EQ(terminal_mode_problems(p), "");
}

INSTANTIATE_TEST_SUITE_P(Types, UnusableTerminal,
                         ::testing::Values(TerminalType{"unknown", "no-such-terminal"},
                                           TerminalType{"without_cursor_addressing", "dumb"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands out where colour would: value, heading, hot-key letter, label.
struct Standing {
    const char* what;
    int column, row;
    bool bold, underline;
};

TEST_F(Terminal, NoColorStandsOutByAttributes) {
    ProgramSetup setup;
    setup.environment = {"NO_COLOR=1"};
    ASSERT_NO_FATAL_FAILURE(operate(setup));
    Program& p = program();
    const Standing cells[] = {
        {"the frequency", 9, 13, true, false},
        {"its heading", 10, 12, false, true},
        {"the hot-key letter F", 20, 5, true, true},
        {"its label", 13, 5, false, false},
        {"the selected decoder's heading", 48, 15, false, true},
        {"the other decoder's heading", 48, 18, false, false},
    };
    for (const Standing& c : cells) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.foreground(c.column, c.row), -1);
        EXPECT_EQ(p.background(c.column, c.row), -1);
        EXPECT_EQ(p.attributes(c.column, c.row).bold, c.bold);
        EXPECT_EQ(p.attributes(c.column, c.row).underline, c.underline);
    }
    // The heading of the LTR values, removed by drawing blanks black on black, stays unseen.
    EXPECT_EQ(p.text(48, 19, 25), std::string(25, ' ')) << p.screen();
}

TEST_F(Terminal, EmptyNoColorKeepsTheColours) {
    ProgramSetup setup;
    setup.environment = {"NO_COLOR="};
    ASSERT_NO_FATAL_FAILURE(operate(setup));
    EXPECT_EQ(program().foreground(20, 5), 11); // yellow
}

} // namespace
