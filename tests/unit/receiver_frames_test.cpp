// Every receiver command: the bytes it sends, the reply that completes it, the state it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "link/result_codes.h"
#include "receiver/audio.h"
#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver/modes.h"
#include "receiver/receiver_state.h"
#include "receiver/switch_guard.h"
#include "receiver/tape.h"
#include "receiver/tones.h"
#include "receiver_fixture.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

struct FrameCase {
    const char* name;
    std::function<int16_t()> operation;
    std::vector<Bytes> replies;
    std::vector<std::string> frames;
    int16_t result;
    std::function<void()> check_state; // runs after the operation; empty: no state to check
    int16_t device_before = DEVICE_NATIVE;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

std::string guard_hex() {
    return to_hex(Bytes(SWITCH_GUARD, SWITCH_GUARD + 5));
}

std::string vendor(const std::string& body) {
    return "FE FE 80 E0 7F " + body + " FD";
}
std::string standard(const std::string& body) {
    return "FE FE 80 E0 " + body + " FD";
}

void expect_text(const char* actual, const char* wanted) {
    EXPECT_STREQ(actual, wanted);
}

const FrameCase kCases[] = {
    // Frequency, mode, status, signal, memory
    {"WriteFrequency",
     [] { return Write_frequency(146'520'000); },
     {ack()},
     {standard("05 00 00 52 46 01")},
     RESULT_OK,
     nullptr},
    {"WriteFrequencyTopOfRange",
     [] { return Write_frequency(1'300'000'000); },
     {ack()},
     {standard("05 00 00 00 00 13")},
     RESULT_OK,
     nullptr},
    {"ReadFrequency",
     Read_frequency,
     {reply("03 00 00 52 46 01")},
     {standard("03")},
     RESULT_VALID,
     [] {
         EXPECT_EQ(n_frequency, 146'520'000u);
         expect_text(frequency, " 146.5200 MHz");
     }},
    {"ReadFrequencyKeepsTheHertzDigits",
     Read_frequency,
     {reply("03 25 01 52 46 01")},
     {standard("03")},
     RESULT_VALID,
     [] { EXPECT_EQ(n_frequency, 146'520'125u); }},
    {"ReadMemoryZeroEmpty",
     [] { return Read_memory(0); },
     {reply("7F 19 00 00 00 00 00 00 00 00")},
     {vendor("19 00")},
     RESULT_VALID,
     [] {
         EXPECT_EQ(n_frequency, 0u);
         expect_text(frequency, "  00.0000 MHz");
     }},
    {"ReadMemoryChannel42",
     [] { return Read_memory(42); },
     {reply("7F 19 00 50 12 62 01 11 22 33")},
     {vendor("19 42")},
     RESULT_VALID,
     [] {
         EXPECT_EQ(n_frequency, 162'125'000u);
         expect_text(frequency, " 162.1250 MHz");
     }},
    {"ReadModeAM",
     Read_mode,
     {reply("04 02")},
     {standard("04")},
     RESULT_VALID,
     [] { EXPECT_EQ(mode, MODE_AM); }},
    {"ReadModeNarrowFM",
     Read_mode,
     {reply("04 05")},
     {standard("04")},
     RESULT_VALID,
     [] { EXPECT_EQ(mode, MODE_NARROW_FM); }},
    {"ReadModeWideFM",
     Read_mode,
     {reply("04 06")},
     {standard("04")},
     RESULT_VALID,
     [] { EXPECT_EQ(mode, MODE_WIDE_FM); }},
    {"ReadStatusNative",
     Read_status,
     {reply("7F 05 10 02 07 01")},
     {vendor("05")},
     0,
     [] {
         EXPECT_EQ(squelch_status, 16);
         EXPECT_EQ(speaker_control, 2);
         EXPECT_EQ(nrz_mode, NRZ_LTR);
     }},
    {"ReadStatusEmulation",
     Read_status,
     {reply("7F 05 10 02 07")},
     {vendor("05")},
     0,
     [] { EXPECT_EQ(squelch_status, 16); },
     DEVICE_EMULATION},
    {"ReadSignalStrength",
     Read_signal_strength,
     {reply("15 02 00 95")},
     {standard("15 02")},
     RESULT_VALID,
     [] { expect_text(telvyra::signal, "95"); }},
    {"CheckCellularSendsNothing", Check_cellular, {}, {}, RESULT_INVALID, nullptr},
    // Audio and relay
    {"EnableSpeaker", Enable_speaker_audio, {ack()}, {vendor("0A")}, RESULT_OK, nullptr},
    {"DisableSpeaker", Disable_speaker_audio, {ack()}, {vendor("0B")}, RESULT_OK, nullptr},
    {"EnableRemote", Enable_remote_volume_squelch, {ack()}, {vendor("13 01")}, RESULT_OK, nullptr},
    {"EnableLocal", Enable_local_volume_squelch, {ack()}, {vendor("13 00")}, RESULT_OK, nullptr},
    {"WriteVolume99",
     [] { return Write_volume(99); },
     {ack()},
     {vendor("15 99")},
     RESULT_OK,
     nullptr},
    {"WriteVolume0",
     [] { return Write_volume(0); },
     {ack()},
     {vendor("15 00")},
     RESULT_OK,
     nullptr},
    {"WriteVolume7",
     [] { return Write_volume(7); },
     {ack()},
     {vendor("15 07")},
     RESULT_OK,
     nullptr},
    {"WriteVolume100Refused", [] { return Write_volume(100); }, {}, {}, RESULT_INVALID, nullptr},
    {"WriteVolumeMinus1Refused", [] { return Write_volume(-1); }, {}, {}, RESULT_INVALID, nullptr},
    {"WriteSquelch42",
     [] { return Write_squelch(42); },
     {ack()},
     {vendor("17 42")},
     RESULT_OK,
     nullptr},
    {"WriteSquelch100Refused", [] { return Write_squelch(100); }, {}, {}, RESULT_INVALID, nullptr},
    {"ReadVolume",
     Read_volume_setting,
     {reply("7F 14 35")},
     {vendor("14")},
     RESULT_VALID,
     [] { expect_text(volume_setting, "35"); }},
    {"ReadSquelch",
     Read_squelch_setting,
     {reply("7F 16 07")},
     {vendor("16")},
     RESULT_VALID,
     [] { expect_text(squelch_setting, "07"); }},
    {"EnableTape", Enable_tape_recorder, {ack()}, {vendor("03")}, RESULT_OK, nullptr},
    {"DisableTape", Disable_tape_recorder, {ack()}, {vendor("04")}, RESULT_OK, nullptr},
    // Modulation, decoder, scan, store
    {"EnableAM", Enable_AM_mode, {ack()}, {standard("06 02")}, RESULT_OK, nullptr},
    {"EnableNFM", Enable_NFM_mode, {ack()}, {standard("06 05")}, RESULT_OK, nullptr},
    {"EnableWFM", Enable_WFM_mode, {ack()}, {standard("06 06")}, RESULT_OK, nullptr},
    {"EnableDCS", Enable_DCS_mode, {ack()}, {vendor("11 00")}, RESULT_OK, nullptr},
    {"EnableLTR", Enable_LTR_mode, {ack()}, {vendor("11 01")}, RESULT_OK, nullptr},
    {"EnableScan", Enable_scan_mode, {ack()}, {vendor("18 01")}, RESULT_OK, nullptr},
    {"DisableScan", Disable_scan_mode, {ack()}, {vendor("18 00")}, RESULT_OK, nullptr},
    {"Store", Store_operating_parameters, {ack()}, {vendor("D3")}, RESULT_OK, nullptr},
    // The emulation switch, then the identity query of the new mode
    {"SwitchToEmulation",
     Switch_Telvyra_mode,
     {ack(), reply("7F 09 34 31 38 01 00")},
     {vendor("D2 " + guard_hex() + " 01"), vendor("09")},
     RESULT_VALID,
     [] { EXPECT_EQ(device, DEVICE_EMULATION); }},
    {"SwitchToNative",
     Switch_Telvyra_mode,
     {ack(), reply("7F 09 54 4C 56 02 10")},
     {vendor("D2 " + guard_hex() + " 00"), vendor("09")},
     RESULT_VALID,
     [] { EXPECT_EQ(device, DEVICE_NATIVE); },
     DEVICE_EMULATION},
    {"SwitchUnknownIdentityKeepsDevice",
     Switch_Telvyra_mode,
     {ack(), reply("7F 09 41 42 43 01 00")},
     {vendor("D2 " + guard_hex() + " 01"), vendor("09")},
     RESULT_VALID,
     [] { EXPECT_EQ(device, DEVICE_NATIVE); }},
    {"SwitchOtherReplyIsInvalid",
     Switch_Telvyra_mode,
     {hex("FE FE E0 80 7F FD")},
     {vendor("D2 " + guard_hex() + " 01")},
     RESULT_INVALID,
     [] { EXPECT_EQ(device, DEVICE_NATIVE); }},
    // Tone and data decoders
    {"ReadCTCSS",
     Read_CTCSS,
     {reply("7F 06 06 70")},
     {vendor("06")},
     RESULT_VALID,
     [] { expect_text(ctcss, "67.0"); }},
    {"ReadDCS",
     Read_DCS,
     {reply("7F 07 00 23")},
     {vendor("07")},
     RESULT_VALID,
     [] { expect_text(dcs, "023"); }},
    {"ReadDTMFDigit",
     Read_DTMF_digit,
     {reply("7F 08 13")},
     {vendor("08")},
     RESULT_VALID,
     [] { EXPECT_EQ(dtmf_digit, 'D'); }},
    {"ReadLTR",
     Read_LTR_data,
     {reply("7F 12 01 05 05 01 23 12")},
     {vendor("12")},
     RESULT_VALID,
     [] {
         expect_text(ltr_area, "1");
         expect_text(ltr_goto, "05");
         expect_text(ltr_home, "05");
         expect_text(ltr_id, "123");
         expect_text(ltr_free, "12");
     }},
};

class ReceiverFrames : public ::testing::TestWithParam<FrameCase> {
  protected:
    void SetUp() override {
        reset_link();
        scramble_receiver_state();
    }
};

TEST_P(ReceiverFrames, SendsItsFrameAndTakesTheReply) {
    const FrameCase& c = GetParam();
    ScriptedPeer peer;
    for (const Bytes& r : c.replies)
        peer.then(r);
    device = c.device_before;
    EXPECT_EQ(c.operation(), c.result);
    EXPECT_EQ(peer.frames_hex(), c.frames);
    if (c.check_state) c.check_state();
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, ReceiverFrames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
