// The simulated receiver's answer to every command the program sends, byte for byte.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "model/receiver_model.h"

namespace telvyra::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// FE FE 80 E0 <body> FD, as the program sends it.
Bytes command(std::initializer_list<uint8_t> body) {
    // The body goes in as given, without checks, so the tables can also hold commands that are too
    // short or carry wrong values.
    Bytes frame = {0xFE, 0xFE, 0x80, 0xE0};
    frame.insert(frame.end(), body);
    frame.push_back(0xFD);
    return frame;
}

// FE FE E0 80 <body> FD, as the receiver answers.
Bytes reply(std::initializer_list<uint8_t> body) {
    // The destination is fixed at E0, so an answer to any other sender has to be spelled out by
    // hand.
    Bytes frame = {0xFE, 0xFE, 0xE0, 0x80};
    frame.insert(frame.end(), body);
    frame.push_back(0xFD);
    return frame;
}

// The five bytes the receiver wants before it switches modes: "TLV21".
constexpr uint8_t GUARD[5] = {0x54, 0x4C, 0x56, 0x32, 0x31};

// The tables below copy these two answers while they are being set up at program start. Within one
// source file such constants are built in the order they are written, so both must stay above the
// tables.
const Bytes ACK = reply({0xFB});
const Bytes REFUSED = reply({0xFA});

// The array parameter is really a pointer, so the caller must supply five readable bytes. Target
// 01 selects emulation and 00 goes back.
Bytes switch_command(const uint8_t guard[5], uint8_t target) {
    Bytes frame = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0xD2};
    frame.insert(frame.end(), guard, guard + 5);
    frame.push_back(target);
    frame.push_back(0xFD);
    return frame;
}

class SimModelTest : public ::testing::Test {
  protected:
    Bytes send(const Bytes& frame) {
        // Each frame comes 0.05 s after the last, so the model sees time move forward through a
        // test.
        time_ += 0.05;
        return model_.handle_frame(frame.data(), frame.size(), time_);
    }
    // Tests look at index 6 of the answer, the first status byte. Its bits are 01 remote control,
    // 02 DTMF waiting, 04 DTMF overrun, 10 squelch open, 20 tone decoded and 40 data decoded.
    Bytes status() { return send(command({0x7F, 0x05})); }

    // Must stay above model_, because members are built in the order of declaration and model_ is
    // made from these options.
    ModelOptions options_;
    ReceiverModel model_{options_};
    double time_ = 0;
};

// A fresh receiver: 146.520 MHz narrow FM, local control at volume 35 and squelch 25, speaker on,
// DCS selected, nothing on the air.
struct Exchange {
    const char* name;
    Bytes frame;
    // Empty means that no answer comes at all, which is not the same as REFUSED. A complete frame
    // to this receiver with a bad command is refused; one with broken framing or another address
    // is met with silence.
    Bytes answer;
};

// Frequencies are BCD, two digits a byte, lowest pair first: 00 00 52 46 01 read from the back is
// 01 46 52 00 00, or 146,520,000 Hz. Memory answers use the same order and then give the mode, so
// channel 1 holds 118.1 MHz with mode 02, AM. Channel numbers are BCD too: 11 hex asks for channel
// 11, and A0 is refused. Volume 35 is likewise sent as 35 hex.
const Exchange FRESH_RECEIVER[] = {
    {"identity", command({0x7F, 0x09}), reply({0x7F, 0x09, 'T', 'L', 'V', 0x02, 0x10})},
    {"read frequency", command({0x03}), reply({0x03, 0x00, 0x00, 0x52, 0x46, 0x01})},
    {"read mode", command({0x04}), reply({0x04, 0x05})},
    {"set frequency", command({0x05, 0x00, 0x00, 0x00, 0x18, 0x01}), ACK},
    {"set frequency, nibble above 9", command({0x05, 0x00, 0x0A, 0x00, 0x18, 0x01}), REFUSED},
    {"set frequency, four bytes", command({0x05, 0x00, 0x00, 0x18, 0x01}), REFUSED},
    {"set AM", command({0x06, 0x02}), ACK},
    {"set NFM", command({0x06, 0x05}), ACK},
    {"set WFM", command({0x06, 0x06}), ACK},
    {"set unknown mode", command({0x06, 0x03}), REFUSED},
    {"read level, other than signal", command({0x15, 0x01}), REFUSED},
    {"tape relay on", command({0x7F, 0x03}), ACK},
    {"tape relay off", command({0x7F, 0x04}), ACK},
    {"status", command({0x7F, 0x05}), reply({0x7F, 0x05, 0x00, 0x02, 0x00, 0x00})},
    {"CTCSS, no tone", command({0x7F, 0x06}), reply({0x7F, 0x06, 0x00, 0x00})},
    {"DCS, no code", command({0x7F, 0x07}), reply({0x7F, 0x07, 0x00, 0x00})},
    {"DTMF, none held", command({0x7F, 0x08}), reply({0x7F, 0x08, 0x99})},
    {"speaker on", command({0x7F, 0x0A}), ACK},
    {"speaker off", command({0x7F, 0x0B}), ACK},
    {"DCS decoder", command({0x7F, 0x11, 0x00}), ACK},
    {"LTR decoder", command({0x7F, 0x11, 0x01}), ACK},
    {"unknown decoder", command({0x7F, 0x11, 0x02}), REFUSED},
    {"LTR, nothing decoded", command({0x7F, 0x12}), reply({0x7F, 0x12, 0, 0, 0, 0, 0, 0})},
    {"remote control", command({0x7F, 0x13, 0x01}), ACK},
    {"local control", command({0x7F, 0x13, 0x00}), ACK},
    {"read volume", command({0x7F, 0x14}), reply({0x7F, 0x14, 0x35})},
    {"write volume under local control", command({0x7F, 0x15, 0x40}), REFUSED},
    {"read squelch", command({0x7F, 0x16}), reply({0x7F, 0x16, 0x25})},
    {"write squelch under local control", command({0x7F, 0x17, 0x40}), REFUSED},
    {"scan on", command({0x7F, 0x18, 0x01}), ACK},
    {"scan off", command({0x7F, 0x18, 0x00}), ACK},
    {"memory 0, empty", command({0x7F, 0x19, 0x00}), reply({0x7F, 0x19, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"memory 1, air band AM", command({0x7F, 0x19, 0x01}),
     reply({0x7F, 0x19, 0x00, 0x00, 0x10, 0x18, 0x01, 0x02, 0x01, 0x00})},
    {"memory 11, 2 m NFM", command({0x7F, 0x19, 0x11}),
     reply({0x7F, 0x19, 0x00, 0x00, 0x50, 0x45, 0x01, 0x05, 0x01, 0x00})},
    {"memory, channel not BCD", command({0x7F, 0x19, 0xA0}), REFUSED},
    {"store", command({0x7F, 0xD3}), ACK},
    {"switch, guard missing", command({0x7F, 0xD2, 0x01}), REFUSED},
    {"unknown sub-command", command({0x7F, 0x99}), REFUSED},
    {"query with stray data", command({0x7F, 0x09, 0x00}), REFUSED},
    {"vendor code alone", command({0x7F}), REFUSED},
    {"unknown command code", command({0x1A, 0x05}), REFUSED},
    {"another address", {0xFE, 0xFE, 0x81, 0xE0, 0x03, 0xFD}, {}},
    {"long preamble", {0xFE, 0xFE, 0xFE, 0x80, 0xE0, 0x04, 0xFD}, reply({0x04, 0x05})},
    {"no end byte", {0xFE, 0xFE, 0x80, 0xE0, 0x04}, {}},
    {"too short", {0xFE, 0xFE, 0x80, 0xE0, 0xFD}, {}},
    {"no preamble", {0x80, 0xE0, 0x04, 0xFD}, {}},
};

TEST_F(SimModelTest, AnswersEachCommandOfAFreshReceiver) {
    for (const Exchange& exchange : FRESH_RECEIVER) {
        // A new receiver for each row, so rows can be added or moved without one row's setting
        // showing up in another's answer.
        ReceiverModel fresh(options_);
        EXPECT_EQ(fresh.handle_frame(exchange.frame.data(), exchange.frame.size(), 1.0),
                  exchange.answer)
            << exchange.name;
    }
}

TEST_F(SimModelTest, RepliesToTheSender) {
    // Sent from E2 instead of the usual E0: the answer must go to E2, with the receiver's 80 as
    // its source.
    Bytes frame = {0xFE, 0xFE, 0x80, 0xE2, 0x04, 0xFD};
    EXPECT_EQ(send(frame), (Bytes{0xFE, 0xFE, 0xE2, 0x80, 0x04, 0x05, 0xFD}));
}

// A setting written and read back through the receiver's own queries.
struct WriteAndRead {
    const char* name;
    // Sent in this order before the query; the remote rows need it, since a level is accepted only
    // after remote control is on.
    std::vector<Bytes> writes;
    Bytes query;
    Bytes answer;
};

// The status rows show which bit each setting moves. In the second status byte 01 is the tape
// relay, 02 the speaker and 40 the scanner; the speaker starts on, so the relay gives 03 and
// scanning 42. The third byte becomes 03 once a frequency and a mode have been received, and
// reading it clears it. The fourth is 01 for the LTR decoder. In the "back to the knobs" row the
// remote volume 99 is dropped and the knob's 35 returns.
const WriteAndRead SETTINGS[] = {
    {"frequency",
     {command({0x05, 0x00, 0x50, 0x12, 0x96, 0x12})},
     command({0x03}),
     reply({0x03, 0x00, 0x50, 0x12, 0x96, 0x12})},
    {"mode", {command({0x06, 0x02})}, command({0x04}), reply({0x04, 0x02})},
    {"remote volume",
     {command({0x7F, 0x13, 0x01}), command({0x7F, 0x15, 0x57})},
     command({0x7F, 0x14}),
     reply({0x7F, 0x14, 0x57})},
    {"remote squelch",
     {command({0x7F, 0x13, 0x01}), command({0x7F, 0x17, 0x42})},
     command({0x7F, 0x16}),
     reply({0x7F, 0x16, 0x42})},
    {"back to the knobs",
     {command({0x7F, 0x13, 0x01}), command({0x7F, 0x15, 0x99}), command({0x7F, 0x13, 0x00})},
     command({0x7F, 0x14}),
     reply({0x7F, 0x14, 0x35})},
    {"remote bit",
     {command({0x7F, 0x13, 0x01})},
     command({0x7F, 0x05}),
     reply({0x7F, 0x05, 0x01, 0x02, 0x00, 0x00})},
    {"tape relay bit",
     {command({0x7F, 0x03})},
     command({0x7F, 0x05}),
     reply({0x7F, 0x05, 0x00, 0x03, 0x00, 0x00})},
    {"speaker bit",
     {command({0x7F, 0x0B})},
     command({0x7F, 0x05}),
     reply({0x7F, 0x05, 0x00, 0x00, 0x00, 0x00})},
    {"scan bit",
     {command({0x7F, 0x18, 0x01})},
     command({0x7F, 0x05}),
     reply({0x7F, 0x05, 0x00, 0x42, 0x00, 0x00})},
    {"LTR selection",
     {command({0x7F, 0x11, 0x01})},
     command({0x7F, 0x05}),
     reply({0x7F, 0x05, 0x00, 0x02, 0x00, 0x01})},
    {"frequency and mode received",
     {command({0x05, 0x00, 0x00, 0x52, 0x46, 0x01}), command({0x06, 0x05})},
     command({0x7F, 0x05}),
     reply({0x7F, 0x05, 0x00, 0x02, 0x03, 0x00})},
    {"received flags reported once",
     {command({0x06, 0x05}), command({0x7F, 0x05})},
     command({0x7F, 0x05}),
     reply({0x7F, 0x05, 0x00, 0x02, 0x00, 0x00})},
};

TEST_F(SimModelTest, ReadsBackWhatWasSet) {
    for (const WriteAndRead& setting : SETTINGS) {
        ReceiverModel fresh(options_);
        for (const Bytes& write : setting.writes)
            ASSERT_FALSE(fresh.handle_frame(write.data(), write.size(), 1.0).empty())
                << setting.name;
        EXPECT_EQ(fresh.handle_frame(setting.query.data(), setting.query.size(), 1.0),
                  setting.answer)
            << setting.name;
    }
}

TEST_F(SimModelTest, LocalControlKeepsTheKnobs) {
    model_.set_knobs(60, 10);
    // Under local control the knobs decide, so both writes are refused and the next two reads must
    // still give 60 and 10.
    EXPECT_EQ(send(command({0x7F, 0x15, 0x20})), REFUSED);
    EXPECT_EQ(send(command({0x7F, 0x17, 0x20})), REFUSED);
    EXPECT_EQ(send(command({0x7F, 0x14})), reply({0x7F, 0x14, 0x60}));
    EXPECT_EQ(send(command({0x7F, 0x16})), reply({0x7F, 0x16, 0x10}));
    // Remote control takes over from where the knobs stand.
    ASSERT_EQ(send(command({0x7F, 0x13, 0x01})), ACK);
    EXPECT_EQ(send(command({0x7F, 0x14})), reply({0x7F, 0x14, 0x60}));
    EXPECT_EQ(send(command({0x7F, 0x16})), reply({0x7F, 0x16, 0x10}));
}

TEST_F(SimModelTest, RemoteControlRefusesLevelsThatAreNotBcd) {
    ASSERT_EQ(send(command({0x7F, 0x13, 0x01})), ACK);
    // 3A has a low nibble of 10, which is no decimal digit. The next command leaves its level out
    // altogether.
    EXPECT_EQ(send(command({0x7F, 0x15, 0x3A})), REFUSED);
    EXPECT_EQ(send(command({0x7F, 0x17})), REFUSED);
    // Still 35, the knob's volume that remote control took over, so the refused write changed
    // nothing.
    EXPECT_EQ(send(command({0x7F, 0x14})), reply({0x7F, 0x14, 0x35}));
}

TEST_F(SimModelTest, SwitchesToEmulationOnlyWithTheGuard) {
    for (int wrong = 0; wrong < 5; ++wrong) {
        uint8_t guard[5];
        for (int i = 0; i < 5; ++i)
            guard[i] = GUARD[i];
        // Flips one bit in one byte per pass, which shows that each of the five bytes is compared.
        guard[wrong] ^= 0x01;
        EXPECT_EQ(send(switch_command(guard, 0x01)), REFUSED) << "byte " << wrong;
    }
    // A right guard is not enough: the target must be 00 or 01. The identity query that follows
    // shows that none of the six refused attempts switched the mode.
    EXPECT_EQ(send(switch_command(GUARD, 0x02)), REFUSED);
    EXPECT_EQ(send(command({0x7F, 0x09})), reply({0x7F, 0x09, 'T', 'L', 'V', 0x02, 0x10}));

    EXPECT_EQ(send(switch_command(GUARD, 0x01)), ACK);
    EXPECT_EQ(send(command({0x7F, 0x09})), reply({0x7F, 0x09, '4', '1', '8', 0x01, 0x20}));
    // Going back takes the same guard, and the first identity returns.
    EXPECT_EQ(send(switch_command(GUARD, 0x00)), ACK);
    EXPECT_EQ(send(command({0x7F, 0x09})), reply({0x7F, 0x09, 'T', 'L', 'V', 0x02, 0x10}));
}

TEST_F(SimModelTest, EmulationStatusHasThreeBytesWithoutRemoteAndScan) {
    // The switch goes last, so the first three commands are given in the normal mode. They turn on
    // remote control, scanning and the relay, and the first two must then be missing from the
    // emulation status.
    for (const Bytes& setup : {command({0x7F, 0x13, 0x01}), command({0x7F, 0x18, 0x01}),
                               command({0x7F, 0x03}), switch_command(GUARD, 0x01)})
        ASSERT_EQ(send(setup), ACK);
    model_.queue_dtmf(3);
    model_.force_squelch(Force::on);
    model_.force_ctcss(Force::on, 670);
    // DTMF waiting, squelch open, tone decoded; relay and speaker; nothing received.
    EXPECT_EQ(status(), reply({0x7F, 0x05, 0x32, 0x03, 0x00}));
}

TEST_F(SimModelTest, StartsInEmulationWhenAsked) {
    options_.emulation = true;
    // A receiver takes its starting mode from the options when it is built. The fixture's model_
    // existed before the option was set, so the test makes another.
    ReceiverModel emulating(options_);
    Bytes identity = command({0x7F, 0x09});
    EXPECT_EQ(emulating.handle_frame(identity.data(), identity.size(), 0),
              reply({0x7F, 0x09, '4', '1', '8', 0x01, 0x20}));
}

TEST_F(SimModelTest, SilentAnswersNothingUntilToldOtherwise) {
    model_.set_silent(true);
    // An empty result means no answer at all; even a valid query is not refused.
    EXPECT_TRUE(send(command({0x7F, 0x09})).empty());
    model_.set_silent(false);
    EXPECT_EQ(send(command({0x04})), reply({0x04, 0x05}));
}

TEST_F(SimModelTest, MemoryZeroHoldsTheGivenFrequency) {
    // Without this option channel 0 reads back as all zeros. With it the channel holds 146.52 MHz
    // with mode 05, narrow FM.
    options_.memory0_hz = 146'520'000;
    ReceiverModel programmed(options_);
    Bytes query = command({0x7F, 0x19, 0x00});
    EXPECT_EQ(programmed.handle_frame(query.data(), query.size(), 0),
              reply({0x7F, 0x19, 0x00, 0x00, 0x52, 0x46, 0x01, 0x05, 0x01, 0x00}));
}

TEST_F(SimModelTest, EveryPresetChannelIsAPlausibleFrequency) {
    // Starts at 1 because channel 0 is empty unless the options give it a frequency.
    for (int channel = 1; channel < MEMORY_CHANNELS; ++channel) {
        const MemoryChannel& contents = model_.memory(channel);
        EXPECT_GE(contents.frequency_hz, 25'000'000u) << channel;
        EXPECT_LE(contents.frequency_hz, 1'300'000'000u) << channel;
        // Channels lie on 5 kHz or 12.5 kHz steps; 118.1 MHz, for one, is 23,620 steps of 5 kHz.
        bool on_raster = contents.frequency_hz % 5'000 == 0 || contents.frequency_hz % 12'500 == 0;
        EXPECT_TRUE(on_raster) << channel;
    }
}

TEST_F(SimModelTest, DtmfDigitsComeOutInOrderThen99) {
    // Queued as plain numbers but sent as BCD, so 13 comes out as 13 hex and not as 0D.
    for (uint8_t code : {0, 9, 10, 13, 14, 15})
        model_.queue_dtmf(code);
    EXPECT_EQ(status()[6] & 0x02, 0x02);
    for (uint8_t expected : {0x00, 0x09, 0x10, 0x13, 0x14, 0x15})
        EXPECT_EQ(send(command({0x7F, 0x08})), reply({0x7F, 0x08, expected}));
    // 99 marks an empty queue and cannot be mistaken for a digit, as the highest code is 15. The
    // waiting bit must have gone out as well.
    EXPECT_EQ(send(command({0x7F, 0x08})), reply({0x7F, 0x08, 0x99}));
    EXPECT_EQ(status()[6] & 0x02, 0x00);
}

TEST_F(SimModelTest, FullDtmfQueueReportsOverrunOnce) {
    // Nothing reads the queue meanwhile, so 40 digits are more than it can hold and the overrun
    // bit is set.
    for (int i = 0; i < 40; ++i)
        model_.queue_dtmf(1);
    EXPECT_EQ(status()[6] & 0x04, 0x04);
    // Reading the status clears the overrun bit, so the second read no longer shows it.
    EXPECT_EQ(status()[6] & 0x04, 0x00);
}

struct Decoded {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*force)(ReceiverModel&);
    Bytes query;
    Bytes answer;
};

// These values are BCD with the high digits first, the other way round from frequencies. A level
// of 120 becomes 01 20, a tone of 254.1 Hz is held as 2541 and sent as 25 41, and DCS 754 becomes
// 07 54. In the LTR answer the id 123 needs three digits and so takes two bytes, 01 23, while the
// other four values take one byte each.
const Decoded DECODERS[] = {
    {"signal -95 dBm", [](ReceiverModel& m) { m.force_signal(95); }, command({0x15, 0x02}),
     reply({0x15, 0x02, 0x00, 0x95})},
    {"signal -120 dBm", [](ReceiverModel& m) { m.force_signal(120); }, command({0x15, 0x02}),
     reply({0x15, 0x02, 0x01, 0x20})},
    {"signal -5 dBm", [](ReceiverModel& m) { m.force_signal(5); }, command({0x15, 0x02}),
     reply({0x15, 0x02, 0x00, 0x05})},
    {"CTCSS 67.0", [](ReceiverModel& m) { m.force_ctcss(Force::on, 670); }, command({0x7F, 0x06}),
     reply({0x7F, 0x06, 0x06, 0x70})},
    {"CTCSS 254.1", [](ReceiverModel& m) { m.force_ctcss(Force::on, 2541); }, command({0x7F, 0x06}),
     reply({0x7F, 0x06, 0x25, 0x41})},
    {"DCS 023", [](ReceiverModel& m) { m.force_dcs(Force::on, 23); }, command({0x7F, 0x07}),
     reply({0x7F, 0x07, 0x00, 0x23})},
    {"DCS 754", [](ReceiverModel& m) { m.force_dcs(Force::on, 754); }, command({0x7F, 0x07}),
     reply({0x7F, 0x07, 0x07, 0x54})},
    {"LTR",
     [](ReceiverModel& m) {
         m.force_ltr(Force::on, {1, 5, 5, 123, 12});
     },
     command({0x7F, 0x12}), reply({0x7F, 0x12, 0x01, 0x05, 0x05, 0x01, 0x23, 0x12})},
};

TEST_F(SimModelTest, ReportsDecodedValuesInBcd) {
    for (const Decoded& decoded : DECODERS) {
        // A fresh receiver, so a value forced by one row cannot linger into the next.
        ReceiverModel fresh(options_);
        decoded.force(fresh);
        EXPECT_EQ(fresh.handle_frame(decoded.query.data(), decoded.query.size(), 1.0),
                  decoded.answer)
            << decoded.name;
    }
}

TEST_F(SimModelTest, DecodersHoldTheirLastResult) {
    model_.force_ctcss(Force::on, 1035);
    model_.force_dcs(Force::on, 754);
    // 60 hex covers two bits, 20 for the tone and 40 for the data.
    EXPECT_EQ(status()[6] & 0x60, 0x60);
    model_.force_ctcss(Force::off);
    model_.force_dcs(Force::off);
    // The bits tell what is being decoded now, while the two queries that follow still give the
    // last values: 103.5 Hz as 10 35, and code 754.
    EXPECT_EQ(status()[6] & 0x60, 0x00);
    EXPECT_EQ(send(command({0x7F, 0x06})), reply({0x7F, 0x06, 0x10, 0x35}));
    EXPECT_EQ(send(command({0x7F, 0x07})), reply({0x7F, 0x07, 0x07, 0x54}));
}

TEST_F(SimModelTest, DataDecodedBitFollowsTheSelectedDecoder) {
    model_.force_dcs(Force::on, 23);
    EXPECT_EQ(status()[6] & 0x40, 0x40);
    ASSERT_EQ(send(command({0x7F, 0x11, 0x01})), ACK);
    // The DCS code is still forced on, but with LTR selected it no longer counts as decoded data.
    EXPECT_EQ(status()[6] & 0x40, 0x00);
    model_.force_ltr(Force::on, {0, 1, 1, 1, 1});
    // With LTR selected, LTR data sets the same bit that DCS set before.
    EXPECT_EQ(status()[6] & 0x40, 0x40);
}

} // namespace
} // namespace telvyra::sim
