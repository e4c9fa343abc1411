// Keys as the program sees them: one byte per key, and a buffer of one unread key that never
// loses one: the keys typed after it wait in the keyboard.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform_doubles.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

struct KeyCase {
    uint16_t code; // scan code high, character code low
    int16_t byte;
};

class KeyEncoding : public RigParamTest<KeyCase> {
  protected:
};

TEST_P(KeyEncoding, HandsOutOneByte) {
    keyboard().push(GetParam().code);
    keys().capture();
    EXPECT_EQ(keys().take(), GetParam().byte);
    EXPECT_EQ(keys().take(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyEncoding,
                         ::testing::Values(KeyCase{0x3B00, 186}, // F1
                                           KeyCase{0x4800, 199}, // cursor up
                                           KeyCase{0x4B00, 202}, // cursor left
                                           KeyCase{0x4D00, 204}, // cursor right
                                           KeyCase{0x5000, 207}, // cursor down
                                           KeyCase{0x1E61, 97},  // a
                                           KeyCase{0x2D18, 24},  // CTRL-X
                                           KeyCase{0x1C0D, 13},  // Enter
                                           KeyCase{0x011B, 27},  // Esc
                                           KeyCase{0x0E08, 8},   // Backspace
                                           KeyCase{0x48FF, 199}, // character FF counts as none
                                           KeyCase{0x85FF, 4}),  // scan code plus 127, modulo 256
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

// Keys pressed while the program polls, and the key that each operating cycle then takes: one
// attempt on a silent line with its keys pressed during its first pass, then one take.
struct Typing {
    const char* name;
    std::vector<std::vector<uint16_t>> pressed; // during each cycle's attempt; missing: none
    std::vector<int16_t> taken;                 // by each cycle; 0: no key
};

void PrintTo(const Typing& typing, std::ostream* os) {
    *os << typing.name;
}

std::vector<uint16_t> characters(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<int16_t> bytes_then_none(const std::string& text) {
    std::vector<int16_t> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

const std::string kPaste = "145.5000" + std::string(56, '\x08'); // 64 keys

const Typing kTypings[] = {
    {"NoKey", {}, {0, 0}},
    {"OneKey", {{'a'}}, {'a', 0}},
    {"TwoKeysInOneAttempt", {{'a', 'b'}}, {'a', 'b', 0}},
    {"KeysInOrderAcrossAttempts", {{'a', 'b'}, {'c'}, {}, {'d'}}, {'a', 'b', 'c', 'd', 0}},
    {"KeysWithoutACharacter",
     {{0x3B00, 0x4800, 0x5000, 0x2D18}}, // F1, cursor up, cursor down, CTRL-X
     {186, 199, 207, 24, 0}},
    {"AutorepeatFasterThanTheCycle",
     {{'a', 'a'}, {'a', 'a'}, {'a', 'a'}},
     {'a', 'a', 'a', 'a', 'a', 'a', 0}},
    {"PasteOfSixtyFourKeys", {characters(kPaste)}, bytes_then_none(kPaste)},
};

class KeyBufferTyping : public RigParamTest<Typing> {
  protected:
    void SetUp() override { link().load_frame(nullptr, 0, {Link::ACK_LENGTH, 0x80}); }
    void TearDown() override { idle().set_hook(nullptr); }
    // One attempt on a silent line, with these keys pressed during its first pass.
    void attempt_with_keys(std::vector<uint16_t> keys) {
        idle().set_hook([this, keys, pressed = false]() mutable {
            if (pressed) return;
            pressed = true;
            for (const uint16_t key : keys)
                keyboard().push(key);
        });
        link().attempt();
        idle().set_hook(nullptr);
    }
};

TEST_P(KeyBufferTyping, EveryKeyIsTakenOnceInTheOrderTyped) {
    const Typing& t = GetParam();
    for (size_t cycle = 0; cycle < t.taken.size(); ++cycle) {
        attempt_with_keys(cycle < t.pressed.size() ? t.pressed[cycle] : std::vector<uint16_t>{});
        EXPECT_EQ(keys().take(), t.taken[cycle]) << "cycle " << cycle;
        EXPECT_EQ(keys().take(), 0) << "one key a cycle";
    }
    EXPECT_EQ(keyboard().pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyBufferTyping, ::testing::ValuesIn(kTypings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyBufferTyping, AKeyPressedWhileOneWaitsStaysInTheKeyboardService) {
    attempt_with_keys({0x1E61, 0x3062}); // a, b
    EXPECT_EQ(keyboard().pending(), 1u) << "b waits in the keyboard";
    attempt_with_keys({});
    EXPECT_EQ(keyboard().pending(), 1u) << "nothing is read while a waits unread";
    EXPECT_EQ(keys().take(), 'a');
    attempt_with_keys({});
    EXPECT_EQ(keyboard().pending(), 0u);
    EXPECT_EQ(keys().take(), 'b');
    EXPECT_EQ(keys().take(), 0);
}

TEST_F(KeyBufferTyping, ManyKeysOneAtATime) {
    for (int i = 0; i < 600; ++i) {
        keyboard().push(static_cast<uint16_t>('0' + i % 10));
        keys().capture();
        ASSERT_EQ(keys().take(), '0' + i % 10);
        ASSERT_EQ(keys().take(), 0);
    }
}

} // namespace
