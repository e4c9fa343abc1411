// The terminal's capabilities composed once: each result is what tiparm composes for the same
// parameters, without padding, on the terminal types the program is tried on.
#include <curses.h>
#include <term.h>
#include <gtest/gtest.h>

#include <string>

#include "terminal/terminal_capability.h"

using namespace telvyra;

namespace {

std::string without_padding(const char* text) {
    std::string out;
    append_without_padding(out, text);
    return out;
}

// A terminfo entry loaded for the test, and the one before it back afterwards.
class LoadedTerminal {
  public:
    explicit LoadedTerminal(const char* name) : before_(cur_term) {
        int error = 0;
        loaded_ = setupterm(name, -1, &error) == OK;
    }
    ~LoadedTerminal() {
        if (loaded_) del_curterm(cur_term);
        set_curterm(before_);
    }
    bool loaded() const { return loaded_; }
    LoadedTerminal(const LoadedTerminal&) = delete;
    LoadedTerminal& operator=(const LoadedTerminal&) = delete;

  private:
    TERMINAL* before_;
    bool loaded_ = false;
};

const char* string_capability(const char* name) {
    const char* text = tigetstr(name);
    return text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

struct Parameterised {
    const char* name;
    int first_values, second_values;
};

constexpr Parameterised PARAMETERISED[] = {
    {"cup", 25, 80}, {"hpa", 80, 1},   {"setaf", 16, 1},
    {"setab", 16, 1}, {"setf", 16, 1}, {"setb", 16, 1},
};

class TerminalCapabilities : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalCapabilities, KeptResultsAreWhatTiparmComposes) {
    const LoadedTerminal terminal(GetParam());
    ASSERT_TRUE(terminal.loaded()) << "no terminfo entry for " << GetParam();
    for (const Parameterised& p : PARAMETERISED) {
        SCOPED_TRACE(p.name);
        const char* text = string_capability(p.name);
        TerminalCapability capability;
        capability.take(text, p.first_values, p.second_values);
        EXPECT_EQ(capability.present(), text != nullptr);
        if (text == nullptr) continue;
        // Each value twice: composed, then kept; and the values beyond, composed each time.
        for (int pass = 0; pass < 2; ++pass)
            for (int first = 0; first <= p.first_values; ++first)
                for (int second = 0; second <= p.second_values; ++second) {
                    std::string out = "before";
                    capability.append(out, first, second);
                    ASSERT_EQ(out, "before" + without_padding(tiparm(text, first, second)))
                        << first << "," << second << " pass " << pass;
                }
    }
}

TEST_P(TerminalCapabilities, FixedOnesLoseOnlyTheirPadding) {
    const LoadedTerminal terminal(GetParam());
    ASSERT_TRUE(terminal.loaded()) << "no terminfo entry for " << GetParam();
    for (const char* name : {"sgr0", "bold", "smul", "rev", "blink", "smacs", "rmacs", "op",
                             "civis", "cnorm", "cub1", "smam", "rmam"}) {
        SCOPED_TRACE(name);
        const char* text = string_capability(name);
        TerminalCapability capability;
        capability.take(text);
        std::string out;
        capability.append(out);
        EXPECT_EQ(out, text == nullptr ? "" : without_padding(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalCapabilities,
                         ::testing::Values("xterm-256color", "screen", "linux", "vt100"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(TerminalCapability, PaddingIsLeftOut) {
    TerminalCapability capability;
    capability.take("\033[H$<5>\033[2J$<50/>x$<");
    std::string out;
    capability.append(out);
    EXPECT_EQ(out, "\033[H\033[2Jx$<");
}

TEST(TerminalCapability, AbsentOneAppendsNothing) {
    TerminalCapability capability;
    capability.take(nullptr, 16);
    EXPECT_FALSE(capability.present());
    std::string out = "x";
    capability.append(out);
    capability.append(out, 3);
    EXPECT_EQ(out, "x");
}

// A static variable (%PA to %PZ) lasts from one call to the next: the same parameter may give
// another result, so such a text is composed on each use.
TEST(TerminalCapability, TextWithVariablesIsComposedEachTime) {
    const LoadedTerminal terminal("vt100");
    ASSERT_TRUE(terminal.loaded());
    TerminalCapability capability;
    capability.take("%?%gA%t1%e0%;%p1%PA", 16);
    std::string out;
    capability.append(out, 0); // leaves A at 0
    capability.append(out, 7); // shows A as 0, leaves it at 7
    capability.append(out, 7); // shows A as set
    EXPECT_EQ(out, "001");
}

} // namespace
