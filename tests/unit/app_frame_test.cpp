// The frame of the program's screen: its border, its heading and the clearing of its working areas.
#include <gtest/gtest.h>

#include "app/port_choice.h"
#include "platform_doubles.h"
#include "rig_test.h"
#include "screen/operating_frame.h"
#include "screen_checks.h"
#include "scripted_peer.h"
#include "terminal/screen_model.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// The frame's character for a cell, 0 for a cell the frame does not draw.
uint8_t frame_character(int column, int row) {
    // The two dividers split the heading row into three boxes. They show in rows 1 to 3: joined to
    // the top edge with 203, drawn as 186 in row 2 and closed with 202 in row 3. Further down
    // these columns are ordinary cells.
    const bool divider = column == 20 || column == 46;
    // Tested before the rows, because the 205 that ends each edge row's branch would otherwise
    // claim column 80 as well.
    if (column == 80) return 0;
    if (row == 1) {
        if (column == 1) return 201;
        if (column == 79) return 187;
        return divider ? 203 : 205;
    }
    if (row == 25) {
        if (column == 1) return 200;
        if (column == 79) return 188;
        return 205;
    }
    if (row == 3 || row == 10 || row == 21 || row == 23) {
        if (column == 1) return 204;
        if (column == 79) return 185;
        return row == 3 && divider ? 202 : 205;
    }
    if (column == 1 || column == 79) return 186;
    if (row == 2 && divider) return 186;
    return 0;
}

class FrameTest : public RigTest {
  protected:
    // An 'X' in every cell tells a place nothing was written to from one that was drawn as a
    // blank.
    void SetUp() override { fill_screen(console(), 'X'); }
};

TEST_F(FrameTest, BorderDrawsEveryFrameCellInLightBlue) {
    draw_border(console());
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            const uint8_t expected = frame_character(column, row);
            const Cell& cell = console().cell(column, row);
            // Undrawn cells are passed over here; two of them, one in column 80 and one inside the
            // frame, are looked at after the loop.
            if (expected == 0) continue;
            EXPECT_EQ(cell.ch, expected) << "column " << column << ", row " << row;
            EXPECT_EQ(cell_foreground(cell), 9) << "column " << column << ", row " << row;
            EXPECT_EQ(cell_background(cell), 0) << "column " << column << ", row " << row;
        }
    EXPECT_EQ(console().cell(80, 1).ch, 'X') << "column 80 is never drawn";
    EXPECT_EQ(console().cell(40, 12).ch, 'X') << "the inside is not drawn";
    expect_drawn(console(), 5, 2, "Version  2.1", 15);
}

TEST_F(FrameTest, InitializeDrawsTheHeadingAfterThePortDialog) {
    // Queued before the call, because the port dialog runs inside it and takes its answer from
    // this keyboard.
    keyboard().push(0x1C0D); // Enter keeps COM1
    set_up_port_and_frame(console(), rig().port, keyboard());
    // Ports count from 0, so 0 is COM1.
    EXPECT_EQ(rig().port.com(), 0);
    EXPECT_EQ(line().settings().baud, 9600);
    EXPECT_EQ(console().cell(1, 1).ch, 201);
    EXPECT_EQ(text_at(console(), 40, 12, 1), " ") << "the screen was cleared";
    EXPECT_EQ(console().cell(80, 1).ch, ' ');
    expect_drawn(console(), 5, 2, "Version  2.1", 15);
    expect_drawn(console(), 22, 2, "Telvyra Control Program", 15);
    expect_drawn(console(), 54, 2, "Telvyra Radio 2026", 15);
    // The heading has 18 characters and the box 32 columns, which leaves 14 blanks, 7 on each
    // side: 47 to 53 before it, the text in 54 to 71, and 72 to 78 after it.
    EXPECT_EQ(text_at(console(), 47, 2, 7), "       ")
        << "the maker's heading is centred in columns 47 to 78";
    EXPECT_EQ(text_at(console(), 72, 2, 7), "       ");
}

TEST_F(FrameTest, ClearingBlanksOnlyTheWorkingAreas) {
    draw_border(console());
    // Taken after the border is drawn and before the clearing, so it holds both the frame and the
    // 'X' cells around it. Screen positions count from 1 and the array from 0.
    Cell before[SCREEN_ROWS][SCREEN_COLUMNS];
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            before[row - 1][column - 1] = console().cell(column, row);
    console().foreground(15);
    console().background(0);

    clear_working_areas(console());

    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        // Rows 4 and 24 belong to no working area though no horizontal line of the frame runs
        // there, so their 'X' cells must survive the clearing.
        const bool working = (row >= 5 && row <= 9) || (row >= 11 && row <= 20) || row == 22;
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            const Cell& cell = console().cell(column, row);
            // Columns 2 to 78 lie between the side borders in 1 and 79.
            if (working && column >= 2 && column <= 78) {
                EXPECT_EQ(cell.ch, ' ') << "column " << column << ", row " << row;
                EXPECT_EQ(cell_background(cell), 0) << "column " << column << ", row " << row;
            } else {
                const Cell& old = before[row - 1][column - 1];
                // The attribute is compared too, so a cell that was merely recoloured also counts
                // as changed.
                EXPECT_TRUE(cell.ch == old.ch && cell.attr == old.attr)
                    << "column " << column << ", row " << row << " changed";
            }
        }
    }
}

} // namespace
