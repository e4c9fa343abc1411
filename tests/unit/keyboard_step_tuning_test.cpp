// The step keys' arithmetic: one step along the grid, a frequency off the grid reaching it
// first in the direction asked; and the steps an operator may choose.
#include <gtest/gtest.h>

#include "keyboard/step_tuning.h"

using namespace telvyra;

namespace {

struct StepCase {
    int64_t from, step;
    int direction;
    int64_t to;
};

const StepCase STEPS[] = {
    {146'520'000, 5'000, +1, 146'525'000},
    {146'520'000, 5'000, -1, 146'515'000},
    {146'522'500, 5'000, +1, 146'525'000}, // off the grid: the next multiple up
    {146'522'500, 5'000, -1, 146'520'000}, // and down
    {146'512'500, 12'500, +1, 146'525'000},
    {146'520'000, 12'500, +1, 146'525'000}, // 146.52 is off the 12.5 kHz grid
    {146'520'000, 12'500, -1, 146'512'500},
    {146'520'000, 25'000, -1, 146'500'000},
    {1'300'000'000, 5'000, +1, 1'300'005'000}, // beyond the range: the entry refuses it
};

TEST(StepTuning, GoesToTheNeighbouringMultiple) {
    for (const StepCase& c : STEPS)
        EXPECT_EQ(StepTuning::next_frequency(c.from, c.step, c.direction), c.to)
            << c.from << " by " << c.step << " in direction " << c.direction;
}

TEST(StepTuning, StepsAllowedAreMultiplesOfFiveOrTwelveAndAHalfKilohertz) {
    for (const int64_t hertz : {5'000, 10'000, 12'500, 25'000, 37'500, 100'000})
        EXPECT_TRUE(step_allowed(hertz)) << hertz;
    for (const int64_t hertz : {0, -5'000, 1'000, 6'250, 7'500, 12'000})
        EXPECT_FALSE(step_allowed(hertz)) << hertz;
}

TEST(StepTuning, TheStepKeysAreBothPairs) {
    for (const char key : {'<', '>', ',', '.'})
        EXPECT_TRUE(StepTuning::is_step_key(key)) << key;
    for (const char key : {'F', 'H', '+', '-', '\0'})
        EXPECT_FALSE(StepTuning::is_step_key(key)) << key;
}

} // namespace
