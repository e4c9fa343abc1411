// Keys as the program sees them: one byte per key, and a buffer of one unread key.
#include <gtest/gtest.h>

#include "platform_doubles.h"
#include "program_rig.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

struct KeyCase {
    uint16_t code; // scan code high, character code low
    int16_t byte;
};

class KeyEncoding : public ::testing::TestWithParam<KeyCase> {
  protected:
    void SetUp() override { reset_link(); }
};

TEST_P(KeyEncoding, HandsOutOneByte) {
    keyboard_double_push(GetParam().code);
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

class KeyBuffer : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_link();
        link().load_frame(nullptr, 0, 4);
    }
    void TearDown() override { set_idle_hook(nullptr); }
    // One attempt on a silent line, with these keys pressed during its first pass.
    void attempt_with_keys(std::vector<uint16_t> keys) {
        set_idle_hook([keys, pressed = false]() mutable {
            if (pressed) return;
            pressed = true;
            for (const uint16_t key : keys)
                keyboard_double_push(key);
        });
        link().attempt();
        set_idle_hook(nullptr);
    }
};

TEST_F(KeyBuffer, EmptyBufferGivesZero) {
    EXPECT_EQ(keys().take(), 0);
    attempt_with_keys({});
    EXPECT_EQ(keys().take(), 0);
}

TEST_F(KeyBuffer, SecondKeyWhileOneWaitsIsLost) {
    attempt_with_keys({0x1E61, 0x3062}); // a, b
    EXPECT_EQ(keyboard_double_pending(), 0u) << "both keys were taken from the keyboard";
    EXPECT_EQ(keys().take(), 'a');
    EXPECT_EQ(keys().take(), 0);
    EXPECT_EQ(keys().take(), 0);
    attempt_with_keys({0x2E63}); // c, in a later attempt
    EXPECT_EQ(keys().take(), 'c');
    EXPECT_EQ(keys().take(), 0);
}

TEST_F(KeyBuffer, IndicesStayInsideTheBuffer) {
    for (int i = 0; i < 600; ++i) {
        keyboard_double_push(static_cast<uint16_t>('0' + i % 10));
        keys().capture();
        ASSERT_EQ(keys().take(), '0' + i % 10);
        ASSERT_GE(keys().tail(), 0);
        ASSERT_LT(keys().head(), 256);
    }
}

} // namespace
