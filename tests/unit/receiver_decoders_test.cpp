// The texts the queries build from their payloads, and the DTMF line.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/clock.h"
#include "platform_doubles.h"
#include "receiver/audio.h"
#include "receiver/common.h"
#include "receiver/memory_channels.h"
#include "receiver/tones.h"
#include "receiver_fixture.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// A receiver that gives the same reply to every frame.
class DecoderTest : public RigTest {
  protected:
    // Scrambling gives every test known leftovers, such as 12345 Hz and texts of tildes, so a
    // field the query did not write can be told from one it did. The peer is built here, not in a
    // constructor, because it needs the fixture's line.
    void SetUp() override {
        scramble_receiver_state(pic());
        peer_ = std::make_unique<ScriptedPeer>(line());
    }
    // The lambda holds its own copy of the answer because it is called long after this function
    // returns. A second call replaces the answer for later frames; the body FA makes a refusal.
    void answer_always(const std::string& body) {
        const Bytes answer = reply(body);
        peer_->otherwise([answer](const Bytes&) { return answer; });
    }
    // Counts from the start of the test, not from the last answer_always call, so a second failing
    // query brings 4 up to 8.
    size_t frames_sent() const { return peer_->frames().size(); }

  private:
    std::unique_ptr<ScriptedPeer> peer_;
};

// One query against one constant reply. With bad data the same bytes arrive four times, so the
// expected text is what the last decoding left behind.
struct TextCase {
    const char* name;
    std::function<CommandResult(Receiver&)> operation;
    const char* reply_body;
    CommandResult result;
    size_t frames;
    // Returns a pointer into the picture, not a copy. The unary plus in the rows turns the char
    // array into that pointer.
    std::function<const char*(const ReceiverPicture&)> state; // the text the query writes
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

// Digits become text by adding '0', so a nibble of 10 shows as a colon. Tone, signal and level
// texts are written even when the reply is bad: 7F 14 3A leaves "3:". Frequency texts are written
// only from good data, so the tildes stay. Frequency bytes come lowest pair first: 00 00 52 46 01
// reads as 01 46 52 00 00, or 146.5200 MHz. 95 72 96 94 42 is 4,294,967,295, the largest 32-bit
// value, and one more is refused.
const TextCase kTexts[] = {
    {"Ctcss67", [](Receiver& rx) { return read_ctcss(rx); }, "7F 06 06 70", CommandResult::valid, 1,
     [](const ReceiverPicture& pic) { return +pic.ctcss; }, "67.0"},
    {"Ctcss254", [](Receiver& rx) { return read_ctcss(rx); }, "7F 06 25 41", CommandResult::valid,
     1, [](const ReceiverPicture& pic) { return +pic.ctcss; }, "254.1"},
    {"Ctcss100KeepsItsDigits", [](Receiver& rx) { return read_ctcss(rx); }, "7F 06 10 00",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.ctcss; }, "100.0"},
    {"CtcssTenthsNotChecked", [](Receiver& rx) { return read_ctcss(rx); }, "7F 06 06 7A",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.ctcss; }, "67.:"},
    {"CtcssBadHundreds", [](Receiver& rx) { return read_ctcss(rx); }, "7F 06 A6 70",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.ctcss; }, ":67.0"},
    {"DcsLeadingZeroKept", [](Receiver& rx) { return read_dcs(rx); }, "7F 07 00 23",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.dcs; }, "023"},
    {"DcsHighNibbleIgnored", [](Receiver& rx) { return read_dcs(rx); }, "7F 07 70 23",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.dcs; }, "023"},
    {"DcsBadDigit", [](Receiver& rx) { return read_dcs(rx); }, "7F 07 01 2A",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.dcs; }, "12:"},
    {"Signal95", [](Receiver& rx) { return read_signal_strength(rx); }, "15 02 00 95",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.signal_strength; },
     "95"},
    {"Signal120", [](Receiver& rx) { return read_signal_strength(rx); }, "15 02 01 20",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.signal_strength; },
     "120"},
    {"Signal05", [](Receiver& rx) { return read_signal_strength(rx); }, "15 02 00 05",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.signal_strength; },
     "05"},
    {"SignalHighNibbleIgnored", [](Receiver& rx) { return read_signal_strength(rx); },
     "15 02 F1 99", CommandResult::valid, 1,
     [](const ReceiverPicture& pic) { return +pic.signal_strength; }, "199"},
    {"Signal200Bad", [](Receiver& rx) { return read_signal_strength(rx); }, "15 02 02 00",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.signal_strength; },
     "200"},
    {"SignalBadUnits", [](Receiver& rx) { return read_signal_strength(rx); }, "15 02 00 9A",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.signal_strength; },
     "09:"},
    {"Volume35", [](Receiver& rx) { return read_volume_setting(rx); }, "7F 14 35",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.volume_setting; }, "35"},
    {"VolumeBad", [](Receiver& rx) { return read_volume_setting(rx); }, "7F 14 3A",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.volume_setting; },
     "3:"},
    {"Squelch00", [](Receiver& rx) { return read_squelch_setting(rx); }, "7F 16 00",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.squelch_setting; },
     "00"},
    {"SquelchRefusedKeepsText", [](Receiver& rx) { return read_squelch_setting(rx); }, "FA",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.squelch_setting; },
     "~~~~"},
    {"Frequency146", [](Receiver& rx) { return read_frequency(rx); }, "03 00 00 52 46 01",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.frequency_text; },
     " 146.5200 MHz"},
    {"Frequency46", [](Receiver& rx) { return read_frequency(rx); }, "03 00 00 52 46 00",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.frequency_text; },
     "  46.5200 MHz"},
    {"Frequency1296", [](Receiver& rx) { return read_frequency(rx); }, "03 00 00 00 96 12",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.frequency_text; },
     "1296.0000 MHz"},
    {"FrequencyOnlyTheFirstTwoZerosBlank", [](Receiver& rx) { return read_frequency(rx); },
     "03 00 00 00 05 00", CommandResult::valid, 1,
     [](const ReceiverPicture& pic) { return +pic.frequency_text; }, "  05.0000 MHz"},
    {"FrequencySecondZeroShownAfterADigit", [](Receiver& rx) { return read_frequency(rx); },
     "03 00 00 00 00 01", CommandResult::valid, 1,
     [](const ReceiverPicture& pic) { return +pic.frequency_text; }, " 100.0000 MHz"},
    {"FrequencyBadByte", [](Receiver& rx) { return read_frequency(rx); }, "03 00 00 9A 46 01",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.frequency_text; },
     "~~~~~~~~~~~~~~~~~~~"},
    // A nibble above 9 in a byte below 9A, and one in the 1 Hz / 10 Hz byte, are bad data too.
    {"FrequencyBadNibble", [](Receiver& rx) { return read_frequency(rx); }, "03 00 00 1A 46 01",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.frequency_text; },
     "~~~~~~~~~~~~~~~~~~~"},
    {"FrequencyBadHertzDigit", [](Receiver& rx) { return read_frequency(rx); }, "03 0A 00 52 46 01",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.frequency_text; },
     "~~~~~~~~~~~~~~~~~~~"},
    {"FrequencyTopOf32Bits", [](Receiver& rx) { return read_frequency(rx); }, "03 95 72 96 94 42",
     CommandResult::valid, 1, [](const ReceiverPicture& pic) { return +pic.frequency_text; },
     "4294.9672 MHz"},
    {"FrequencyBeyond32Bits", [](Receiver& rx) { return read_frequency(rx); }, "03 96 72 96 94 42",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.frequency_text; },
     "~~~~~~~~~~~~~~~~~~~"},
    {"FrequencyTopByte81", [](Receiver& rx) { return read_frequency(rx); }, "03 00 00 00 00 81",
     CommandResult::refused, 4, [](const ReceiverPicture& pic) { return +pic.frequency_text; },
     "~~~~~~~~~~~~~~~~~~~"},
    {"MemoryBeyond32Bits", [](Receiver& rx) { return read_memory(rx, 0); },
     "7F 19 00 00 00 00 50 00 00 00", CommandResult::refused, 4,
     [](const ReceiverPicture& pic) { return +pic.frequency_text; }, "~~~~~~~~~~~~~~~~~~~"},
    {"MemoryEmpty", [](Receiver& rx) { return read_memory(rx, 0); },
     "7F 19 00 00 00 00 00 00 00 00", CommandResult::valid, 1,
     [](const ReceiverPicture& pic) { return +pic.frequency_text; }, "  00.0000 MHz"},
    {"MemoryBadDigit", [](Receiver& rx) { return read_memory(rx, 0); },
     "7F 19 00 00 0A 00 00 00 00 00", CommandResult::refused, 4,
     [](const ReceiverPicture& pic) { return +pic.frequency_text; }, "~~~~~~~~~~~~~~~~~~~"},
};

// Takes the parameter through the interface class, since DecoderTest already brings the GoogleTest
// base and a second one would make the class ambiguous.
class DecoderTexts : public DecoderTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DecoderTexts, BuildTheirTexts) {
    const TextCase& c = GetParam();
    // Must come before the operation, which sends its frames and waits for the answers inside the
    // call.
    answer_always(c.reply_body);
    EXPECT_EQ(c.operation(rx()), c.result);
    // One frame for a good reply, four for a refused or bad one, because the same answer comes
    // back each time.
    EXPECT_EQ(frames_sent(), c.frames);
    // Compares the characters, so the text must also end where expected: a leftover tilde after
    // "95" would fail.
    EXPECT_STREQ(c.state(pic()), c.text);
}

INSTANTIATE_TEST_SUITE_P(Payloads, DecoderTexts, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// The numbers beside the texts: the levels the hot keys step, the signal the records sample.
struct NumberCase {
    // Also the test's name, so it has to be unique in its table and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<CommandResult(Receiver&)> operation;
    const char* reply_body;
    std::function<std::optional<int>(const ReceiverPicture&)> state;
    // An empty value means the picture must hold no number at all, which differs from holding 0.
    std::optional<int> number;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

// The accessors share one return type so that plain numbers, optional ones and a flag fit the same
// table column.
std::optional<int> volume_number(const ReceiverPicture& pic) {
    return pic.volume;
}
// Like the volume, the squelch number is always present; before the first good reading it holds
// whatever was there, -1 after scrambling.
std::optional<int> squelch_number(const ReceiverPicture& pic) {
    return pic.squelch;
}
std::optional<int> signal_number(const ReceiverPicture& pic) {
    // The empty case is passed on as empty. Reading through an optional without a value would be
    // undefined.
    if (!pic.signal_dbm) return std::nullopt;
    return *pic.signal_dbm;
}
// The flag becomes 1 or 0. It separates a volume that was really read from one left by a bad
// reply, since 7F 14 3A sets the number to 3 but not the flag.
std::optional<int> volume_read(const ReceiverPicture& pic) {
    return pic.volume_read ? 1 : 0;
}
// The tone is kept in tenths of a hertz, so 67.0 is 670 and 254.1 is 2541.
std::optional<int> tone_tenths(const ReceiverPicture& pic) {
    if (!pic.ctcss_tenths) return std::nullopt;
    return *pic.ctcss_tenths;
}

// A level keeps the digits before the first bad one: 3A gives 3 and A3 gives 0. Signal and tone
// have no number once any digit is bad, even where the tone query itself returns valid, as for 06
// 7A. The signal is negated: 01 20 is -120. 02 00 is refused as out of range and still leaves
// -200, because all its digits are good. A refusal has no data, so the scrambled -1 stays.
const NumberCase kNumbers[] = {
    {"Volume35", [](Receiver& rx) { return read_volume_setting(rx); }, "7F 14 35", volume_number,
     35},
    {"Volume07", [](Receiver& rx) { return read_volume_setting(rx); }, "7F 14 07", volume_number,
     7},
    {"VolumeBadUnitsStandsForItsTens", [](Receiver& rx) { return read_volume_setting(rx); },
     "7F 14 3A", volume_number, 3},
    {"VolumeBadTensStandsForNothing", [](Receiver& rx) { return read_volume_setting(rx); },
     "7F 14 A3", volume_number, 0},
    {"VolumeReadOnAGoodReply", [](Receiver& rx) { return read_volume_setting(rx); }, "7F 14 35",
     volume_read, 1},
    {"VolumeNotReadOnABadOne", [](Receiver& rx) { return read_volume_setting(rx); }, "7F 14 3A",
     volume_read, 0},
    {"Squelch99", [](Receiver& rx) { return read_squelch_setting(rx); }, "7F 16 99", squelch_number,
     99},
    {"SquelchRefusedKeepsItsNumber", [](Receiver& rx) { return read_squelch_setting(rx); }, "FA",
     squelch_number, -1},
    {"Signal95", [](Receiver& rx) { return read_signal_strength(rx); }, "15 02 00 95",
     signal_number, -95},
    {"Signal120", [](Receiver& rx) { return read_signal_strength(rx); }, "15 02 01 20",
     signal_number, -120},
    {"Signal05", [](Receiver& rx) { return read_signal_strength(rx); }, "15 02 00 05",
     signal_number, -5},
    {"Signal200BadButAllDigits", [](Receiver& rx) { return read_signal_strength(rx); },
     "15 02 02 00", signal_number, -200},
    {"SignalBadUnitsIsNone", [](Receiver& rx) { return read_signal_strength(rx); }, "15 02 00 9A",
     signal_number, std::nullopt},
    {"Ctcss67", [](Receiver& rx) { return read_ctcss(rx); }, "7F 06 06 70", tone_tenths, 670},
    {"Ctcss254", [](Receiver& rx) { return read_ctcss(rx); }, "7F 06 25 41", tone_tenths, 2541},
    {"CtcssTenthsNotADigitIsNoNumber", [](Receiver& rx) { return read_ctcss(rx); }, "7F 06 06 7A",
     tone_tenths, std::nullopt},
    {"CtcssBadHundredsIsNoNumber", [](Receiver& rx) { return read_ctcss(rx); }, "7F 06 A6 70",
     tone_tenths, std::nullopt},
    {"SignalRefusedKeepsItsNumber", [](Receiver& rx) { return read_signal_strength(rx); }, "FA",
     signal_number, -1},
};

class DecoderNumbers : public DecoderTest, public ::testing::WithParamInterface<NumberCase> {};

// Checks only the number; the result and the frame count of these replies belong to the text
// table.
TEST_P(DecoderNumbers, StandBesideTheirTexts) {
    const NumberCase& c = GetParam();
    answer_always(c.reply_body);
    // The result is dropped on purpose, as the rows mix valid and refused replies.
    c.operation(rx());
    // Two empty optionals compare equal and an empty one never equals a number, so the rows
    // without a number need no separate branch.
    EXPECT_EQ(c.state(pic()), c.number);
}

INSTANTIATE_TEST_SUITE_P(Payloads, DecoderNumbers, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// The bad digit sits in the lowest byte, the 10 Hz and 1 Hz pair, which the text does not show. It
// must still stop the whole value, leaving the 12345 from scrambling.
TEST_F(DecoderTest, BadFrequencyDataLeavesTheHertzValue) {
    answer_always("03 0A 00 52 46 01");
    EXPECT_EQ(read_frequency(rx()), CommandResult::refused);
    EXPECT_EQ(pic().frequency_hz, 12345u);
}

// An empty channel reads as 0 Hz, so a damaged reply must not be able to produce that 0. With 0
// already in the picture the value cannot tell the two apart, and only the refused result does.
TEST_F(DecoderTest, BadMemoryDataCannotPassForAnEmptyChannel) {
    pic().frequency_hz = 0;
    // The A0 byte has a high nibble of 10; all other digits are 0, so ignoring the bad one would
    // look like an empty channel.
    answer_always("7F 19 00 00 A0 00 00 00 00 00");
    EXPECT_EQ(read_memory(rx(), 0), CommandResult::refused);
    EXPECT_EQ(pic().frequency_hz, 0u);
    // The second round starts from a real frequency, which shows that the value is left alone and
    // not cleared.
    pic().frequency_hz = 146'520'000;
    EXPECT_EQ(read_memory(rx(), 0), CommandResult::refused);
    EXPECT_EQ(pic().frequency_hz, 146'520'000u);
}

// Channels run from 0 to 99. Both neighbours of that range are turned down before anything goes
// out, so no answer needs to be scripted.
TEST_F(DecoderTest, MemoryChannelOutsideItsRangeSendsNothing) {
    EXPECT_EQ(read_memory(rx(), -1), CommandResult::invalid);
    EXPECT_EQ(read_memory(rx(), 100), CommandResult::invalid);
    EXPECT_EQ(frames_sent(), 0u);
}

// The channels view's reads: the channel and the further bytes come back, the picture stays.
TEST_F(DecoderTest, MemoryChannelReadLeavesThePicture) {
    // A full copy of the scrambled picture, taken before the read for the comparison at the end.
    const ReceiverPicture before = pic();
    // Five frequency bytes, lowest pair first, then three further bytes. The reply does not name
    // its channel, so 37 appears nowhere in it.
    answer_always("7F 19 00 00 52 46 01 05 01 7E");
    MemoryContents contents;
    EXPECT_EQ(read_memory_channel(rx(), 37, contents), CommandResult::valid);
    EXPECT_EQ(contents.frequency_hz, 146'520'000u);
    // The further bytes are handed over raw and in order; 7E is not a digit pair and is accepted
    // all the same.
    EXPECT_EQ(contents.data, (std::array<uint8_t, 3>{0x05, 0x01, 0x7E}));
    EXPECT_EQ(frames_sent(), 1u);
    // Compares the whole structure at once, so a field added later is covered without a change
    // here.
    EXPECT_EQ(std::memcmp(&before, &pic(), sizeof before), 0);
}

TEST_F(DecoderTest, MemoryChannelRefusedOrDamagedIsAskedFourTimes) {
    MemoryContents contents;
    // A marker value that neither a refusal nor a damaged reply may overwrite.
    contents.frequency_hz = 7;
    answer_always("FA");
    EXPECT_EQ(read_memory_channel(rx(), 5, contents), CommandResult::refused);
    EXPECT_EQ(frames_sent(), 4u);
    // 5A has a low nibble of 10, so this reply has the right form but bad frequency digits.
    answer_always("7F 19 00 00 5A 46 01 05 01 00");
    EXPECT_EQ(read_memory_channel(rx(), 5, contents), CommandResult::refused);
    EXPECT_EQ(frames_sent(), 8u);
    // Checked after both failures: the caller's contents are filled only by a valid read.
    EXPECT_EQ(contents.frequency_hz, 7u);
    EXPECT_EQ(read_memory_channel(rx(), 100, contents), CommandResult::invalid);
    // Still 8, as channel 100 is out of range and adds no frame.
    EXPECT_EQ(frames_sent(), 8u);
}

// The table behind the channels view: what was read is kept, what failed is asked for again only
// at the next opening, in channel order.
TEST(MemoryChannelTable, KeepsWhatWasReadAndAsksAgainForTheRestAtTheNextOpening) {
    // The test drives the table by hand, with no receiver: ask_for_unread marks the channels,
    // next_pending gives the lowest marked one or -1, and record takes a channel off the list
    // whatever its result.
    MemoryChannels table;
    EXPECT_EQ(table.next_pending(), -1);
    table.ask_for_unread();
    EXPECT_EQ(table.next_pending(), 0);
    MemoryContents contents;
    contents.frequency_hz = 146'520'000;
    table.record(0, CommandResult::valid, contents);
    // A failed read also ends the request, so the next pending channel is 2. The contents passed
    // along do not make channel 1 count as read.
    table.record(1, CommandResult::refused, contents);
    EXPECT_EQ(table.next_pending(), 2);
    EXPECT_EQ(table.state(1), ChannelState::unread);
    for (int channel = 2; channel < MEMORY_CHANNEL_COUNT; ++channel)
        table.record(channel, CommandResult::valid, {});
    EXPECT_EQ(table.next_pending(), -1);
    // Channel 0 and channels 2 to 99 were read, 1 + 98 = 99; only channel 1 is left out.
    EXPECT_EQ(table.read_count(), 99);

    // Marks only channel 1 again, since the channels already read are not asked for twice.
    table.ask_for_unread();
    EXPECT_EQ(table.next_pending(), 1);
    // Drops the open requests without recording a result, so the channel stays unread and can be
    // asked for later.
    table.forget_pending(); // the link failed before its read
    EXPECT_EQ(table.next_pending(), -1);
    EXPECT_EQ(table.state(1), ChannelState::unread);
    EXPECT_EQ(table.contents(0).frequency_hz, 146'520'000u);
}

TEST_F(DecoderTest, LtrTexts) {
    // The data bytes are area, goto, home, two for the id, and free. Area and the first id byte
    // use only their low nibble: F1 gives 1, and F1 23 gives 123.
    answer_always("7F 12 F1 05 05 F1 23 12");
    EXPECT_EQ(read_ltr_data(rx()), CommandResult::valid);
    EXPECT_STREQ(pic().ltr_area, "1");
    EXPECT_STREQ(pic().ltr_goto, "05");
    EXPECT_STREQ(pic().ltr_home, "05");
    EXPECT_STREQ(pic().ltr_id, "123");
    EXPECT_STREQ(pic().ltr_free, "12");
    // An assertion that ends the test here, because the lines below read through the optional.
    ASSERT_TRUE(pic().ltr.has_value());
    EXPECT_EQ(pic().ltr->area, 1);
    EXPECT_EQ(pic().ltr->go_to, 5);
    EXPECT_EQ(pic().ltr->home, 5);
    EXPECT_EQ(pic().ltr->id, 123);
    EXPECT_EQ(pic().ltr->free, 12);
}

// 1B has a low nibble of 11, which shows as a semicolon after adding '0'. The text is written all
// the same, but the numeric group as a whole stays empty.
TEST_F(DecoderTest, LtrBadFreeRepeaterIsAskedAgain) {
    answer_always("7F 12 01 05 05 01 23 1B");
    EXPECT_EQ(read_ltr_data(rx()), CommandResult::refused);
    EXPECT_EQ(frames_sent(), 4u);
    EXPECT_STREQ(pic().ltr_free, "1;");
    EXPECT_FALSE(pic().ltr.has_value());
}

// The code is used twice, in the reply and in the test's name.
struct DigitCase {
    const char* code;
    CommandResult result;
    size_t frames;
    // A tilde means the scrambled digit must remain, as no digit was decoded.
    char digit;
};

class DtmfDigits : public DecoderTest, public ::testing::WithParamInterface<DigitCase> {};

// No digit and an unknown code both leave the digit alone. They differ in result and in frames:
// one for 99, four for 0A or 16.
TEST_P(DtmfDigits, DecodeTheirCode) {
    const DigitCase& c = GetParam();
    answer_always(std::string("7F 08 ") + c.code);
    EXPECT_EQ(read_dtmf_digit(rx()), c.result);
    EXPECT_EQ(frames_sent(), c.frames);
    EXPECT_EQ(pic().dtmf_digit, c.digit);
}

// The code is a BCD pair: 00 to 09 are the digits, 10 to 13 the letters A to D, 14 the star and 15
// the hash. 16 is the first pair past the end, and 0A is not a pair at all.
INSTANTIATE_TEST_SUITE_P(Codes, DtmfDigits,
                         ::testing::Values(DigitCase{"00", CommandResult::valid, 1, '0'},
                                           DigitCase{"09", CommandResult::valid, 1, '9'},
                                           DigitCase{"10", CommandResult::valid, 1, 'A'},
                                           DigitCase{"13", CommandResult::valid, 1, 'D'},
                                           DigitCase{"14", CommandResult::valid, 1, '*'},
                                           DigitCase{"15", CommandResult::valid, 1, '#'},
                                           DigitCase{"99", CommandResult::no_digit, 1, '~'},
                                           DigitCase{"0A", CommandResult::invalid, 4, '~'},
                                           DigitCase{"16", CommandResult::invalid, 4, '~'}),
                         [](const auto& info) { return std::string("Code") + info.param.code; });

TEST(DtmfLine, ScrollsOnceItHolds69Characters) {
    ManualClock clock;
    DtmfLine line;
    // Writes 0 to 9 over and over; the last step is i = 68, so the line ends in 8.
    for (int i = 0; i < 69; ++i)
        line.add(static_cast<char>('0' + i % 10), clock.tick_count());
    // The line is exactly full and nothing has scrolled yet, so the first 0 is still there.
    EXPECT_EQ(line.length, 69);
    EXPECT_EQ(std::strlen(line.text), 69u);
    EXPECT_EQ(line.text[0], '0');

    // Moves the clock so that the tick count of the next addition differs from the earlier ones.
    clock.set_ms(10'000);
    line.add('#', clock.tick_count());
    EXPECT_EQ(line.length, 69);
    EXPECT_EQ(std::strlen(line.text), 69u);
    EXPECT_EQ(line.text[0], '1') << "the oldest digit falls off the left end";
    // The old last digit has moved one place left to make room for the new one.
    EXPECT_EQ(line.text[67], '8');
    EXPECT_EQ(line.text[68], '#');
    // The terminator stays at index 69, so the buffer needs 70 characters.
    EXPECT_EQ(line.text[69], '\0');
    // Ticks, not milliseconds: 10 seconds at about 18.2 ticks a second are 182.
    EXPECT_EQ(line.last_addition, 182) << "the tick count of the latest addition";
}

} // namespace
