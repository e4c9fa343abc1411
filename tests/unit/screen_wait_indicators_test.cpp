// What every pass of the wait loop draws: the spinner's next phase and the time of day.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform_doubles.h"
#include "screen/wait_indicators.h"
#include "screen_checks.h"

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
    show_time_of_day();
    expect_drawn(70, 24, "21:49:08", 15);
    EXPECT_EQ(text_at(78, 24, 1), " ") << "eight characters, nothing more";
    manual_clock_set_calendar("Tue Dec 22 14:03:59 2026");
}
