// CTRL-L, the redraw key: a screen that another program wrote over comes back whole from the
// program's own picture of it, in the port dialog, on the search screen, the operating screen
// and with the entry line open, where the key is not typed into the line; at the title it is
// any key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

constexpr int STATUS_ROW = 24;
constexpr const char* SPOILER = "\r\nespeak-ng: cannot open audio device\r\nALSA lib pcm.c:8570\r\n";

class Redraw : public OperatingFixture {
  protected:
    // Writes over the screen and checks it shows; then CTRL-L and the screen as it was, but
    // for the status row, whose spinner and clock change by themselves.
    void spoil_and_redraw() {
        Program& p = program();
        p.settle(0.2);
        std::vector<std::string> before;
        for (int row = 1; row <= 25; ++row) before.push_back(p.row_text(row));
        p.write_over(SPOILER);
        ASSERT_TRUE(p.wait_until([&] { return p.screen().find("espeak-ng") != std::string::npos; }))
            << p.screen();
        p.send("\x0c");
        auto restored = [&] {
            for (int row = 1; row <= 25; ++row)
                if (row != STATUS_ROW && p.row_text(row) != before[row - 1]) return false;
            return true;
        };
        EXPECT_TRUE(p.wait_until(restored)) << p.screen();
        EXPECT_EQ(p.screen().find("espeak-ng"), std::string::npos) << p.screen();
    }
};

// At the title CTRL-L is any key, which leaves it; in the port dialog it redraws, and the
// dialog still waits for its choice.
TEST_F(Redraw, LeavesTheTitleLikeAnyKeyAndRedrawsThePortDialog) {
    start({"--silent"}, "50");
    program_ = std::make_unique<Program>(sim().device());
    Program& p = program();
    ASSERT_TRUE(p.wait_for_text(22, 19, "Press any key to continue...")) << p.screen();
    p.send("\x0c");
    ASSERT_TRUE(p.wait_for_text(22, 19, "Enter Selection...")) << p.screen();
    spoil_and_redraw();
    p.send("\r");
    EXPECT_TRUE(p.wait_for_text(24, 12, "Unable to Communicate With Telvyra")) << p.screen();
}

TEST_F(Redraw, BringsBackTheSearchScreen) {
    start({"--silent"}, "51");
    program_ = std::make_unique<Program>(sim().device());
    ASSERT_TRUE(pass_title_and_choose_com1(program()));
    ASSERT_TRUE(program().wait_for_text(24, 12, "Unable to Communicate With Telvyra"))
        << program().screen();
    spoil_and_redraw();
}

TEST_F(Redraw, BringsBackTheOperatingScreenAlsoWithTheEntryLineOpen) {
    start({}, "52");
    ASSERT_NO_FATAL_FAILURE(operate_on(sim().device()));
    spoil_and_redraw();

    Program& p = program();
    p.send("F");
    ASSERT_TRUE(p.wait_for_text(8, 13, "_")) << p.screen();
    p.send("1");
    p.send("4");
    ASSERT_TRUE(p.wait_for_text(8, 13, "14_")) << p.screen();
    spoil_and_redraw();
    // The key went to the terminal, not into the line: the typing goes on where it was.
    p.send("6");
    EXPECT_TRUE(p.wait_for_text(8, 13, "146_")) << p.screen();
}

} // namespace
