// Code page 437 as the terminal shows it and as typed characters arrive.
#include <gtest/gtest.h>

#include "terminal/cp437.h"

using namespace telvyra;

namespace {

TEST(Cp437, CharactersTheProgramDraws) {
    const struct {
        uint8_t code;
        char32_t unicode;
    } cases[] = {
        {185, U'╣'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'},   {200, U'╚'}, {201, U'╔'},
        {202, U'╩'}, {203, U'╦'}, {204, U'╠'}, {205, U'═'},   {24, U'↑'},  {0, U' '},
        {' ', U' '}, {'A', U'A'}, {'~', U'~'}, {'\\', U'\\'}, {133, U'à'}, {255, U'\u00A0'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << "code " << int(c.code);
}

TEST(Cp437, TypedCharactersFindTheirCode) {
    // Each upper-half character has one code, so it comes back as typed.
    for (int code = 128; code < 255; ++code)
        EXPECT_EQ(cp437_for_typed(cp437_to_unicode(static_cast<uint8_t>(code))), code);
    EXPECT_EQ(cp437_for_typed(U'\u00A0'), 0);
    EXPECT_EQ(cp437_for_typed(U'€'), 0);
    EXPECT_EQ(cp437_for_typed(U'A'), 0);
}

} // namespace
