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
    Console console;
    clear_screen(console);
    Spinner spinner(console);
    const char* const phases = "\\|/-\\|";
    for (int pass = 0; pass < 6; ++pass) {
        spinner.advance();
        const char drawn[2] = {phases[pass], '\0'};
        expect_drawn(console, 3, 24, drawn, 12);
        EXPECT_EQ(console.selected_foreground(), 15) << "the clock is drawn in white";
    }
    EXPECT_EQ(spinner.phase(), 2) << "the phase runs on across passes";
}

TEST(WaitLoopDisplay, ClockShowsTheTimeOfDayOfTheCalendarText) {
    Console console;
    CalendarDouble calendar;
    clear_screen(console);
    calendar.set("Wed Jun 30 21:49:08 1993");
    console.foreground(15);
    TimeOfDay(console, calendar).show();
    expect_drawn(console, 70, 24, "21:49:08", 15);
    EXPECT_EQ(text_at(console, 78, 24, 1), " ") << "eight characters, nothing more";
}

// The clock shows the same eight cells in every pass, mostly as they stand: only a pass that
// finds a cell changed marks the status row for the terminal, and it mends just that cell.
TEST(WaitLoopDisplay, ClockMarksTheRowOnlyWhenItChangesACell) {
    Console console;
    CalendarDouble calendar;
    clear_screen(console);
    calendar.set("Wed Jun 30 21:49:08 1993");
    console.foreground(15);
    TimeOfDay clock(console, calendar);
    clock.show();
    constexpr uint32_t STATUS_ROW = 1u << 23;
    const struct {
        const char* what;
        void (*between)(Console&);
        const char* calendar;
        uint32_t changes;
    } passes[] = {
        {"nothing", [](Console&) {}, "Wed Jun 30 21:49:08 1993", 0},
        {"the spinner", [](Console& console) { Spinner(console).advance(); },
         "Wed Jun 30 21:49:08 1993", 0},
        {"a cell of the clock overwritten",
         [](Console& console) {
             console.go_to(74, 24);
             console.put('x');
         },
         "Wed Jun 30 21:49:08 1993", 1},
        {"the clock's last cell in another colour",
         [](Console& console) {
             console.foreground(14);
             console.go_to(77, 24);
             console.put('8');
             console.foreground(15);
         },
         "Wed Jun 30 21:49:08 1993", 1},
        {"the next second", [](Console&) {}, "Wed Jun 30 21:49:09 1993", 1},
        {"the next minute", [](Console&) {}, "Wed Jun 30 21:50:00 1993", 3},
        {"the cursor elsewhere", [](Console& console) { console.go_to(1, 1); },
         "Wed Jun 30 21:50:00 1993", 0},
        {"a window that is not the screen", [](Console& console) { console.window(1, 1, 80, 24); },
         "Wed Jun 30 21:50:00 1993", 0},
        {"a window over the clock cleared",
         [](Console& console) {
             console.window(60, 24, 80, 24);
             console.clear();
             console.window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
         },
         "Wed Jun 30 21:50:00 1993", 8},
    };
    for (const auto& pass : passes) {
        pass.between(console);
        calendar.set(pass.calendar);
        console.take_changed_rows();
        const uint32_t generation = console.model().generation;
        clock.show();
        EXPECT_EQ(console.model().generation - generation, pass.changes) << pass.what;
        EXPECT_EQ(console.model().changed_rows, pass.changes > 0 ? STATUS_ROW : 0u) << pass.what;
        expect_drawn(console, 70, 24, std::string(pass.calendar + 11, 8).c_str(), 15);
        EXPECT_EQ(console.cursor_column(), 78) << pass.what;
        EXPECT_EQ(console.cursor_row(), 24) << pass.what;
    }
}

// A pass that finds the clock as it left it writes nothing; one with other colours selected
// draws the clock in them.
TEST(WaitLoopDisplay, ClockFollowsTheSelectedColours) {
    Console console;
    CalendarDouble calendar;
    clear_screen(console);
    calendar.set("Wed Jun 30 21:49:08 1993");
    TimeOfDay clock(console, calendar);
    for (const int foreground : {15, 14, 15}) {
        console.foreground(foreground);
        clock.show();
        expect_drawn(console, 70, 24, "21:49:08", foreground);
    }
}

// Within one second of the calendar the clock writes only where something else changed its
// cells or the colours; each pass leaves the cursor after it, as a write would.
TEST(WaitLoopDisplay, WithinOneSecondTheClockMendsOnlyWhatChanged) {
    Console console;
    CalendarDouble calendar;
    clear_screen(console);
    calendar.set("Wed Jun 30 21:49:08 1993");
    console.foreground(15);
    TimeOfDay clock(console, calendar);
    clock.show();
    const struct {
        const char* what;
        void (*between)(Console&);
        uint32_t changes;
        int foreground;
    } passes[] = {
        {"nothing", [](Console&) {}, 0, 15},
        {"a cell of the clock overwritten",
         [](Console& console) {
             console.go_to(71, 24);
             console.put('x');
         },
         1, 15},
        {"a cell in another background",
         [](Console& console) {
             console.background(1);
             console.go_to(72, 24);
             console.put(':');
             console.background(0);
         },
         1, 15},
        {"another colour selected", [](Console& console) { console.foreground(14); }, 8, 14},
        {"the cursor moved away", [](Console& console) { console.go_to(1, 1); }, 0, 14},
    };
    for (const auto& pass : passes) {
        pass.between(console);
        console.take_changed_rows();
        const uint32_t generation = console.model().generation;
        clock.show();
        EXPECT_EQ(console.model().generation - generation, pass.changes) << pass.what;
        expect_drawn(console, 70, 24, "21:49:08", pass.foreground);
        EXPECT_EQ(console.cursor_column(), 78) << pass.what;
        EXPECT_EQ(console.cursor_row(), 24) << pass.what;
    }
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
    Console console;
    for (const auto& w : windows) {
        fill_screen(console, '.');
        console.window(w.left, w.top, w.right, w.bottom);
        console.foreground(2);
        console.take_changed_rows();
        Spinner(console).advance();
        expect_drawn(console, w.column, w.row, "\\", 12);
        EXPECT_EQ(text_at(console, w.column + 1, w.row, 1), ".") << w.what;
        EXPECT_EQ(console.model().changed_rows, 1u << (w.row - 1)) << w.what;
        EXPECT_EQ(console.cursor_column(), w.column + 1) << w.what;
        EXPECT_EQ(console.cursor_row(), w.row) << w.what;
        EXPECT_EQ(console.selected_foreground(), 15) << w.what;
        console.window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    }
}
