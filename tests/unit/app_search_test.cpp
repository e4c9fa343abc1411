// The search for the receiver, a step at a time, and the problem line of the search screen.
#include <gtest/gtest.h>

#include <string>

#include "app/search.h"
#include "platform_doubles.h"
#include "receiver/identity.h"
#include "rig_test.h"
#include "screen/problem_line.h"
#include "screen_checks.h"
#include "scripted_peer.h"
#include "terminal/console.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// 34 characters long, so from column 24 it reaches column 57; the checks read 39 columns and
// expect 5 blanks after it.
constexpr const char* MESSAGE = "Unable to Communicate With Telvyra";
// The low byte, 0x18, is 24: the value take() gives when this key is still held after a step.
constexpr uint16_t CTRL_X = 0x2D18;
constexpr uint16_t KEY_A = 0x1E61;

struct SearchCase {
    const char* name;
    Bytes reply;
    uint16_t key; // pressed while the query runs; 0: none
    // The outcome and the identity are separate: a reply that names no known device is still
    // answered, with the identity unknown.
    SearchOutcome result;
    Identity device_after;
    bool message_blanked;
    int16_t key_left; // what the keyboard buffer still holds afterwards
};

class SearchStep : public RigParamTest<SearchCase> {
  protected:
    // The message is put up beforehand so that a step can be seen either to blank it or to leave
    // it alone.
    void SetUp() override {
        clear_screen(console());
        console().go_to(24, 12);
        console().write(MESSAGE);
    }
};

TEST_P(SearchStep, QueriesOnceAndLooksAtAKeyOnlyWithoutAReply) {
    const SearchCase& c = GetParam();
    ScriptedPeer peer{line()};
    peer.then(c.reply);
    // Starting from address 0 shows that the 80 in the frame sent does not come from an address
    // left by an earlier search.
    rx().address = 0;
    if (c.key != 0) keyboard().push(c.key);

    EXPECT_EQ(search_for_product(console(), rx(), keys(), rig().problem_line), c.result);

    EXPECT_EQ(pic().identity, c.device_after);
    // Stops the test here if the count is wrong, since the next check reads the first frame.
    ASSERT_EQ(peer.frames().size(), 1u);
    // A CI-V frame: FE FE opens it, 80 is the receiver it goes to, E0 the controller it comes
    // from, and FD closes it. 7F 09 is the command, which the replies below repeat.
    EXPECT_EQ(to_hex(peer.frames()[0]), "FE FE 80 E0 7F 09 FD") << "addressed to 80";
    EXPECT_EQ(text_at(console(), 24, 12, 39),
              c.message_blanked ? std::string(39, ' ') : std::string(MESSAGE) + "     ");
    EXPECT_EQ(keyboard().pending(), 0u) << "the wait loop took the key";
    // A key passes through two places: the wait loop moves it from the keyboard into keys(), and
    // the search takes it from there if no reply came. 0 means nothing was left.
    EXPECT_EQ(keys().take(), c.key_left);
}

const Bytes NATIVE = reply("7F 09 54 4C 56 02 10");
const Bytes EMULATION = reply("7F 09 34 31 38 01 00");
// A well-formed reply with an identity the program does not know; the search must still count it
// as a receiver that answered.
const Bytes UNKNOWN = reply("7F 09 41 42 43 01 00");

// CTRL-X appears with and without a reply. Without one it ends the search and is used up; with one
// the outcome stays answered and the key is left as 24 for whoever reads next.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchStep,
    ::testing::Values(
        SearchCase{"Native", NATIVE, 0, SearchOutcome::answered, Identity::native, true, 0},
        SearchCase{"Emulation", EMULATION, 0, SearchOutcome::answered, Identity::emulation, true,
                   0},
        SearchCase{"UnknownIdentityBlanksTheMessage", UNKNOWN, 0, SearchOutcome::answered,
                   Identity::unknown, true, 0},
        SearchCase{"Silent", Bytes{}, 0, SearchOutcome::silent, Identity::unknown, false, 0},
        SearchCase{"CtrlXDuringAFailedQuery", Bytes{}, CTRL_X, SearchOutcome::exit,
                   Identity::unknown, false, 0},
        SearchCase{"OtherKeyIsUsedUp", Bytes{}, KEY_A, SearchOutcome::silent, Identity::unknown,
                   false, 0},
        SearchCase{"CtrlXDuringAnAnsweredQueryStaysBuffered", NATIVE, CTRL_X,
                   SearchOutcome::answered, Identity::native, true, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys typed at once while the receiver is silent: each silent step uses up one, in the order
// typed, so a CTRL-X typed after other keys still ends the search.
using SearchKeys = RigTest;

TEST_F(SearchKeys, AKeyBurstIsUsedUpOneAStepAndItsCtrlXEndsTheSearch) {
    // No reply is scripted, so every query in this test goes unanswered.
    ScriptedPeer peer{line()};
    // The cast gives all four elements one type, without which the braced list could not be
    // deduced in the range loop.
    for (const uint16_t key : {KEY_A, KEY_A, static_cast<uint16_t>(0x3062), CTRL_X})
        keyboard().push(key);
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(search_for_product(console(), rx(), keys(), rig().problem_line),
                  SearchOutcome::silent)
            << "step " << step;
    // The three steps before used up the three ordinary keys, which leaves CTRL-X at the front.
    EXPECT_EQ(search_for_product(console(), rx(), keys(), rig().problem_line), SearchOutcome::exit);
    // Four frames for four steps: the step that ends the search also sends its query before it
    // looks at the key.
    EXPECT_EQ(peer.frames().size(), 4u);
}

class ProblemLineTest : public RigTest {
  protected:
    void SetUp() override { fill_screen(console(), 'X'); }
    void show_port_problem(const PortProblem& problem) { line.show(problem); }
    // Hides the console the other tests use, so the fill, the drawing and the checks all work on
    // this fixture's own one.
    Console& console() { return console_; }

    // Must stay declared before the problem line, which is constructed from it.
    Console console_;
    ProblemLine line{console_};
};

TEST_F(ProblemLineTest, DrawnWhenItChangesAndBlankedWhenItIsGone) {
    // A colour other than the line's own 7, so that the check further down can tell whether the
    // selection was put back.
    console().foreground(15);
    show_port_problem({"COM1", "/dev/ttyUSB0", "Permission denied"});
    expect_drawn(console(), 3, 22, "COM1: /dev/ttyUSB0: Permission denied", 7);
    EXPECT_EQ(text_at(console(), 2, 22, 1), " ");
    // The text is 37 characters and fills columns 3 to 39; columns 40 to 78 must be blanked over
    // the 'X' cells.
    EXPECT_EQ(text_at(console(), 40, 22, 39), std::string(39, ' '));
    EXPECT_EQ(text_at(console(), 79, 22, 2), "XX") << "the frame's column and column 80 stay";
    EXPECT_EQ(console().selected_foreground(), 15) << "the selected colours are kept";

    console().go_to(3, 22);
    // A mark on the first character of the text: it survives if the same problem is shown without
    // drawing, and would be overwritten by a redraw.
    console().put('#');
    show_port_problem({"COM1", "/dev/ttyUSB0", "Permission denied"});
    EXPECT_EQ(text_at(console(), 3, 22, 1), "#") << "an unchanged reason is not drawn again";

    show_port_problem({"COM1", "/dev/ttyS0", "No such file"});
    // The new text is shorter. One leading blank, 30 characters and 46 blanks make the 77 columns
    // from 2 to 78, so nothing of the longer text may remain.
    EXPECT_EQ(text_at(console(), 2, 22, 77),
              " COM1: /dev/ttyS0: No such file" + std::string(46, ' '));

    show_port_problem({});
    EXPECT_EQ(text_at(console(), 2, 22, 77), std::string(77, ' '));
    EXPECT_EQ(text_at(console(), 1, 22, 1), "X");
}

TEST_F(ProblemLineTest, LongReasonStaysInsideTheFrame) {
    const std::string reason(100, 'p');
    const std::string long_reason = "COM2: " + reason;
    // With no device name the port is followed directly by the reason, with a single colon. The
    // 106 characters are cut to the 76 that fit in columns 3 to 78.
    show_port_problem({"COM2", "", reason.c_str()});
    EXPECT_EQ(text_at(console(), 3, 22, 76), long_reason.substr(0, 76));
    EXPECT_EQ(text_at(console(), 79, 22, 2), "XX");
}

// A long device name gives way in its middle; the port and the reason stay whole.
TEST_F(ProblemLineTest, LongNameIsShortenedInTheMiddle) {
    const std::string by_id =
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-with-a-long-tail";
    const std::string reason = "Permission denied: add your user to group dialout";
    show_port_problem({"COM1", by_id.c_str(), reason.c_str()});
    const std::string line = text_at(console(), 3, 22, 76);
    EXPECT_EQ(line.substr(0, 10), "COM1: /dev") << line;
    // The reason has 49 characters. With "COM1: " and the ": " before the reason, 19 of the 76
    // columns are left for the name, so the reason's colon stands at offset 25.
    EXPECT_EQ(line.substr(76 - reason.size() - 2), ": " + reason) << line;
    EXPECT_NE(line.find("..."), std::string::npos) << line;
    EXPECT_EQ(text_at(console(), 79, 22, 2), "XX");

    // A reason that leaves no room for the name keeps the marker and is cut at the line's end.
    const std::string endless(90, 'r');
    show_port_problem({"COM1", by_id.c_str(), endless.c_str()});
    // The name shrinks to its "..." alone. "COM1: ...: " takes 11 columns, which leaves 65 for the
    // 90 characters of the reason.
    EXPECT_EQ(text_at(console(), 3, 22, 76), ("COM1: ...: " + endless).substr(0, 76));
}

} // namespace
