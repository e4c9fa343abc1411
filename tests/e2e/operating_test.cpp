// The operating screen end to end: what the program shows of the simulated receiver, and what
// the operator's keys do to it, over a real serial line (a pseudo-terminal).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace telvyra::e2e;

namespace {

// Terminal colour numbers of the PC colours the operating screen uses.
constexpr int RED = 1, DARK_GREY = 8, LIGHT_RED = 9, YELLOW = 11, LIGHT_MAGENTA = 13, WHITE = 15;

// A text the screen shows, with the colour of its first cell.
struct Shown {
    int column, row;
    std::string text;
    int foreground;
};

int cells(const std::string& text) {
    int n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool shows(const Program& p, const Shown& s) {
    return p.text(s.column, s.row, cells(s.text)) == s.text &&
           (s.text.find_first_not_of(' ') == std::string::npos ||
            p.foreground(s.column, s.row) == s.foreground);
}

// The terminal receives a drawing in pieces: wait for all of it before judging.
bool shows_all(Program& p, const std::vector<Shown>& expected) {
    return p.wait_until([&] {
        for (const Shown& s : expected)
            if (!shows(p, s)) return false;
        return true;
    });
}

class Operating : public ::testing::Test {
  protected:
    // The simulator starts quiet, so that only the test changes what it reports.
    void start(std::vector<std::string> sim_options) {
        sim_options.insert(sim_options.end(), {"--scenario", "quiet", "--seed", "1"});
        sim_ = std::make_unique<Simulator>(sim_options);
        ASSERT_TRUE(sim_->started()) << "the simulated receiver named no device";
    }
    void operate(const std::vector<std::string>& sim_options = {}) {
        start(sim_options);
        ASSERT_NO_FATAL_FAILURE(operate_on(sim_->device()));
    }
    void operate_on(const std::string& device) {
        program_ = std::make_unique<Program>(device);
        ASSERT_TRUE(reach_operating_screen(*program_)) << program_->screen();
    }
    Program& program() { return *program_; }
    Simulator& sim() { return *sim_; }

    std::unique_ptr<Simulator> sim_;
    std::unique_ptr<Program> program_;
};

struct Receiver {
    const char* name;
    std::vector<std::string> options;
    const char* identity;    // at column 15 of row 24
    const char* memory_zero; // the alert at column 48 of row 24, blank when channel 0 is set
};

void PrintTo(const Receiver& receiver, std::ostream* out) {
    *out << receiver.name;
}

class OperatingScreen : public Operating, public ::testing::WithParamInterface<Receiver> {};

TEST_P(OperatingScreen, ShowsTheLegendAndTheReceiversValues) {
    operate(GetParam().options);
    Program& p = program();
    const std::vector<Shown> expected = {
        {13, 5, "Change Frequency", LIGHT_MAGENTA},
        {20, 5, "F", YELLOW},
        {21, 5, "r", LIGHT_MAGENTA},
        {13, 6, "N", YELLOW},
        {40, 8, "R", YELLOW},
        {47, 8, "L", YELLOW},
        {5, 24, "E", LIGHT_MAGENTA},
        {6, 24, "m", YELLOW},
        {15, 24, GetParam().identity, WHITE},
        {43, 24, "Off", WHITE},
        {48, 24, GetParam().memory_zero, LIGHT_RED},
        // The simulator's state at power-on, with the squelch closed. The frequency field
        // starts with the blank of a frequency below 1 GHz.
        {8, 13, " 146.5200 MHz", WHITE},
        {29, 13, "Narrow FM", WHITE},
        {26, 16, "35", WHITE},
        {30, 16, "Local", WHITE},
        {37, 16, "25", WHITE},
        {11, 16, "---", DARK_GREY},
        {11, 19, "Closed", WHITE},
        {32, 19, "Off", WHITE},
    };
    EXPECT_TRUE(shows_all(p, expected)) << p.screen();
    for (const Shown& s : expected) {
        SCOPED_TRACE(std::to_string(s.column) + "," + std::to_string(s.row) + " " + s.text);
        EXPECT_EQ(p.text(s.column, s.row, cells(s.text)), s.text);
        if (s.text.find_first_not_of(' ') != std::string::npos) {
            EXPECT_EQ(p.foreground(s.column, s.row), s.foreground);
        }
    }
    EXPECT_EQ(p.row_text(12).find("Unable to Communicate"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, OperatingScreen,
    ::testing::Values(Receiver{"native", {}, "Telvyra", "Memory Zero is Empty"},
                      Receiver{"emulation",
                               {"--emulation", "--memory0", "146.52"},
                               "ZR418",
                               "                    "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
