// The operating screen end to end: what the program shows of the simulated receiver, and what
// the operator's keys do to it, over a real serial line (a pseudo-terminal).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

// Terminal colour numbers of the PC colours the operating screen uses.
constexpr int RED = 1, DARK_GREY = 8, LIGHT_RED = 9, LIGHT_GREEN = 10, YELLOW = 11,
              LIGHT_MAGENTA = 13, WHITE = 15;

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

class Operating : public OperatingFixture {
  protected:
    void start(const std::vector<std::string>& sim_options) {
        OperatingFixture::start(sim_options, "1");
    }
    void operate(const std::vector<std::string>& sim_options = {}) {
        ASSERT_NO_FATAL_FAILURE(start(sim_options));
        ASSERT_NO_FATAL_FAILURE(operate_on(sim_->device()));
    }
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

struct Tuning {
    const char* name;
    const char* typed;
    const char* receiver; // the simulator's frequency and modulation
    const char* shown;    // from column 8 of row 13
    const char* mode;     // from column 29 of row 13
};

void PrintTo(const Tuning& tuning, std::ostream* out) {
    *out << tuning.typed;
}

class TypedFrequency : public Operating, public ::testing::WithParamInterface<Tuning> {};

TEST_P(TypedFrequency, ReachesTheReceiverAndComesBackOnTheScreen) {
    operate();
    Program& p = program();
    ASSERT_TRUE(type_frequency(p, GetParam().typed)) << p.screen();
    EXPECT_TRUE(wait_for_status(p, sim(), std::string("frequency: ") + GetParam().receiver + "\n"))
        << sim().last_status();
    const std::vector<Shown> expected = {
        {8, 13, GetParam().shown, WHITE},
        {29, 13, GetParam().mode, WHITE},
    };
    EXPECT_TRUE(shows_all(p, expected)) << p.screen();
}

INSTANTIATE_TEST_SUITE_P(Frequencies, TypedFrequency,
                         ::testing::Values(Tuning{"air_band", "121.5", "121\\.500000 MHz AM",
                                                  " 121.5000 MHz", "   AM    "},
                                           Tuning{"broadcast_band_without_point", "100",
                                                  "100\\.000000 MHz WFM", " 100.0000 MHz",
                                                  "Wide FM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A paste reaches the program in one write, faster than any typist: every key of it is taken,
// in order. The long paste types a frequency and rubs it out six times before the last one, so a
// single key lost or taken out of turn leaves another frequency or an error on the entry line.
struct Paste {
    const char* name;
    std::string keys;
};

void PrintTo(const Paste& paste, std::ostream* out) {
    *out << paste.name;
}

std::string typed_and_rubbed_out(int times) {
    std::string keys;
    for (int i = 0; i < times; ++i)
        keys += "146.5\x7f\x7f\x7f\x7f\x7f"; // DEL is Backspace as the terminal sends it
    return keys;
}

class PastedFrequency : public Operating, public ::testing::WithParamInterface<Paste> {};

TEST_P(PastedFrequency, ReachesTheReceiverAndComesBackOnTheScreen) {
    operate();
    Program& p = program();
    p.send(GetParam().keys);
    // The keys are taken one a poll cycle: a long paste needs some seconds.
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 145\\.500000 MHz NFM\n", 30.0))
        << sim().last_status() << p.screen();
    EXPECT_TRUE(p.wait_for_text(8, 13, " 145.5000 MHz")) << p.screen();
    EXPECT_EQ(p.text(5, 14, 24), std::string(24, ' ')) << "no message on the entry line";
}

INSTANTIATE_TEST_SUITE_P(Pastes, PastedFrequency,
                         ::testing::Values(Paste{"frequency", "F145.5\r"},
                                           Paste{"sixty_seven_keys",
                                                 "F" + typed_and_rubbed_out(6) + "145.5\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Mistake {
    const char* name;
    const char* typed;
    const char* message;
};

void PrintTo(const Mistake& mistake, std::ostream* out) {
    *out << '"' << mistake.typed << '"';
}

class MistypedFrequency : public Operating, public ::testing::WithParamInterface<Mistake> {};

// Set frequency (05) and set mode (06): the commands a typed frequency sends.
bool sets_frequency_or_mode(const TraceFrame& frame) {
    return frame.from_program && frame.bytes.size() > 4 &&
           (frame.bytes[4] == 0x05 || frame.bytes[4] == 0x06);
}

TEST_P(MistypedFrequency, ShowsItsMessageAndSendsNothing) {
    const std::string trace = dir_.file("trace");
    operate({"--trace", trace});
    Program& p = program();
    const size_t before = read_trace(trace).size();
    ASSERT_TRUE(type_frequency(p, GetParam().typed)) << p.screen();
    const std::string message = GetParam().message;
    ASSERT_TRUE(p.wait_for_text(5, 14, message)) << p.screen();
    EXPECT_EQ(p.foreground(5, 14), RED);
    // The line stays open for another try, from its start.
    EXPECT_TRUE(p.wait_for_text(8, 13, "_ ")) << p.screen();

    // Some polls later, nothing but polls has gone out.
    std::vector<TraceFrame> frames;
    EXPECT_TRUE(p.wait_until([&] {
        frames = read_trace(trace);
        return frames.size() >= before + 16;
    }));
    for (size_t i = before; i < frames.size(); ++i)
        EXPECT_FALSE(sets_frequency_or_mode(frames[i])) << frames[i].hex;
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 146\\.520000 MHz NFM\n"))
        << sim().last_status();

    // Esc abandons the entry: the message goes and the receiver's frequency comes back.
    p.send("\x1b");
    EXPECT_TRUE(p.wait_for_text(5, 14, std::string(24, ' '))) << p.screen();
    EXPECT_TRUE(p.wait_for_text(8, 13, " 146.5200 MHz")) << p.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, MistypedFrequency,
    ::testing::Values(Mistake{"below_the_range", "24.995", "Frequency out of range"},
                      Mistake{"in_the_cellular_band", "869", "Frequency out of range"},
                      Mistake{"off_the_raster", "146.5225", "Invalid multiple"},
                      Mistake{"nothing", "", "You must enter something"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HotKey {
    const char* name;
    const char* key;
    const char* receiver; // in the simulator's status report once the key has acted
    Shown shown;
};

void PrintTo(const HotKey& key, std::ostream* out) {
    *out << key.key;
}

class HotKeys : public Operating, public ::testing::WithParamInterface<HotKey> {};

TEST_P(HotKeys, SwitchTheReceiverAndTheScreenFollows) {
    operate();
    Program& p = program();
    p.send(GetParam().key);
    EXPECT_TRUE(wait_for_status(p, sim(), GetParam().receiver)) << sim().last_status();
    EXPECT_TRUE(shows_all(p, {GetParam().shown})) << p.screen();
}

// Letters act in either case.
INSTANTIATE_TEST_SUITE_P(
    Keys, HotKeys,
    ::testing::Values(
        HotKey{"tape_relay", "T", "tape relay: on", {32, 19, "On ", WHITE}},
        HotKey{"speaker", "s", "speaker: off", {65, 13, "Muted", WHITE}},
        HotKey{"am", "A", "frequency: 146\\.520000 MHz AM\n", {29, 13, "   AM    ", WHITE}},
        HotKey{"wide_fm", "w", "frequency: 146\\.520000 MHz WFM\n", {29, 13, "Wide FM", WHITE}},
        HotKey{"ltr_decoder", "/", "decoder: LTR", {48, 18, "LTR", LIGHT_GREEN}},
        HotKey{"emulation", "M", "identity: 418 ", {15, 24, "ZR418", WHITE}},
        HotKey{"store_and_scan", "O", "scan: on.*stored: 1", {43, 24, "On ", WHITE}}),
    [](const auto& info) { return std::string(info.param.name); });

// The receiver's acknowledgement of the switch is taken as one: the program asks for the new
// identity at once, before any other query, as the simulator heard it.
TEST_F(Operating, TheAcknowledgedSwitchIsFollowedByTheIdentityQuery) {
    const std::string heard_trace = dir_.file("sim-trace");
    operate({"--trace", heard_trace});
    Program& p = program();
    p.send("M");
    EXPECT_TRUE(p.wait_for_text(15, 24, "ZR418")) << p.screen();
    const std::string switch_frame = "FE FE 80 E0 7F D2 54 4C 56 32 31 01 FD";
    std::vector<std::string> heard;
    const auto after_switch = [&] {
        heard.clear();
        for (const TraceFrame& frame : read_trace(heard_trace))
            if (frame.from_program && !frame.bytes.empty()) heard.push_back(frame.hex);
        const auto at = std::find(heard.begin(), heard.end(), switch_frame);
        return at != heard.end() && at + 1 != heard.end();
    };
    ASSERT_TRUE(p.wait_until(after_switch)) << file_text(heard_trace);
    const auto at = std::find(heard.begin(), heard.end(), switch_frame);
    EXPECT_EQ(*(at + 1), "FE FE 80 E0 7F 09 FD") << file_text(heard_trace);
}

// The speaker and tape relay keys both ways: pressed again once the program has read the
// receiver's status, each undoes what it did.
TEST_F(Operating, SpeakerAndTapeRelayKeysGoBackAgain) {
    const std::string heard_trace = dir_.file("sim-trace");
    operate({"--trace", heard_trace});
    Program& p = program();
    // The program sent `command`, got a status reply after it and has sent a frame since.
    const auto status_read_after = [&](const std::string& command) {
        bool sent = false, answered = false;
        for (const TraceFrame& frame : read_trace(heard_trace)) {
            if (frame.bytes.empty()) continue;
            if (frame.from_program && frame.hex == command) {
                sent = true;
                answered = false;
            } else if (sent && !frame.from_program &&
                       frame.hex.rfind("FE FE E0 80 7F 05 ", 0) == 0) {
                answered = true;
            } else if (answered && frame.from_program) {
                return true;
            }
        }
        return false;
    };
    const struct {
        const char* key;
        const char* command;  // the frame the key sends
        const char* receiver; // in the simulator's status report once the key has acted
    } steps[] = {
        {"s", "FE FE 80 E0 7F 0B FD", "speaker: off"},
        {"s", "FE FE 80 E0 7F 0A FD", "speaker: on"},
        {"T", "FE FE 80 E0 7F 03 FD", "tape relay: on"},
        {"T", "FE FE 80 E0 7F 04 FD", "tape relay: off"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        p.send(step.key);
        ASSERT_TRUE(wait_for_status(p, sim(), step.receiver)) << sim().last_status();
        ASSERT_TRUE(p.wait_until([&] { return status_read_after(step.command); }))
            << file_text(heard_trace);
    }
}

TEST_F(Operating, RemoteControlStepsTheChosenLevel) {
    operate();
    Program& p = program();
    // Remote control starts from the levels the knobs left.
    p.send("R");
    EXPECT_TRUE(wait_for_status(p, sim(), "volume: 35, squelch: 25 \\(remote;"))
        << sim().last_status();
    EXPECT_TRUE(p.wait_for_text(30, 16, "Remote")) << p.screen();
    EXPECT_TRUE(p.wait_for_text(27, 17, "↑")) << p.screen();
    EXPECT_EQ(p.text(38, 17, 1), " ");

    p.send("\x1bOA"); // Up, as the terminal in application mode sends it
    EXPECT_TRUE(wait_for_status(p, sim(), "volume: 36, squelch: 25 ")) << sim().last_status();
    EXPECT_TRUE(p.wait_for_text(26, 16, "36")) << p.screen();

    // Right selects the squelch: the arrow moves and Down lowers the squelch.
    p.send("\x1bOC");
    EXPECT_TRUE(p.wait_for_text(38, 17, "↑")) << p.screen();
    // The rest of a screen update may still be on its way: wait for it rather than race it.
    EXPECT_TRUE(p.wait_until([&] { return p.text(27, 17, 1) == " "; })) << p.screen();
    p.send("\x1bOB");
    EXPECT_TRUE(wait_for_status(p, sim(), "volume: 36, squelch: 24 ")) << sim().last_status();
    EXPECT_TRUE(p.wait_for_text(37, 16, "24")) << p.screen();

    // Back under local control the knobs apply again and the arrow goes.
    p.send("L");
    EXPECT_TRUE(wait_for_status(p, sim(), "volume: 35, squelch: 25 \\(local;"))
        << sim().last_status();
    EXPECT_TRUE(p.wait_for_text(26, 16, "35  Local  25")) << p.screen();
    // The arrow's row may reach the terminal after the levels' row.
    EXPECT_TRUE(p.wait_for_text(27, 17, std::string(12, ' '))) << p.screen();
}

TEST_F(Operating, DtmfDigitsStandOnTheirLineWithASpaceBetweenBursts) {
    start({});
    // Queued before the program starts, the digits arrive within 2 s of the operating screen,
    // so the line starts with them and not with a space.
    ASSERT_TRUE(sim().command("squelch open"));
    ASSERT_TRUE(sim().command("dtmf 123"));
    ASSERT_NO_FATAL_FAILURE(operate_on(sim().device()));
    Program& p = program();
    EXPECT_TRUE(p.wait_for_text(9, 22, "123 ")) << p.screen();
    EXPECT_TRUE(wait_for_status(p, sim(), "dtmf waiting: 0\n")) << sim().last_status();

    p.settle(2.5); // a pause longer than 2 s between bursts
    ASSERT_TRUE(sim().command("dtmf 4#"));
    EXPECT_TRUE(p.wait_for_text(9, 22, "123 4# ")) << p.screen();

    p.send("D");
    EXPECT_TRUE(p.wait_for_text(9, 22, std::string(70, ' '))) << p.screen();
    EXPECT_EQ(p.text(3, 22, 5), "DTMF:");
}

TEST_F(Operating, ReceiverStartedAgainUnderItsPathIsFoundAgain) {
    const std::string link = dir_.file("receiver");
    start({"--link", link});
    ASSERT_NO_FATAL_FAILURE(operate_on(link));
    Program& p = program();

    EXPECT_EQ(sim().stop(), 0);
    EXPECT_TRUE(p.wait_for_text(24, 12, "Unable to Communicate With Telvyra")) << p.screen();
    EXPECT_EQ(p.text(13, 5, 16), std::string(16, ' ')) << "the legend is blanked";

    // Another receiver under the same path, tuned elsewhere: its values are the ones shown.
    start({"--link", link, "--frequency", "446.0"});
    const std::vector<Shown> expected = {
        {13, 5, "Change Frequency", LIGHT_MAGENTA},
        {8, 13, " 446.0000 MHz", WHITE},
        {15, 24, "Telvyra", WHITE},
    };
    EXPECT_TRUE(shows_all(p, expected)) << p.screen();
    EXPECT_EQ(p.row_text(12).find("Unable to Communicate"), std::string::npos);
}

} // namespace
