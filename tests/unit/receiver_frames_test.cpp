// Every receiver command: the bytes it sends, the reply that completes it, the state it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "receiver/audio.h"
#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver/modes.h"
#include "receiver/tape.h"
#include "receiver/tones.h"
#include "receiver_fixture.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// One command from end to end. The replies are scripted, the operation runs, and then the result,
// the frames and the picture are compared in that order.
struct FrameCase {
    const char* name;
    std::function<CommandResult(Receiver&)> operation;
    // Used one per frame, in the order they are sent. A row without replies belongs to a command
    // that must not send at all.
    std::vector<Bytes> replies;
    // Whole frames as spaced hex, in the order sent. An empty list is a check too: nothing may go
    // out.
    std::vector<std::string> frames;
    CommandResult result;
    // Runs after the operation; empty: no state to check.
    std::function<void(const ReceiverPicture&)> check_state;
    // The mode the receiver is taken to be in before the command. It decides which way the switch
    // goes and how long a status reply must be. Rows that leave it out start as native.
    Identity device_before = Identity::native;
};

// Names the row in a failure message, in place of the raw members.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

// The switch guard as the receiver wants it, "TLV21".
std::string guard_hex() {
    // Stands between the D2 command and the byte for the wanted mode, 01 for emulation and 00 for
    // native.
    return "54 4C 56 32 31";
}

// Commands go to 80 from E0, and replies carry the two addresses the other way round. The 7F marks
// the commands that the standard ones below do without.
std::string vendor(const std::string& body) {
    return "FE FE 80 E0 7F " + body + " FD";
}
// Without the 7F byte, the command number follows the addresses directly, as in 03 for the
// frequency query.
std::string standard(const std::string& body) {
    return "FE FE 80 E0 " + body + " FD";
}

// Takes the actual text first and compares characters, not pointers.
void expect_text(const char* actual, const char* wanted) {
    EXPECT_STREQ(actual, wanted);
}

// Numbers travel as BCD pairs: volume 7 goes out as 07 and 99 as 99, not as 63 hex. A frequency is
// ten digits sent lowest pair first, so 1,300,000,000 Hz becomes 00 00 00 00 13. Values outside 0
// to 99 are invalid and send nothing. For the switch, the identity reply decides, not the mode
// asked for: 34 31 38 spells 418 and gives emulation, 54 4C 56 spells TLV and gives native, and an
// unknown name leaves the identity as it was while the result is still valid.
const FrameCase kCases[] = {
    // Frequency, mode, status, signal, memory
    {"WriteFrequency",
     [](Receiver& rx) { return write_frequency(rx, 146'520'000); },
     {ack()},
     {standard("05 00 00 52 46 01")},
     CommandResult::acknowledged,
     nullptr},
    {"WriteFrequencyTopOfRange",
     [](Receiver& rx) { return write_frequency(rx, 1'300'000'000); },
     {ack()},
     {standard("05 00 00 00 00 13")},
     CommandResult::acknowledged,
     nullptr},
    {"ReadFrequency",
     [](Receiver& rx) { return read_frequency(rx); },
     {reply("03 00 00 52 46 01")},
     {standard("03")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) {
         // Read from the last byte back, 01 46 52 00 00 is 146,520,000 Hz. The text stops at 100
         // Hz, so the last two digits are only in the number; a reply with 25 01 in its low bytes
         // gives 146,520,125.
         EXPECT_EQ(pic.frequency_hz, 146'520'000u);
         expect_text(pic.frequency_text, " 146.5200 MHz");
     }},
    {"ReadFrequencyKeepsTheHertzDigits",
     [](Receiver& rx) { return read_frequency(rx); },
     {reply("03 25 01 52 46 01")},
     {standard("03")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { EXPECT_EQ(pic.frequency_hz, 146'520'125u); }},
    {"ReadMemoryZeroEmpty",
     [](Receiver& rx) { return read_memory(rx, 0); },
     {reply("7F 19 00 00 00 00 00 00 00 00")},
     {vendor("19 00")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) {
         // An empty channel is a valid reply. Its text is still built, with only the first two
         // zeros blanked.
         EXPECT_EQ(pic.frequency_hz, 0u);
         expect_text(pic.frequency_text, "  00.0000 MHz");
     }},
    {"ReadMemoryChannel42",
     [](Receiver& rx) { return read_memory(rx, 42); },
     {reply("7F 19 00 50 12 62 01 11 22 33")},
     {vendor("19 42")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) {
         // The frequency is 00 50 12 62 01 read backwards, 01 62 12 50 00. The 11 22 33 after it
         // must not leak into the value. The channel goes out as the digit pair 42, not as 2A hex.
         EXPECT_EQ(pic.frequency_hz, 162'125'000u);
         expect_text(pic.frequency_text, " 162.1250 MHz");
     }},
    {"ReadModeAM",
     [](Receiver& rx) { return read_mode(rx); },
     {reply("04 02")},
     {standard("04")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { EXPECT_EQ(pic.modulation, Modulation::am); }},
    {"ReadModeNarrowFM",
     [](Receiver& rx) { return read_mode(rx); },
     {reply("04 05")},
     {standard("04")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { EXPECT_EQ(pic.modulation, Modulation::narrow_fm); }},
    {"ReadModeWideFM",
     [](Receiver& rx) { return read_mode(rx); },
     {reply("04 06")},
     {standard("04")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { EXPECT_EQ(pic.modulation, Modulation::wide_fm); }},
    {"ReadStatusNative",
     [](Receiver& rx) { return read_status(rx); },
     {reply("7F 05 10 02 07 01")},
     {vendor("05")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) {
         // The native reply has four status bytes, the last of which is missing in emulation. The
         // decoder is therefore checked only here, while the emulation row looks at the squelch
         // alone.
         EXPECT_TRUE(pic.squelch_status);
         EXPECT_TRUE(pic.speaker_control);
         EXPECT_EQ(pic.decoder, DataDecoder::ltr);
     }},
    {"ReadStatusEmulation",
     [](Receiver& rx) { return read_status(rx); },
     {reply("7F 05 10 02 07")},
     {vendor("05")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { EXPECT_TRUE(pic.squelch_status); },
     Identity::emulation},
    {"ReadSignalStrength",
     [](Receiver& rx) { return read_signal_strength(rx); },
     {reply("15 02 00 95")},
     {standard("15 02")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { expect_text(pic.signal_strength, "95"); }},
    {"CheckCellularSendsNothing",
     [](Receiver& rx) { return check_cellular(rx); },
     {},
     {},
     CommandResult::invalid,
     nullptr},
    // Audio and relay
    {"EnableSpeaker",
     [](Receiver& rx) { return enable_speaker_audio(rx); },
     {ack()},
     {vendor("0A")},
     CommandResult::acknowledged,
     nullptr},
    {"DisableSpeaker",
     [](Receiver& rx) { return disable_speaker_audio(rx); },
     {ack()},
     {vendor("0B")},
     CommandResult::acknowledged,
     nullptr},
    {"EnableRemote",
     [](Receiver& rx) { return enable_remote_volume_squelch(rx); },
     {ack()},
     {vendor("13 01")},
     CommandResult::acknowledged,
     nullptr},
    {"EnableLocal",
     [](Receiver& rx) { return enable_local_volume_squelch(rx); },
     {ack()},
     {vendor("13 00")},
     CommandResult::acknowledged,
     nullptr},
    {"WriteVolume99",
     [](Receiver& rx) { return write_volume(rx, 99); },
     {ack()},
     {vendor("15 99")},
     CommandResult::acknowledged,
     nullptr},
    {"WriteVolume0",
     [](Receiver& rx) { return write_volume(rx, 0); },
     {ack()},
     {vendor("15 00")},
     CommandResult::acknowledged,
     nullptr},
    {"WriteVolume7",
     [](Receiver& rx) { return write_volume(rx, 7); },
     {ack()},
     {vendor("15 07")},
     CommandResult::acknowledged,
     nullptr},
    {"WriteVolume100Refused",
     [](Receiver& rx) { return write_volume(rx, 100); },
     {},
     {},
     CommandResult::invalid,
     nullptr},
    {"WriteVolumeMinus1Refused",
     [](Receiver& rx) { return write_volume(rx, -1); },
     {},
     {},
     CommandResult::invalid,
     nullptr},
    {"WriteSquelch42",
     [](Receiver& rx) { return write_squelch(rx, 42); },
     {ack()},
     {vendor("17 42")},
     CommandResult::acknowledged,
     nullptr},
    {"WriteSquelch100Refused",
     [](Receiver& rx) { return write_squelch(rx, 100); },
     {},
     {},
     CommandResult::invalid,
     nullptr},
    {"ReadVolume",
     [](Receiver& rx) { return read_volume_setting(rx); },
     {reply("7F 14 35")},
     {vendor("14")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { expect_text(pic.volume_setting, "35"); }},
    {"ReadSquelch",
     [](Receiver& rx) { return read_squelch_setting(rx); },
     {reply("7F 16 07")},
     {vendor("16")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { expect_text(pic.squelch_setting, "07"); }},
    {"EnableTape",
     [](Receiver& rx) { return enable_tape_recorder(rx); },
     {ack()},
     {vendor("03")},
     CommandResult::acknowledged,
     nullptr},
    {"DisableTape",
     [](Receiver& rx) { return disable_tape_recorder(rx); },
     {ack()},
     {vendor("04")},
     CommandResult::acknowledged,
     nullptr},
    // Modulation, decoder, scan, store
    {"EnableAM",
     [](Receiver& rx) { return enable_am_mode(rx); },
     {ack()},
     {standard("06 02")},
     CommandResult::acknowledged,
     nullptr},
    {"EnableNFM",
     [](Receiver& rx) { return enable_nfm_mode(rx); },
     {ack()},
     {standard("06 05")},
     CommandResult::acknowledged,
     nullptr},
    {"EnableWFM",
     [](Receiver& rx) { return enable_wfm_mode(rx); },
     {ack()},
     {standard("06 06")},
     CommandResult::acknowledged,
     nullptr},
    {"EnableDCS",
     [](Receiver& rx) { return enable_dcs_mode(rx); },
     {ack()},
     {vendor("11 00")},
     CommandResult::acknowledged,
     nullptr},
    {"EnableLTR",
     [](Receiver& rx) { return enable_ltr_mode(rx); },
     {ack()},
     {vendor("11 01")},
     CommandResult::acknowledged,
     nullptr},
    {"EnableScan",
     [](Receiver& rx) { return enable_scan_mode(rx); },
     {ack()},
     {vendor("18 01")},
     CommandResult::acknowledged,
     nullptr},
    {"DisableScan",
     [](Receiver& rx) { return disable_scan_mode(rx); },
     {ack()},
     {vendor("18 00")},
     CommandResult::acknowledged,
     nullptr},
    {"Store",
     [](Receiver& rx) { return store_operating_parameters(rx); },
     {ack()},
     {vendor("D3")},
     CommandResult::acknowledged,
     nullptr},
    // The emulation switch, then the identity query of the new mode
    {"SwitchToEmulation",
     [](Receiver& rx) { return switch_telvyra_mode(rx); },
     {ack(), reply("7F 09 34 31 38 01 00")},
     {vendor("D2 " + guard_hex() + " 01"), vendor("09")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { EXPECT_EQ(pic.identity, Identity::emulation); }},
    {"SwitchToNative",
     [](Receiver& rx) { return switch_telvyra_mode(rx); },
     {ack(), reply("7F 09 54 4C 56 02 10")},
     {vendor("D2 " + guard_hex() + " 00"), vendor("09")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { EXPECT_EQ(pic.identity, Identity::native); },
     Identity::emulation},
    {"SwitchUnknownIdentityKeepsDevice",
     [](Receiver& rx) { return switch_telvyra_mode(rx); },
     {ack(), reply("7F 09 41 42 43 01 00")},
     {vendor("D2 " + guard_hex() + " 01"), vendor("09")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { EXPECT_EQ(pic.identity, Identity::native); }},
    {"SwitchOtherReplyIsInvalid",
     [](Receiver& rx) { return switch_telvyra_mode(rx); },
     {hex("FE FE E0 80 7F FD")},
     {vendor("D2 " + guard_hex() + " 01")},
     CommandResult::invalid,
     [](const ReceiverPicture& pic) { EXPECT_EQ(pic.identity, Identity::native); }},
    // Tone and data decoders
    {"ReadCTCSS",
     [](Receiver& rx) { return read_ctcss(rx); },
     {reply("7F 06 06 70")},
     {vendor("06")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { expect_text(pic.ctcss, "67.0"); }},
    {"ReadDCS",
     [](Receiver& rx) { return read_dcs(rx); },
     {reply("7F 07 00 23")},
     {vendor("07")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { expect_text(pic.dcs, "023"); }},
    {"ReadDTMFDigit",
     [](Receiver& rx) { return read_dtmf_digit(rx); },
     {reply("7F 08 13")},
     {vendor("08")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) { EXPECT_EQ(pic.dtmf_digit, 'D'); }},
    {"ReadLTR",
     [](Receiver& rx) { return read_ltr_data(rx); },
     {reply("7F 12 01 05 05 01 23 12")},
     {vendor("12")},
     CommandResult::valid,
     [](const ReceiverPicture& pic) {
         // The data 01 05 05 01 23 12 fills the fields from left to right. The id takes two bytes,
         // 01 and 23, and drops the leading zero to give 123, while the repeater numbers keep
         // theirs.
         expect_text(pic.ltr_area, "1");
         expect_text(pic.ltr_goto, "05");
         expect_text(pic.ltr_home, "05");
         expect_text(pic.ltr_id, "123");
         expect_text(pic.ltr_free, "12");
     }},
};

// One fixture for every row, so each command starts with its own receiver state and no row depends
// on another.
class ReceiverFrames : public RigParamTest<FrameCase> {
  protected:
    // Fills the picture with known wrong values, so a state check passes only if the command
    // itself wrote the field.
    void SetUp() override { scramble_receiver_state(pic()); }
};

TEST_P(ReceiverFrames, SendsItsFrameAndTakesTheReply) {
    const FrameCase& c = GetParam();
    ScriptedPeer peer{line()};
    // Queued before the operation starts, because it sends and waits for its replies within the
    // one call.
    for (const Bytes& r : c.replies)
        peer.then(r);
    // Set after the scrambling in SetUp and before the operation, so the command sees the row's
    // value.
    pic().identity = c.device_before;
    EXPECT_EQ(c.operation(rx()), c.result);
    // Compares the full list, so a missing, extra, reordered or altered frame fails. This also
    // shows that the switch sends its identity query only after an acknowledgement: the row with
    // another reply expects one frame.
    EXPECT_EQ(peer.frames_hex(), c.frames);
    // Rows with nullptr make an empty function, and calling that would throw.
    if (c.check_state) c.check_state(pic());
}

// The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryCommand, ReceiverFrames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
