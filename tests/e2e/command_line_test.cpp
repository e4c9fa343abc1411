// The program started on a line named on its command line, against the simulated receiver:
// the title shows, and after its key the search runs on that line without the port dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

using namespace telvyra::e2e;

namespace {

struct NamedLine {
    const char* name;
    // Builds the program's arguments and extra environment from the simulator's device.
    std::vector<std::string> (*arguments)(const std::string& device);
    std::vector<std::string> (*environment)(const std::string& device);
};

void PrintTo(const NamedLine& line, std::ostream* out) {
    *out << line.name;
}

std::vector<std::string> none(const std::string&) {
    return {};
}

const NamedLine NAMED_LINES[] = {
    {"Device", [](const std::string& device) { return std::vector<std::string>{device}; }, none},
    {"Com3", [](const std::string&) { return std::vector<std::string>{"--port", "3"}; },
     [](const std::string& device) { return std::vector<std::string>{"TELVYRA_COM3=" + device}; }},
};

class StartOnANamedLine : public ::testing::TestWithParam<NamedLine> {};

TEST_P(StartOnANamedLine, SkipsThePortDialog) {
    Simulator sim;
    ASSERT_TRUE(sim.started());
    ScratchDirectory scratch;
    // COM1 stands for nothing: only the line named can find the receiver.
    ProgramSetup setup;
    setup.environment = GetParam().environment(sim.device());
    setup.arguments = GetParam().arguments(sim.device());
    Program p(scratch.file("no-device"), setup);
    ASSERT_TRUE(p.wait_for_text(22, 19, "Press any key to continue...")) << p.screen();
    p.send(" ");
    ASSERT_TRUE(p.wait_until([&] {
        return p.text(13, 5, 16) == "Change Frequency" && p.text(3, 22, 5) == "DTMF:" &&
               p.row_text(13).find(" MHz") != std::string::npos;
    })) << p.screen();
    EXPECT_EQ(p.output().find("SELECT SERIAL PORT"), std::string::npos)
        << "the port dialog was drawn";
    EXPECT_EQ(p.text(15, 24, 7), "Telvyra");

    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0) << p.screen();
    EXPECT_EQ(terminal_restore_problems(p), "");
}

INSTANTIATE_TEST_SUITE_P(Lines, StartOnANamedLine, ::testing::ValuesIn(NAMED_LINES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
