// What every pass of the wait loop draws: the spinner's next phase and the time of day.
#include <gtest/gtest.h>

#include <string>

#include "platform_doubles.h"
#include "screen/wait_indicators.h"
#include "screen_checks.h"
#include "terminal/console.h"
#include "terminal/screen_model.h"

using namespace telvyra;
using namespace telvyra::test;

TEST(WaitLoopDisplay, SpinnerTurnsThroughItsFourPhasesInLightRedAndLeavesWhite) {
    clear_screen();
    Spinner spinner;
    const char* const phases = "\\|/-\\|";
    for (int pass = 0; pass < 6; ++pass) {
        spinner.advance();
        const char drawn[2] = {phases[pass], '\0'};
        expect_drawn(3, 24, drawn, 12);
        EXPECT_EQ(console_selected_foreground(), 15) << "the clock is drawn in white";
    }
    EXPECT_EQ(spinner.phase(), 2) << "the phase runs on across passes";
}

TEST(WaitLoopDisplay, ClockShowsTheTimeOfDayOfTheCalendarText) {
    clear_screen();
    manual_clock_set_calendar("Wed Jun 30 21:49:08 1993");
    console_foreground(15);
    TimeOfDay().show();
    expect_drawn(70, 24, "21:49:08", 15);
    EXPECT_EQ(text_at(78, 24, 1), " ") << "eight characters, nothing more";
    manual_clock_set_calendar("Tue Dec 22 14:03:59 2026");
}

// The clock shows the same eight cells in every pass, mostly as they stand: only a pass that
// finds a cell changed marks the status row for the terminal, and it mends just that cell.
TEST(WaitLoopDisplay, ClockMarksTheRowOnlyWhenItChangesACell) {
    clear_screen();
    manual_clock_set_calendar("Wed Jun 30 21:49:08 1993");
    console_foreground(15);
    TimeOfDay clock;
    clock.show();
    constexpr uint32_t STATUS_ROW = 1u << 23;
    const struct {
        const char* what;
        void (*between)();
        const char* calendar;
        uint32_t changes;
    } passes[] = {
        {"nothing", [] {}, "Wed Jun 30 21:49:08 1993", 0},
        {"the spinner", [] { Spinner().advance(); }, "Wed Jun 30 21:49:08 1993", 0},
        {"a cell of the clock overwritten",
         [] {
             console_goto(74, 24);
             console_put('x');
         },
         "Wed Jun 30 21:49:08 1993", 1},
        {"the clock's last cell in another colour",
         [] {
             console_foreground(14);
             console_goto(77, 24);
             console_put('8');
             console_foreground(15);
         },
         "Wed Jun 30 21:49:08 1993", 1},
        {"the next second", [] {}, "Wed Jun 30 21:49:09 1993", 1},
        {"the next minute", [] {}, "Wed Jun 30 21:50:00 1993", 3},
        {"the cursor elsewhere", [] { console_goto(1, 1); }, "Wed Jun 30 21:50:00 1993", 0},
        {"a window that is not the screen",
         [] {
             console_window(1, 1, 80, 24);
         },
         "Wed Jun 30 21:50:00 1993", 0},
        {"a window over the clock cleared",
         [] {
             console_window(60, 24, 80, 24);
             console_clear();
             console_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
         },
         "Wed Jun 30 21:50:00 1993", 8},
    };
    for (const auto& pass : passes) {
        pass.between();
        manual_clock_set_calendar(pass.calendar);
        screen_model().changed_rows = 0;
        const uint32_t generation = screen_model().generation;
        clock.show();
        EXPECT_EQ(screen_model().generation - generation, pass.changes) << pass.what;
        EXPECT_EQ(screen_model().changed_rows, pass.changes > 0 ? STATUS_ROW : 0u) << pass.what;
        expect_drawn(70, 24, std::string(pass.calendar + 11, 8).c_str(), 15);
        EXPECT_EQ(console_cursor_column(), 78) << pass.what;
        EXPECT_EQ(console_cursor_row(), 24) << pass.what;
    }
    console_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    manual_clock_set_calendar("Tue Dec 22 14:03:59 2026");
}

// A pass that finds the clock as it left it writes nothing; one with other colours selected
// draws the clock in them.
TEST(WaitLoopDisplay, ClockFollowsTheSelectedColours) {
    clear_screen();
    manual_clock_set_calendar("Wed Jun 30 21:49:08 1993");
    TimeOfDay clock;
    for (const int foreground : {15, 14, 15}) {
        console_foreground(foreground);
        clock.show();
        expect_drawn(70, 24, "21:49:08", foreground);
    }
    manual_clock_set_calendar("Tue Dec 22 14:03:59 2026");
}

// Within one second of the calendar the clock writes only where something else changed its
// cells or the colours; each pass leaves the cursor after it, as a write would.
TEST(WaitLoopDisplay, WithinOneSecondTheClockMendsOnlyWhatChanged) {
    clear_screen();
    manual_clock_set_calendar("Wed Jun 30 21:49:08 1993");
    console_foreground(15);
    TimeOfDay clock;
    clock.show();
    const struct {
        const char* what;
        void (*between)();
        uint32_t changes;
        int foreground;
    } passes[] = {
        {"nothing", [] {}, 0, 15},
        {"a cell of the clock overwritten",
         [] {
             console_goto(71, 24);
             console_put('x');
         },
         1, 15},
        {"a cell in another background",
         [] {
             console_background(1);
             console_goto(72, 24);
             console_put(':');
             console_background(0);
         },
         1, 15},
        {"another colour selected", [] { console_foreground(14); }, 8, 14},
        {"the cursor moved away", [] { console_goto(1, 1); }, 0, 14},
    };
    for (const auto& pass : passes) {
        pass.between();
        screen_model().changed_rows = 0;
        const uint32_t generation = screen_model().generation;
        clock.show();
        EXPECT_EQ(screen_model().generation - generation, pass.changes) << pass.what;
        expect_drawn(70, 24, "21:49:08", pass.foreground);
        EXPECT_EQ(console_cursor_column(), 78) << pass.what;
        EXPECT_EQ(console_cursor_row(), 24) << pass.what;
    }
    manual_clock_set_calendar("Tue Dec 22 14:03:59 2026");
}

// The spinner on the whole screen writes its one cell and leaves the cursor after it; in
// another window it stands at the window's column 3 of row 24, as every write there does.
TEST(WaitLoopDisplay, SpinnerStandsWhereTheWindowPutsIt) {
    const struct {
        const char* what;
        int left, top, right, bottom;
        int column, row; // where the spinner lands on the screen
    } windows[] = {
        {"the screen", 1, 1, SCREEN_COLUMNS, SCREEN_ROWS, 3, 24},
        {"a window from column 11, row 2", 11, 2, 70, 25, 13, 25},
    };
    for (const auto& w : windows) {
        fill_screen('.');
        console_window(w.left, w.top, w.right, w.bottom);
        console_foreground(2);
        screen_model().changed_rows = 0;
        Spinner().advance();
        expect_drawn(w.column, w.row, "\\", 12);
        EXPECT_EQ(text_at(w.column + 1, w.row, 1), ".") << w.what;
        EXPECT_EQ(screen_model().changed_rows, 1u << (w.row - 1)) << w.what;
        EXPECT_EQ(console_cursor_column(), w.column + 1) << w.what;
        EXPECT_EQ(console_cursor_row(), w.row) << w.what;
        EXPECT_EQ(console_selected_foreground(), 15) << w.what;
        console_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    }
}
