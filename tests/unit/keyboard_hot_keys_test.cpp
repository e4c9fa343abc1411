// The hot keys: the frames each sends in each state, what it draws, and where a lost link stops it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/clock.h"
#include "platform_doubles.h"
#include "receiver/identity.h"
#include "receiver/tones.h"
#include "rig_test.h"
#include "screen_checks.h"
#include "scripted_peer.h"
#include "terminal/console.h"
#include "terminal/screen_model.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

constexpr uint16_t UP = 0x4800, LEFT = 0x4B00, RIGHT = 0x4D00, DOWN = 0x5000;
constexpr uint16_t UP_TEN = 133, DOWN_TEN = 136;
// The value is neither 0 nor 1, so code that took only 1 for scanning would send frames in the
// scan cases and fail them.
constexpr int16_t SCANNING = 64;

const char* const NFM = "FE FE 80 E0 06 05 FD";
const char* const WFM = "FE FE 80 E0 06 06 FD";
const char* const AM = "FE FE 80 E0 06 02 FD";
const char* const TAPE_ON = "FE FE 80 E0 7F 03 FD";
const char* const TAPE_OFF = "FE FE 80 E0 7F 04 FD";
const char* const SPEAKER_ON = "FE FE 80 E0 7F 0A FD";
const char* const SPEAKER_OFF = "FE FE 80 E0 7F 0B FD";
const char* const REMOTE = "FE FE 80 E0 7F 13 01 FD";
const char* const LOCAL = "FE FE 80 E0 7F 13 00 FD";
const char* const DCS_MODE = "FE FE 80 E0 7F 11 00 FD";
const char* const LTR_MODE = "FE FE 80 E0 7F 11 01 FD";
const char* const SCAN_ON = "FE FE 80 E0 7F 18 01 FD";
const char* const SCAN_OFF = "FE FE 80 E0 7F 18 00 FD";
const char* const STORE = "FE FE 80 E0 7F D3 FD";
const char* const TO_EMULATION = "FE FE 80 E0 7F D2 54 4C 56 32 31 01 FD";
const char* const IDENTITY = "FE FE 80 E0 7F 09 FD";

// The level is one byte holding two decimal digits: 96 goes out as hex 96, and 5 as 05.
std::string volume(const char* bcd) {
    return std::string("FE FE 80 E0 7F 15 ") + bcd + " FD";
}
std::string squelch(const char* bcd) {
    return std::string("FE FE 80 E0 7F 17 ") + bcd + " FD";
}

// Each case names only the fields that differ from these defaults. Designated initializers must
// follow the order of declaration, so moving a field here can break cases that name several.
struct State {
    int16_t scan = 0;
    Modulation modulation = Modulation::narrow_fm;
    int16_t tape = 0;
    // 2 counts as on: from here S mutes, and the Unmute case has to start from 0.
    int16_t speaker = 2;
    int16_t remote = 0;
    LevelControl indicator = LevelControl::volume;
    // Switching remote on sends this level and the squelch below back to the receiver, as 50 and
    // 20. The squelch steps start from 20 too, giving 21 and 19.
    int16_t volume = 50; // as the last setting queries left them
    int16_t squelch = 20;
    DataDecoder nrz = DataDecoder::dcs;
    Identity device = Identity::native;
};

struct Drawn {
    int column;
    int row;
    const char* text;
    int color; // -1: whatever was selected
};

// The frames are the full list in sending order, so an empty list means that the key must send
// nothing. The drawn texts are only the places a case looks at; changes elsewhere on the screen go
// unnoticed.
struct HotKeyCase {
    const char* name;
    State state;
    uint16_t key;
    std::vector<std::string> frames;
    std::vector<Drawn> drawn = {};
    std::optional<Modulation> mode_after = {}; // none: unchanged
    std::optional<LevelControl> indicator_after = {};
    KeyOutcome result = KeyOutcome::handled;
};

// Google Test finds this function through the argument's namespace and prints the case's name on a
// failure instead of its bytes.
void PrintTo(const HotKeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Only the identity query, 7F 09 behind FE FE 80 E0, has an answer of its own; the switch to
// emulation depends on it. Other frames are just acknowledged.
Bytes receiver_answer(const Bytes& frame) {
    // The length is tested first, since bytes 4 and 5 exist only in frames of six bytes or more.
    if (frame.size() > 5 && frame[4] == 0x7F && frame[5] == 0x09)
        return reply("7F 09 34 31 38 01 00");
    return ack();
}

class HotKeyTest : public RigTest {
  protected:
    void SetUp() override {
        fill_screen(console(), '#'); // so that drawn blanks show
        console().foreground(15);    // as the display refresh leaves it
        peer.otherwise(receiver_answer);
    }

    // The fields are written directly, without a key or a command, so the peer's list holds only
    // what the key under test causes. The screen and the entry line are not reset here.
    void apply(const State& s) {
        pic().scan_mode = s.scan;
        pic().modulation = s.modulation;
        pic().tape_control = s.tape;
        pic().speaker_control = s.speaker;
        pic().remote_control = s.remote;
        pic().selected_level = s.indicator;
        pic().volume = s.volume;
        pic().squelch = s.squelch;
        pic().decoder = s.nrz;
        pic().identity = s.device;
    }

    // The key goes straight to the hot keys and not through the frequency entry first, so an open
    // entry line does not take it here.
    KeyOutcome press(uint16_t key) {
        keyboard().push(key);
        keys().capture();
        return take_hot_key();
    }

    ScriptedPeer peer{line()};
};

class HotKeyTable : public HotKeyTest, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(HotKeyTable, SendsAndDraws) {
    const HotKeyCase& c = GetParam();
    apply(c.state);
    EXPECT_EQ(press(c.key), c.result);
    EXPECT_EQ(peer.frames_hex(), c.frames);
    for (const Drawn& d : c.drawn) {
        const int length = static_cast<int>(std::strlen(d.text));
        EXPECT_EQ(text_at(console(), d.column, d.row, length), d.text) << d.column << "," << d.row;
        if (d.color >= 0) {
            EXPECT_EQ(cell_foreground(console().cell(d.column, d.row)), d.color) << d.text;
        }
    }
    EXPECT_EQ(console().selected_foreground(), 15);
    // A case that names no new mode demands the old one, so a key that changes the modulation by
    // mistake fails here even when its frames are right.
    EXPECT_EQ(pic().modulation, c.mode_after.value_or(c.state.modulation));
    EXPECT_EQ(pic().selected_level, c.indicator_after.value_or(c.state.indicator));
}

const State SCAN{.scan = SCANNING};
const State REMOTE_ON{.remote = 1};

// A level step that would leave 0 to 99 is dropped, not cut to the limit: ten up from 95 sends
// nothing, ten up from 89 sends 99. Levels move only with remote on. Scanning blocks the
// modulation, decoder, speaker and emulation keys, but not the tape key or O, which ends the scan.
// The entry line is cleared over 13 columns, 8 to 20, so the '#' in column 21 must survive.
// Changing the decoder redraws the old name in color 8 and the new one in 10.
INSTANTIATE_TEST_SUITE_P(
    Keys, HotKeyTable,
    ::testing::Values(
        HotKeyCase{"NarrowFmAlreadySet", {}, 'N', {}},
        HotKeyCase{
            "NarrowFmWhileScanning", {.scan = SCANNING, .modulation = Modulation::am}, 'N', {}},
        HotKeyCase{
            "NarrowFm", {.modulation = Modulation::am}, 'n', {NFM}, {}, Modulation::narrow_fm},
        HotKeyCase{"WideFm", {}, 'w', {WFM}, {}, Modulation::wide_fm},
        HotKeyCase{"Am", {}, 'A', {AM}, {}, Modulation::am},
        HotKeyCase{"AmWhileScanning", SCAN, 'A', {}},
        HotKeyCase{"TapeOffWhileScanning",
                   {.scan = SCANNING, .tape = 1},
                   'T',
                   {TAPE_OFF},
                   {{32, 19, "Off", -1}}},
        HotKeyCase{"TapeOn", {}, 't', {TAPE_ON}, {{32, 19, "On ", -1}}},
        HotKeyCase{"RemoteSendsLevelsBack", {}, 'R', {REMOTE, volume("50"), squelch("20")}},
        HotKeyCase{"RemoteAlreadyOn", REMOTE_ON, 'r', {}},
        HotKeyCase{"Local", REMOTE_ON, 'L', {LOCAL}}, HotKeyCase{"LocalAlreadyOn", {}, 'l', {}},
        HotKeyCase{
            "RightSelectsSquelch", REMOTE_ON, RIGHT, {}, {}, std::nullopt, LevelControl::squelch},
        HotKeyCase{"LeftSelectsVolume",
                   {.remote = 1, .indicator = LevelControl::squelch},
                   LEFT,
                   {},
                   {},
                   std::nullopt,
                   LevelControl::volume},
        HotKeyCase{"RightWithRemoteOff", {}, RIGHT, {}},
        HotKeyCase{"UpFrom95", {.remote = 1, .volume = 95}, UP, {volume("96")}},
        HotKeyCase{"UpTenFrom95", {.remote = 1, .volume = 95}, UP_TEN, {}},
        HotKeyCase{"UpTenFrom89", {.remote = 1, .volume = 89}, UP_TEN, {volume("99")}},
        HotKeyCase{"DownFrom0", {.remote = 1, .volume = 0}, DOWN, {}},
        HotKeyCase{"DownTenFrom0", {.remote = 1, .volume = 0}, DOWN_TEN, {}},
        HotKeyCase{"DownTenFrom15", {.remote = 1, .volume = 15}, DOWN_TEN, {volume("05")}},
        HotKeyCase{
            "UpSquelch", {.remote = 1, .indicator = LevelControl::squelch}, UP, {squelch("21")}},
        HotKeyCase{"DownSquelch",
                   {.remote = 1, .indicator = LevelControl::squelch},
                   DOWN,
                   {squelch("19")}},
        HotKeyCase{"UpWithRemoteOff", {}, UP, {}},
        HotKeyCase{"OpenEntryLine", {}, 'f', {}, {{8, 13, "             ", -1}, {21, 13, "#", -1}}},
        HotKeyCase{"DcsToLtr", {}, '/', {LTR_MODE}, {{48, 15, "DCS", 8}, {48, 18, "LTR", 10}}},
        HotKeyCase{"LtrToDcs",
                   {.nrz = DataDecoder::ltr},
                   '/',
                   {DCS_MODE},
                   {{48, 18, "LTR", 8}, {48, 15, "DCS", 10}, {47, 12, "CTCSS", 10}}},
        HotKeyCase{"DecoderInEmulation", {.device = Identity::emulation}, '/', {}},
        HotKeyCase{"DecoderNeitherDcsNorLtr", {.nrz = static_cast<DataDecoder>(30)}, '/', {}},
        HotKeyCase{"DecoderWhileScanning", SCAN, '/', {}},
        HotKeyCase{"Mute", {}, 'S', {SPEAKER_OFF}, {{65, 13, "Muted", -1}}},
        HotKeyCase{"Unmute", {.speaker = 0}, 's', {SPEAKER_ON}, {{65, 13, " On  ", -1}}},
        HotKeyCase{"SpeakerWhileScanning", SCAN, 'S', {}},
        HotKeyCase{"Emulation", {}, 'm', {TO_EMULATION, IDENTITY}},
        HotKeyCase{"EmulationInLtr", {.nrz = DataDecoder::ltr}, 'M', {}},
        HotKeyCase{"EmulationWhileScanning", SCAN, 'M', {}},
        HotKeyCase{"StopScan", SCAN, 'O', {SCAN_OFF, STORE}, {{43, 24, "Off", 15}}},
        HotKeyCase{"StartScan", {}, 'o', {SCAN_ON, STORE}, {{43, 24, "On", 15}}},
        HotKeyCase{"ScanOnEmulatingReceiver", {.device = Identity::emulation}, 'O', {}},
        HotKeyCase{"CtrlN", {}, 0x310E, {}}, HotKeyCase{"CtrlS", {}, 0x1F13, {}},
        HotKeyCase{"CtrlX", {}, 0x2D18, {}, {}, std::nullopt, std::nullopt, KeyOutcome::exit}),
    [](const auto& info) { return std::string(info.param.name); });

// Scanning comes first, while the line is still closed; once the other press has opened it, a
// refused key could no longer be told from an accepted one.
TEST_F(HotKeyTest, FrequencyKeyOpensTheLineOnlyWhenNotScanning) {
    apply(SCAN);
    press('F');
    EXPECT_FALSE(entry().is_open());
    apply({});
    press('F');
    EXPECT_TRUE(entry().is_open());
}

// The second press starts from the mode the first one left, as no apply() comes between: 0 becomes
// non-zero, then 0 again.
TEST_F(HotKeyTest, ScanKeySetsScanModeBeforeSending) {
    apply({});
    press('O');
    EXPECT_NE(pic().scan_mode, 0);
    press('O');
    EXPECT_EQ(pic().scan_mode, 0);
}

// The new identity comes from the reply to the 7F 09 query in receiver_answer(), so this fails if
// the query is not sent after the switch or its reply is not used.
TEST_F(HotKeyTest, SwitchTakesTheNewIdentity) {
    apply({});
    press('M');
    EXPECT_EQ(pic().identity, Identity::emulation);
}

TEST_F(HotKeyTest, ClearsAFullDtmfLine) {
    apply(SCAN);
    std::memset(pic().dtmf_line.text, '7', DTMF_LINE_MAX);
    // The ending zero stands at index DTMF_LINE_MAX, so the array needs one place more than the
    // digits.
    pic().dtmf_line.text[DTMF_LINE_MAX] = 0;
    pic().dtmf_line.length = DTMF_LINE_MAX;
    EXPECT_EQ(press('d'), KeyOutcome::handled);
    EXPECT_EQ(pic().dtmf_line.length, 0);
    // The loop covers the whole array and does not stop at the first zero, so old digits left
    // behind a cleared first byte are found too.
    for (const char c : pic().dtmf_line.text)
        EXPECT_EQ(c, 0);
    EXPECT_EQ(text_at(console(), 9, 22, 70), std::string(70, ' '));
    // The 70 blanks fill columns 9 to 78; columns 8 and 79 beside them must keep their '#'.
    EXPECT_EQ(text_at(console(), 8, 22, 1) + text_at(console(), 79, 22, 1), "##");
    EXPECT_TRUE(peer.frames().empty());
    pic().dtmf_line.add('5', clock().tick_count());
    EXPECT_STREQ(pic().dtmf_line.text, "5");
}

// The last field gives a place and a length. Its text is not compared; the test only asks that the
// '#' are still there. Cases with nothing to draw name the cell at 1,1.
struct LostLinkCase {
    const char* name;
    State state;
    uint16_t key;
    const char* first_frame;
    Drawn not_drawn;
};

void PrintTo(const LostLinkCase& c, std::ostream* os) {
    *os << c.name;
}

class HotKeyLostLink : public HotKeyTest, public ::testing::WithParamInterface<LostLinkCase> {};

// The receiver acknowledged earlier commands and now stays silent: the key's first command
// is tried until the link counts as failed, and nothing after it is sent or drawn.
TEST_P(HotKeyLostLink, StopsAtTheFirstCommand) {
    const LostLinkCase& c = GetParam();
    apply(c.state);
    // This replaces the answers set in SetUp; an empty answer is silence.
    peer.otherwise([](const Bytes&) { return Bytes{}; });
    link().preset(link().failed_attempts(), AttemptResult::reply);
    EXPECT_EQ(press(c.key), KeyOutcome::link_failed);
    // With no frames at all the loop below would pass without checking anything.
    ASSERT_FALSE(peer.frames().empty());
    // Repeats of the first frame are retries. A second command would show here, such as the volume
    // after REMOTE or STORE after SCAN_OFF.
    for (const std::string& frame : peer.frames_hex())
        EXPECT_EQ(frame, c.first_frame);
    const Drawn& d = c.not_drawn;
    EXPECT_EQ(text_at(console(), d.column, d.row, static_cast<int>(std::strlen(d.text))),
              std::string(std::strlen(d.text), '#'));
    EXPECT_EQ(pic().modulation, c.state.modulation)
        << "a timed-out modulation command sets no mode";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HotKeyLostLink,
    ::testing::Values(LostLinkCase{"Remote", {}, 'R', REMOTE, {1, 1, "#", -1}},
                      LostLinkCase{"StopScan", SCAN, 'O', SCAN_OFF, {43, 24, "Off", -1}},
                      LostLinkCase{"Tape", {}, 'T', TAPE_ON, {32, 19, "On ", -1}},
                      LostLinkCase{"Decoder", {}, '/', LTR_MODE, {48, 15, "DCS", -1}},
                      LostLinkCase{"Modulation", {}, 'W', WFM, {1, 1, "#", -1}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
