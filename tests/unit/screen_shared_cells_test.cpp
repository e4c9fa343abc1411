// The cells a field shares with direct writes, and the labels a screen draws once and leaves.
#include <gtest/gtest.h>

#include "screen/label.h"
#include "screen/shared_field.h"
#include "screen_checks.h"
#include "terminal/console.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

class SharedCellsTest : public ::testing::Test {
  protected:
    void SetUp() override { fill_screen(console, '#'); }

    Console console;
};

// The speaker's cells: the hot key writes " On  " over the field's " On ", which stays the field's
// text, so that the field's next change starts from it and its blanking covers only it.
TEST_F(SharedCellsTest, WritingOverLeavesTheFieldItsText) {
    SharedField speaker(console, " On ", 65, 13, 15, 0);
    console.foreground(12);
    speaker.write_over("Muted");
    expect_drawn(console, 65, 13, "Muted", 12);
    EXPECT_STREQ(speaker.text(), " On ");

    speaker.remove();
    expect_drawn(console, 65, 13, "    ", 0, 0);
    expect_drawn(console, 69, 13, "d", 12);
    speaker.show();
    expect_drawn(console, 65, 13, " On ", 15);
}

TEST_F(SharedCellsTest, WritingOverKeepsTheSelectedBackground) {
    SharedField relay(console, "Off", 32, 19, 15, 0);
    console.foreground(14);
    console.background(1);
    relay.write_over("On ");
    expect_drawn(console, 32, 19, "On ", 14, 1);
}

TEST_F(SharedCellsTest, ALabelIsDrawnOnBlackAndLeftThere) {
    const Label heading = {"DCS", 48, 15, 10};
    console.background(3);
    draw_label(console, heading);
    expect_drawn(console, 48, 15, "DCS", 10);
    draw_label(console, heading, 8);
    expect_drawn(console, 48, 15, "DCS", 8);
    EXPECT_EQ(text_at(console, 47, 15, 1), "#");
    EXPECT_EQ(text_at(console, 51, 15, 1), "#");
}

TEST_F(SharedCellsTest, ALabelHighlightsTheFirstExactLetterOnly) {
    const Label volume = {"Remote/Local Volume Control", 40, 8, 13};
    draw_label(console, volume);
    highlight_label(console, volume, 'L', 14);
    highlight_label(console, volume, 'x', 14);
    for (int column = 40; column < 67; ++column)
        EXPECT_EQ(cell_foreground(console.cell(column, 8)), column == 47 ? 14 : 13)
            << "column " << column;
}

TEST_F(SharedCellsTest, ALabelWrittenOverKeepsTheSelectedBackground) {
    const Label choice = {"LTR", 48, 18, 8};
    console.background(2);
    write_label(console, choice, 10);
    expect_drawn(console, 48, 18, "LTR", 10, 2);
}

} // namespace
