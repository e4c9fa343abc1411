// The program from start to end as a user meets it: in a real terminal, against the simulated
// receiver on a real serial line (a pseudo-terminal).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "harness.h"

using namespace telvyra::e2e;

namespace {

// Terminal colour numbers of the PC colours the screens use (PC 1 is blue, ANSI 4).
constexpr int BLACK = 0, BLUE = 4, CYAN = 6, LIGHT_RED = 9, LIGHT_BLUE = 12, WHITE = 15;
// The text is 34 characters long, and tests that read it back without waiting ask for exactly 34
// cells from column 24 of row 12. A change to the wording needs the same change in those counts.
const std::string SEARCH_MESSAGE = "Unable to Communicate With Telvyra";

// Goes into failure messages. Rows count from 1, as in all the screen calls here, and the leading
// newline keeps the first row from being shifted by the text before it.
std::string screen_of(const Program& program) {
    std::string out = "\nscreen:\n";
    for (int row = 1; row <= program.rows(); ++row)
        out += program.row_text(row) + "\n";
    return out;
}

// Waits for the message rather than looking once, so it can directly follow a key or a resize
// whose drawing is still on its way.
bool searching(Program& program) {
    return program.wait_for_text(24, 12, SEARCH_MESSAGE);
}

bool is_spinner(const std::string& cell) {
    // The size test comes first because find() of an empty string gives 0, not npos: an empty cell
    // would otherwise pass as a spinner, and so would a pair such as "|/".
    return cell.size() == 1 && std::string("\\|/-").find(cell) != std::string::npos;
}

// The spinner shows, then turns: the update that drew it first has reached the terminal whole.
bool spinner_turns(Program& program) {
    if (!program.wait_until([&] { return is_spinner(program.text(3, 24, 1)); })) return false;
    const std::string before = program.text(3, 24, 1);
    return program.wait_until([&] {
        // The cell must hold a spinner character again, not merely something else: a blank or a
        // border seen halfway through an update is no turn.
        const std::string now = program.text(3, 24, 1);
        return is_spinner(now) && now != before;
    });
}

class Startup : public ::testing::Test {
  protected:
    void start(const std::vector<std::string>& sim_options) {
        sim_ = std::make_unique<Simulator>(sim_options);
        ASSERT_TRUE(sim_->started()) << "the simulated receiver named no device";
        program_ = std::make_unique<Program>(sim_->device());
    }
    // Leaves the program on its search screen with a receiver that never answers. The terminal is
    // then in the program's own mode, so the tests that end it from here have something to see
    // restored.
    void search_silently() {
        start({"--silent"});
        ASSERT_TRUE(pass_title_and_choose_com1(*program_)) << screen_of(*program_);
        ASSERT_TRUE(searching(*program_)) << screen_of(*program_);
    }
    // Valid only once program_ is set, by start() or by a test that makes its own Program.
    Program& program() { return *program_; }

    // Members are destroyed in reverse order, so the program goes before the simulator that holds
    // the other end of its line.
    std::unique_ptr<Simulator> sim_;
    std::unique_ptr<Program> program_;
};

TEST_F(Startup, TitleBoxWaitsForAnyKey) {
    start({"--silent"});
    Program& p = program();
    ASSERT_TRUE(p.wait_for_text(22, 19, "Press any key to continue...")) << screen_of(p);
    EXPECT_TRUE(p.wait_for_text(29, 10, "Telvyra Control Software"));
    EXPECT_TRUE(p.wait_for_text(35, 12, "Version 2.1"));
    // Marks a cell whose foreground is not checked. It lies outside the colour numbers and also
    // differs from -1, which foreground() gives for a cell without a colour.
    constexpr int ANY = -100;
    // The box covers columns 21 to 60 and rows 7 to 19. Its shadow is the same rectangle moved two
    // columns right and one row down, 23 to 62 by 8 to 20, so (61,8) and (23,20) are shadow while
    // (61,7) and (22,20) just miss it.
    const struct {
        int column, row, foreground, background;
    } cells[] = {
        {22, 19, WHITE, CYAN},                     // the prompt
        {29, 10, BLACK, CYAN},                     // the name
        {21, 7, ANY, CYAN},                        // the box's corners
        {60, 19, ANY, CYAN},   {61, 8, ANY, BLUE}, // the shadow, right and below
        {62, 20, ANY, BLUE},   {23, 20, ANY, BLUE},
        {20, 7, ANY, BLACK}, // around them, the cleared screen
        {61, 7, ANY, BLACK},   {22, 20, ANY, BLACK},
    };
    // The terminal receives the drawing in pieces: wait for all of it before judging.
    p.wait_until([&] {
        for (const auto& c : cells)
            if ((c.foreground != ANY && p.foreground(c.column, c.row) != c.foreground) ||
                p.background(c.column, c.row) != c.background)
                return false;
        return true;
    });
    // The result of the wait above is not asserted: if it runs out, this loop judges each cell by
    // itself and the trace names the wrong ones by position.
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        if (c.foreground != ANY) {
            EXPECT_EQ(p.foreground(c.column, c.row), c.foreground);
        }
        EXPECT_EQ(p.background(c.column, c.row), c.background);
    }
    p.send("\x1bOP"); // F1, a key without a character, leaves it too
    EXPECT_TRUE(p.wait_for_text(31, 8, " SELECT SERIAL PORT ")) << screen_of(p);
}

TEST_F(Startup, PortDialogTakesOnlyItsKeys) {
    start({"--silent"});
    Program& p = program();
    ASSERT_TRUE(p.wait_for_text(22, 19, "Press any key to continue..."));
    p.send("x");
    // The prompt is drawn last.
    ASSERT_TRUE(p.wait_for_text(22, 19, "Enter Selection...")) << screen_of(p);
    EXPECT_TRUE(p.wait_for_text(31, 8, " SELECT SERIAL PORT "));
    EXPECT_EQ(p.foreground(31, 8), BLACK);
    EXPECT_EQ(p.background(31, 8), CYAN);
    // The entries stand on rows 11 to 14, one for each port: for n = 3 the text is "<3>  COM3" on
    // row 13.
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(
            p.wait_for_text(36, 10 + n, "<" + std::to_string(n) + ">  COM" + std::to_string(n)));
    EXPECT_EQ(p.foreground(22, 19), WHITE);

    // The digit just past the last port, a letter and Esc must all leave the dialog standing. An
    // ignored key changes nothing that could be waited for, hence the fixed pause before looking.
    p.send("5x\x1b");
    p.settle(0.5);
    EXPECT_EQ(p.text(31, 8, 20), " SELECT SERIAL PORT ") << screen_of(p);
    // Enter still works after the refused keys, so they were dropped and did not block or spoil
    // the selection.
    p.send("\r");
    EXPECT_TRUE(searching(p)) << screen_of(p);
}

TEST_F(Startup, SearchesASilentReceiverUntilCtrlX) {
    search_silently();
    Program& p = program();
    // Once the spinner has turned, the whole search screen has reached the terminal.
    ASSERT_TRUE(spinner_turns(p)) << screen_of(p);
    EXPECT_EQ(p.text(37, 14, 6), "CTRL-X");
    EXPECT_EQ(p.text(37, 15, 7), "To Exit");
    EXPECT_EQ(p.text(1, 1, 1), "╔");
    EXPECT_EQ(p.text(79, 1, 1), "╗");
    EXPECT_EQ(p.text(1, 25, 1), "╚");
    EXPECT_EQ(p.text(79, 25, 1), "╝");
    EXPECT_EQ(p.text(1, 3, 1), "╠");
    EXPECT_EQ(p.text(79, 3, 1), "╣");
    EXPECT_EQ(p.foreground(1, 1), LIGHT_BLUE);
    EXPECT_EQ(p.text(80, 1, 1), " "); // column 80 stays empty

    EXPECT_EQ(p.foreground(3, 24), LIGHT_RED);
    // Only the form HH:MM:SS is checked, as the test cannot know which second was drawn.
    EXPECT_TRUE(std::regex_match(p.text(70, 24, 8), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << p.text(70, 24, 8);

    // Nothing answers, so the search goes on.
    p.settle(2.0);
    EXPECT_EQ(p.text(24, 12, 34), SEARCH_MESSAGE);
    EXPECT_TRUE(p.running());

    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0) << screen_of(p);
    // The function returns its findings as text, empty when there are none, so a failed comparison
    // prints what was left unrestored.
    EXPECT_EQ(terminal_restore_problems(p), "");
}

struct Receiver {
    const char* name;
    std::vector<std::string> options;
    const char* identity; // on the status row once the operating screen is up
};

// GoogleTest finds this by argument-dependent lookup and prints the name. Without it the parameter
// would appear in the test's output as raw bytes.
void PrintTo(const Receiver& receiver, std::ostream* out) {
    *out << receiver.name;
}

class Recognition : public Startup, public ::testing::WithParamInterface<Receiver> {};

TEST_P(Recognition, MessageGoesAndTheOperatingScreenComes) {
    start(GetParam().options);
    Program& p = program();
    ASSERT_TRUE(pass_title_and_choose_com1(p)) << screen_of(p);
    const std::string identity = GetParam().identity;
    // Both conditions belong in one wait. The message may be gone before the identity has been
    // drawn, and the identity may arrive while part of the old screen is still there.
    ASSERT_TRUE(p.wait_until([&] {
        return p.text(24, 12, 34) != SEARCH_MESSAGE &&
               p.text(15, 24, static_cast<int>(identity.size())) == identity;
    })) << screen_of(p);
    // Searches the whole row for the start of the message, so a remnant at another column or with
    // its end overwritten is found too.
    EXPECT_EQ(p.row_text(12).find("Unable to Communicate"), std::string::npos);

    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0) << screen_of(p);
    EXPECT_EQ(terminal_restore_problems(p), "");
}

// The last argument names each test after its parameter. GoogleTest accepts only letters, digits
// and underscores there, and the names within a suite must differ.
INSTANTIATE_TEST_SUITE_P(Receivers, Recognition,
                         ::testing::Values(Receiver{"native", {}, "Telvyra"},
                                           Receiver{"emulation", {"--emulation"}, "ZR418"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndSignal {
    const char* name;
    int number;
};

void PrintTo(const EndSignal& end, std::ostream* out) {
    *out << end.name;
}

class EndSignals : public Startup, public ::testing::WithParamInterface<EndSignal> {};

TEST_P(EndSignals, RestoreTheTerminalAndEndWith128PlusTheSignal) {
    search_silently();
    Program& p = program();
    p.signal(GetParam().number);
    // A status of 128 plus the number means the program handled the signal and exited by itself:
    // 143 for SIGTERM, which is 15.
    EXPECT_EQ(p.wait_exit(), 128 + GetParam().number) << screen_of(p);
    EXPECT_EQ(terminal_restore_problems(p), "");
}

// Every signal whose default action ends the process without a core dump.
INSTANTIATE_TEST_SUITE_P(
    Signals, EndSignals,
    ::testing::Values(EndSignal{"SIGTERM", SIGTERM}, EndSignal{"SIGHUP", SIGHUP},
                      EndSignal{"SIGINT", SIGINT}, EndSignal{"SIGPIPE", SIGPIPE},
                      EndSignal{"SIGALRM", SIGALRM}, EndSignal{"SIGUSR1", SIGUSR1},
                      EndSignal{"SIGUSR2", SIGUSR2}, EndSignal{"SIGPOLL", SIGPOLL},
                      EndSignal{"SIGPROF", SIGPROF}, EndSignal{"SIGVTALRM", SIGVTALRM},
                      EndSignal{"SIGSTKFLT", SIGSTKFLT}, EndSignal{"SIGPWR", SIGPWR},
                      EndSignal{"SIGRTMIN", SIGRTMIN}, EndSignal{"SIGRTMAX", SIGRTMAX}),
    [](const auto& info) { return std::string(info.param.name); });

// A suite apart from EndSignals because the expected ending differs, though the parameter type is
// the same.
class CoreSignals : public Startup, public ::testing::WithParamInterface<EndSignal> {};

TEST_P(CoreSignals, KeepTheirCoreDumpButRestoreTheTerminalFirst) {
    search_silently();
    Program& p = program();
    p.signal(GetParam().number);
    // A negative result cannot be an exit status, which runs from 0 to 255: the process must
    // really die of the signal, -3 for SIGQUIT. Exiting with 128 plus the number would lose the
    // core dump.
    EXPECT_EQ(p.wait_exit(), -GetParam().number) << screen_of(p);
    EXPECT_EQ(terminal_restore_problems(p), "");
}

// Those sent from outside; the ones a fault raises go to the sanitizers in their builds.
INSTANTIATE_TEST_SUITE_P(
    Signals, CoreSignals,
    ::testing::Values(EndSignal{"SIGQUIT", SIGQUIT}, EndSignal{"SIGABRT", SIGABRT},
                      EndSignal{"SIGSYS", SIGSYS}, EndSignal{"SIGTRAP", SIGTRAP},
                      EndSignal{"SIGXCPU", SIGXCPU}, EndSignal{"SIGXFSZ", SIGXFSZ}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, EndsWhenItsTerminalHangsUp) {
    search_silently();
    Program& p = program();
    // The terminal itself goes away here, so the status is checked but not the terminal's
    // restoration. The program ends as it does on a SIGHUP.
    p.hang_up();
    EXPECT_EQ(p.wait_exit(), 128 + SIGHUP);
}

TEST_F(Startup, SignalDuringTheTitleRestoresTheTerminalToo) {
    start({"--silent"});
    Program& p = program();
    ASSERT_TRUE(p.wait_for_text(22, 19, "Press any key to continue..."));
    p.settle(0.3); // blocked in the key read by now
    // At the title the program waits for a key with no time limit, unlike the search, which keeps
    // drawing. The signal has to end that wait, since no key follows.
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(terminal_restore_problems(p), "");
}

TEST_F(Startup, TooSmallTerminalShowsANoticeAndTheProgramRunsOn) {
    search_silently();
    Program& p = program();
    p.resize(60, 20);
    EXPECT_TRUE(p.wait_for_text(1, 1, "Terminal too small: 80 x 24 needed, 60 x 20 now"))
        << screen_of(p);
    p.settle(1.0);
    EXPECT_TRUE(p.running());

    // One row more than the 24 needed, so the bottom border on row 25 must come back as well. The
    // checks below take the top, middle and bottom, as the notice replaced the whole screen.
    p.resize(80, 25);
    EXPECT_TRUE(searching(p)) << screen_of(p);
    EXPECT_TRUE(spinner_turns(p)) << screen_of(p);
    EXPECT_EQ(p.text(1, 1, 1), "╔");
    EXPECT_EQ(p.text(37, 14, 6), "CTRL-X");
    EXPECT_EQ(p.text(1, 25, 1), "╚");

    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_EQ(terminal_restore_problems(p), "");
}

struct TemporaryDirectory {
    // mkdtemp() writes the chosen name over the X's, so the pattern must be a writable local array
    // and not a string literal. The path takes its own copy before that array goes out of scope.
    std::filesystem::path path = [] {
        char pattern[] = "/tmp/telvyra-e2e-XXXXXX";
        return std::filesystem::path(mkdtemp(pattern));
    }();
    ~TemporaryDirectory() { std::filesystem::remove_all(path); }
};

TEST_F(Startup, MissingDeviceIsNamedAndFoundWhenItAppears) {
    // A local of the test body, so it is destroyed before the fixture's members. That is why the
    // simulator is dropped by hand at the end.
    const TemporaryDirectory dir;
    const std::string link = (dir.path / "receiver").string();
    // Made without start(), as no receiver may exist yet: the link's absence is what the program
    // has to report.
    program_ = std::make_unique<Program>(link);
    Program& p = program();
    ASSERT_TRUE(pass_title_and_choose_com1(p)) << screen_of(p);
    ASSERT_TRUE(searching(p)) << screen_of(p);
    const std::string reason = "COM1: " + link + ": No such file or directory";
    EXPECT_TRUE(p.wait_for_text(3, 22, reason)) << screen_of(p);

    // The receiver appears under that name: the program opens it by itself and finds it.
    sim_ = std::make_unique<Simulator>(std::vector<std::string>{"--link", link});
    ASSERT_TRUE(sim_->started());
    EXPECT_TRUE(p.wait_until([&] { return p.text(15, 24, 7) == "Telvyra"; })) << screen_of(p);
    EXPECT_EQ(p.row_text(22).find(reason), std::string::npos);

    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0);
    sim_.reset(); // removes its link before the directory goes
}

// A long device path gives way in its middle on the problem line; the reason stays whole.
TEST_F(Startup, LongMissingDevicePathIsShortenedAndItsReasonStaysWhole) {
    const TemporaryDirectory dir;
    // The path has 81 characters. With "COM1: " before it and the 27 of the reason after it the
    // line would take 114 cells, but only 76 fit, from column 3 to 78.
    const std::string path =
        (dir.path / "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string();
    program_ = std::make_unique<Program>(path);
    Program& p = program();
    ASSERT_TRUE(pass_title_and_choose_com1(p)) << screen_of(p);
    ASSERT_TRUE(searching(p)) << screen_of(p);
    const std::string reason = ": No such file or directory";
    ASSERT_TRUE(p.wait_until([&] {
        const std::string line = p.text(3, 22, 76);
        // rfind() with position 0 tests for a prefix. Together the three conditions want the start
        // of the path, the dots, and its end directly followed by the whole reason.
        return line.rfind("COM1: /tmp/", 0) == 0 && line.find("...") != std::string::npos &&
               line.find("-if00-port0" + reason) != std::string::npos;
    })) << screen_of(p);
    EXPECT_EQ(p.text(79, 22, 1), "\u2551") << "the frame's column stays";
    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0);
}

} // namespace
