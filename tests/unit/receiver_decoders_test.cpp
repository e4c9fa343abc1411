// The texts the queries build from their payloads, and the DTMF line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "link/result_codes.h"
#include "platform/clock.h"
#include "platform_doubles.h"
#include "receiver/audio.h"
#include "receiver/common.h"
#include "receiver/receiver_state.h"
#include "receiver/tones.h"
#include "receiver_fixture.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// A receiver that gives the same reply to every frame.
class DecoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_link();
        scramble_receiver_state();
        peer_ = std::make_unique<ScriptedPeer>();
    }
    void answer_always(const std::string& body) {
        const Bytes answer = reply(body);
        peer_->otherwise([answer](const Bytes&) { return answer; });
    }
    size_t frames_sent() const { return peer_->frames().size(); }

  private:
    std::unique_ptr<ScriptedPeer> peer_;
};

struct TextCase {
    const char* name;
    std::function<int16_t()> operation;
    const char* reply_body;
    int16_t result;
    size_t frames;
    const char* state; // the text the query writes
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

const TextCase kTexts[] = {
    {"Ctcss67", Read_CTCSS, "7F 06 06 70", RESULT_VALID, 1, ctcss, "67.0"},
    {"Ctcss254", Read_CTCSS, "7F 06 25 41", RESULT_VALID, 1, ctcss, "254.1"},
    {"Ctcss100KeepsItsDigits", Read_CTCSS, "7F 06 10 00", RESULT_VALID, 1, ctcss, "100.0"},
    {"CtcssTenthsNotChecked", Read_CTCSS, "7F 06 06 7A", RESULT_VALID, 1, ctcss, "67.:"},
    {"CtcssBadHundreds", Read_CTCSS, "7F 06 A6 70", RESULT_REFUSED, 4, ctcss, ":67.0"},
    {"DcsLeadingZeroKept", Read_DCS, "7F 07 00 23", RESULT_VALID, 1, dcs, "023"},
    {"DcsHighNibbleIgnored", Read_DCS, "7F 07 70 23", RESULT_VALID, 1, dcs, "023"},
    {"DcsBadDigit", Read_DCS, "7F 07 01 2A", RESULT_REFUSED, 4, dcs, "12:"},
    {"Signal95", Read_signal_strength, "15 02 00 95", RESULT_VALID, 1, telvyra::signal, "95"},
    {"Signal120", Read_signal_strength, "15 02 01 20", RESULT_VALID, 1, telvyra::signal, "120"},
    {"Signal05", Read_signal_strength, "15 02 00 05", RESULT_VALID, 1, telvyra::signal, "05"},
    {"SignalHighNibbleIgnored", Read_signal_strength, "15 02 F1 99", RESULT_VALID, 1,
     telvyra::signal, "199"},
    {"Signal200Bad", Read_signal_strength, "15 02 02 00", RESULT_REFUSED, 4, telvyra::signal,
     "200"},
    {"SignalBadUnits", Read_signal_strength, "15 02 00 9A", RESULT_REFUSED, 4, telvyra::signal,
     "09:"},
    {"Volume35", Read_volume_setting, "7F 14 35", RESULT_VALID, 1, volume_setting, "35"},
    {"VolumeBad", Read_volume_setting, "7F 14 3A", RESULT_REFUSED, 4, volume_setting, "3:"},
    {"Squelch00", Read_squelch_setting, "7F 16 00", RESULT_VALID, 1, squelch_setting, "00"},
    {"SquelchRefusedKeepsText", Read_squelch_setting, "FA", RESULT_REFUSED, 4, squelch_setting,
     "~~~~"},
    {"Frequency146", Read_frequency, "03 00 00 52 46 01", RESULT_VALID, 1, frequency,
     " 146.5200 MHz"},
    {"Frequency46", Read_frequency, "03 00 00 52 46 00", RESULT_VALID, 1, frequency,
     "  46.5200 MHz"},
    {"Frequency1296", Read_frequency, "03 00 00 00 96 12", RESULT_VALID, 1, frequency,
     "1296.0000 MHz"},
    {"FrequencyOnlyTheFirstTwoZerosBlank", Read_frequency, "03 00 00 00 05 00", RESULT_VALID, 1,
     frequency, "  05.0000 MHz"},
    {"FrequencySecondZeroShownAfterADigit", Read_frequency, "03 00 00 00 00 01", RESULT_VALID, 1,
     frequency, " 100.0000 MHz"},
    {"FrequencyBadByte", Read_frequency, "03 00 00 9A 46 01", RESULT_REFUSED, 4, frequency,
     "~~~~~~~~~~~~~~~~~~~"},
    // A nibble above 9 in a byte below 9A, and one in the 1 Hz / 10 Hz byte, are bad data too.
    {"FrequencyBadNibble", Read_frequency, "03 00 00 1A 46 01", RESULT_REFUSED, 4, frequency,
     "~~~~~~~~~~~~~~~~~~~"},
    {"FrequencyBadHertzDigit", Read_frequency, "03 0A 00 52 46 01", RESULT_REFUSED, 4, frequency,
     "~~~~~~~~~~~~~~~~~~~"},
    {"MemoryEmpty", [] { return Read_memory(0); }, "7F 19 00 00 00 00 00 00 00 00", RESULT_VALID, 1,
     frequency, "  00.0000 MHz"},
    {"MemoryBadDigit", [] { return Read_memory(0); }, "7F 19 00 00 0A 00 00 00 00 00",
     RESULT_REFUSED, 4, frequency, "~~~~~~~~~~~~~~~~~~~"},
};

class DecoderTexts : public DecoderTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DecoderTexts, BuildTheirTexts) {
    const TextCase& c = GetParam();
    answer_always(c.reply_body);
    EXPECT_EQ(c.operation(), c.result);
    EXPECT_EQ(frames_sent(), c.frames);
    EXPECT_STREQ(c.state, c.text);
}

INSTANTIATE_TEST_SUITE_P(Payloads, DecoderTexts, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecoderTest, BadFrequencyDataLeavesTheHertzValue) {
    answer_always("03 0A 00 52 46 01");
    EXPECT_EQ(Read_frequency(), RESULT_REFUSED);
    EXPECT_EQ(n_frequency, 12345u);
}

TEST_F(DecoderTest, BadMemoryDataCannotPassForAnEmptyChannel) {
    n_frequency = 0;
    answer_always("7F 19 00 00 A0 00 00 00 00 00");
    EXPECT_EQ(Read_memory(0), RESULT_REFUSED);
    EXPECT_EQ(n_frequency, 0u);
    n_frequency = 146'520'000;
    EXPECT_EQ(Read_memory(0), RESULT_REFUSED);
    EXPECT_EQ(n_frequency, 146'520'000u);
}

TEST_F(DecoderTest, MemoryChannelOutsideItsRangeSendsNothing) {
    EXPECT_EQ(Read_memory(-1), RESULT_INVALID);
    EXPECT_EQ(Read_memory(100), RESULT_INVALID);
    EXPECT_EQ(frames_sent(), 0u);
}

TEST_F(DecoderTest, LtrTexts) {
    answer_always("7F 12 F1 05 05 F1 23 12");
    EXPECT_EQ(Read_LTR_data(), RESULT_VALID);
    EXPECT_STREQ(ltr_area, "1");
    EXPECT_STREQ(ltr_goto, "05");
    EXPECT_STREQ(ltr_home, "05");
    EXPECT_STREQ(ltr_id, "123");
    EXPECT_STREQ(ltr_free, "12");
}

TEST_F(DecoderTest, LtrBadFreeRepeaterIsAskedAgain) {
    answer_always("7F 12 01 05 05 01 23 1B");
    EXPECT_EQ(Read_LTR_data(), RESULT_REFUSED);
    EXPECT_EQ(frames_sent(), 4u);
    EXPECT_STREQ(ltr_free, "1;");
}

struct DigitCase {
    const char* code;
    int16_t result;
    size_t frames;
    char digit;
};

class DtmfDigits : public DecoderTest, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(DtmfDigits, DecodeTheirCode) {
    const DigitCase& c = GetParam();
    answer_always(std::string("7F 08 ") + c.code);
    EXPECT_EQ(Read_DTMF_digit(), c.result);
    EXPECT_EQ(frames_sent(), c.frames);
    EXPECT_EQ(dtmf_digit, c.digit);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DtmfDigits,
    ::testing::Values(DigitCase{"00", RESULT_VALID, 1, '0'}, DigitCase{"09", RESULT_VALID, 1, '9'},
                      DigitCase{"10", RESULT_VALID, 1, 'A'}, DigitCase{"13", RESULT_VALID, 1, 'D'},
                      DigitCase{"14", RESULT_VALID, 1, '*'}, DigitCase{"15", RESULT_VALID, 1, '#'},
                      DigitCase{"99", RESULT_NO_DIGIT, 1, '~'},
                      DigitCase{"0A", RESULT_INVALID, 4, '~'},
                      DigitCase{"16", RESULT_INVALID, 4, '~'}),
    [](const auto& info) { return std::string("Code") + info.param.code; });

TEST(DtmfLine, ScrollsOnceItHolds69Characters) {
    std::memset(dtmf_buffer, 0, sizeof dtmf_buffer);
    dtmf_buffer_pointer = 0;
    for (int i = 0; i < 69; ++i) {
        dtmf_digit = static_cast<char>('0' + i % 10);
        dtmf();
    }
    EXPECT_EQ(dtmf_buffer_pointer, 69);
    EXPECT_EQ(std::strlen(dtmf_buffer), 69u);
    EXPECT_EQ(dtmf_buffer[0], '0');

    manual_clock_set_ms(10'000);
    dtmf_digit = '#';
    dtmf();
    EXPECT_EQ(dtmf_buffer_pointer, 69);
    EXPECT_EQ(std::strlen(dtmf_buffer), 69u);
    EXPECT_EQ(dtmf_buffer[0], '1') << "the oldest digit falls off the left end";
    EXPECT_EQ(dtmf_buffer[67], '8');
    EXPECT_EQ(dtmf_buffer[68], '#');
    EXPECT_EQ(dtmf_buffer[69], '\0');
    EXPECT_EQ(last_dtmf_call, tick_count());
    EXPECT_EQ(last_dtmf_call, 182);
}

} // namespace
