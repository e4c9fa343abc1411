// The simulated band, run in simulated time with fixed seeds.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "model/receiver_model.h"

namespace telvyra::sim {
namespace {

// Plays the receiver model through simulated time and checks what its band activity looks like
// from outside. The tests build a ReceiverModel from a scenario and a fixed seed, call advance
// with rising times and read the model's state after it. Several go through watch, which keeps one
// Look per step, so that neighbouring looks or whole runs can be compared. The digit test also
// sends a query frame through handle_frame, passing the time it has just advanced to.
constexpr double STEP = 0.1; // seconds between looks, about as often as the program polls

ModelOptions band(Scenario scenario, uint64_t seed) {
    ModelOptions options;
    options.scenario = scenario;
    options.seed = seed;
    return options;
}

// The digit query as the program sends it.
uint8_t read_dtmf(ReceiverModel& model, double now) {
    const uint8_t frame[] = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x08, 0xFD};
    std::vector<uint8_t> reply = model.handle_frame(frame, sizeof frame, now);
    // A good reply is FE FE E0 80 7F 08, the code, FD, so the code sits at index 6. Any other
    // length gives FF, which is neither a digit code nor the 99 of an empty queue, so the caller's
    // check fails.
    return reply.size() == 8 ? reply[6] : 0xFF;
}

struct Look {
    double time;
    bool open;
    uint64_t frequency;
    uint8_t mode;
    // Level in dBm with the minus sign dropped: 61 stands for -61 dBm, and a smaller number is a
    // stronger signal.
    int signal;
};

std::vector<Look> watch(ReceiverModel& model, double seconds) {
    std::vector<Look> looks;
    for (double time = 0; time < seconds; time += STEP) {
        // The model moves first and is read afterwards, so each look shows the state at its own
        // time.
        model.advance(time);
        looks.push_back(
            {time, model.squelch_open(), model.frequency_hz(), model.mode(), model.signal_level()});
    }
    return looks;
}

TEST(SimActivityTest, LivelyBandOpensTheSquelchWithinSeconds) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        ReceiverModel model(band(Scenario::lively, seed));
        // -1 means the squelch has not opened yet; if it never does, the lower bound below fails.
        double first_open = -1;
        for (const Look& look : watch(model, 10.0))
            if (look.open && first_open < 0) first_open = look.time;
        EXPECT_GE(first_open, 0.0) << "seed " << seed;
        EXPECT_LE(first_open, 5.0) << "seed " << seed;
    }
}

TEST(SimActivityTest, QuietBandStaysClosed) {
    ReceiverModel model(band(Scenario::quiet, 7));
    for (const Look& look : watch(model, 120.0))
        ASSERT_FALSE(look.open) << look.time;
    EXPECT_EQ(model.dtmf_waiting(), 0u);
}

TEST(SimActivityTest, SquelchKnobSetsTheThreshold) {
    ReceiverModel wide_open(band(Scenario::lively, 3));
    // Volume comes first, squelch second. At squelch 0 each look must be open, whether or not
    // anything is transmitting.
    wide_open.set_knobs(35, 0);
    for (const Look& look : watch(wide_open, 60.0))
        EXPECT_TRUE(look.open) << look.time;

    ReceiverModel tight(band(Scenario::lively, 3));
    tight.set_knobs(35, 99);
    for (const Look& look : watch(tight, 60.0)) {
        if (look.open) {
            // With the knob at 99 only signals of -61 dBm or stronger may open the squelch.
            EXPECT_LE(look.signal, 61) << look.time;
        }
    }
}

TEST(SimActivityTest, OpenSquelchCarriesPlausibleSignalsAndStandardTones) {
    // Filled across all five seeds, so the counts at the end are of distinct values. Tones are in
    // tenths of a hertz.
    std::set<int> tones, codes;
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        ReceiverModel model(band(Scenario::busy, seed));
        for (double time = 0; time < 120.0; time += STEP) {
            model.advance(time);
            if (!model.squelch_open()) {
                EXPECT_EQ(model.ctcss_tenths(), 0);
                // The level limits below hold only for an open squelch, so closed looks skip them.
                continue;
            }
            EXPECT_GE(model.signal_level(), 53) << time;
            EXPECT_LE(model.signal_level(), 120) << time;
            if (model.ctcss_tenths() != 0) tones.insert(model.ctcss_tenths());
            if (model.dcs_code() != 0) codes.insert(model.dcs_code());
        }
    }
    EXPECT_GE(tones.size(), 3u);
    EXPECT_GE(codes.size(), 2u);
    for (int tone : tones)
        EXPECT_TRUE(is_standard_ctcss_tone(tone)) << tone;
    for (int code : codes)
        EXPECT_TRUE(is_standard_dcs_code(code)) << code;
}

TEST(SimActivityTest, DtmfDigitsComeInBurstsAndThenTheQueueReads99) {
    ReceiverModel model(band(Scenario::lively, 11));
    model.set_knobs(35, 0); // nothing lost to a closing squelch
    std::vector<double> times;
    for (double time = 0; time < 300.0; time += STEP) {
        model.advance(time);
        // Emptying the queue at each step stamps a digit with the look that first saw it. Two
        // digits found in one look get the same time.
        while (model.dtmf_waiting() > 0) {
            uint8_t code = read_dtmf(model, time);
            // Digits 0 to 9 keep their value; the other six codes, 10 to 15, arrive as BCD 10 to
            // 15 hex.
            bool known = code <= 0x09 || (code >= 0x10 && code <= 0x15);
            EXPECT_TRUE(known) << std::hex << int(code);
            times.push_back(time);
        }
    }
    EXPECT_GE(times.size(), 10u);
    bool saw_pause = false;
    for (std::size_t i = 1; i < times.size(); ++i) {
        double interval = times[i] - times[i - 1];
        // Within a burst digits follow within 0.6 s, and bursts lie at least 2 s apart, so a gap
        // of 1 s, say, fails.
        EXPECT_TRUE(interval <= 0.6 || interval >= 2.0) << "at " << times[i];
        saw_pause = saw_pause || interval >= 2.0;
    }
    EXPECT_TRUE(saw_pause);
    EXPECT_EQ(read_dtmf(model, 300.0), 0x99);
}

TEST(SimActivityTest, SameSeedSameBandOtherSeedOtherBand) {
    auto timeline = [](uint64_t seed) {
        ReceiverModel model(band(Scenario::lively, seed));
        std::vector<bool> open;
        for (const Look& look : watch(model, 60.0))
            open.push_back(look.open);
        return open;
    };
    // Each call builds its own model, so equal timelines must come from the seed.
    EXPECT_EQ(timeline(42), timeline(42));
    EXPECT_NE(timeline(42), timeline(43));
}

TEST(SimActivityTest, ScannerStepsThroughMemoryAndStopsOnActivity) {
    ReceiverModel model(band(Scenario::scan, 3));
    ASSERT_TRUE(model.scanning());
    std::vector<Look> looks = watch(model, 120.0);
    std::set<uint64_t> frequencies;
    std::set<uint8_t> modes;
    bool stopped = false;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        frequencies.insert(looks[i].frequency);
        modes.insert(looks[i].mode);
        // A single open look may be the scanner just arriving. Two in a row mean it has stopped,
        // and then the frequency must not change between them.
        if (i > 0 && looks[i].open && looks[i - 1].open) {
            EXPECT_EQ(looks[i].frequency, looks[i - 1].frequency) << looks[i].time;
            stopped = true;
        }
    }
    EXPECT_TRUE(stopped);
    EXPECT_GE(frequencies.size(), 20u);
    // The sets must match exactly: a missing mode fails, and so does an extra one.
    EXPECT_EQ(modes, (std::set<uint8_t>{MODE_AM, MODE_NFM, MODE_WFM}));
}

TEST(SimActivityTest, ScannerStaysWhereItWasStopped) {
    ReceiverModel model(band(Scenario::scan, 3));
    model.advance(30.0);
    model.set_scanning(false);
    uint64_t frequency = model.frequency_hz();
    // One jump of 60 s, with no steps between, must not make up for scanning that was switched
    // off.
    model.advance(90.0);
    EXPECT_EQ(model.frequency_hz(), frequency);
}

TEST(SimActivityTest, LtrDataOnlyWithTheLtrDecoder) {
    for (Decoder decoder : {Decoder::dcs, Decoder::ltr}) {
        ReceiverModel model(band(Scenario::lively, 5));
        model.set_decoder(decoder);
        int decoded = 0;
        for (double time = 0; time < 120.0; time += STEP) {
            model.advance(time);
            LtrData data;
            // The fields are checked only when the call reports decoded data.
            if (!model.ltr_decoded(data)) continue;
            ++decoded;
            EXPECT_LE(data.area, 1);
            EXPECT_GE(data.go_to, 1);
            EXPECT_LE(data.go_to, 20);
            EXPECT_GE(data.id, 1);
            EXPECT_LE(data.id, 254);
        }
        if (decoder == Decoder::dcs) {
            EXPECT_EQ(decoded, 0);
        } else {
            EXPECT_GT(decoded, 0);
        }
    }
}

TEST(SimActivityTest, RetuningLeavesTheTransmissionBehind) {
    ReceiverModel model(band(Scenario::lively, 2));
    double time = 0;
    // The time limit ends the loop if the squelch never opens; the assertion below then reports
    // it.
    while (!model.squelch_open() && time < 10.0)
        model.advance(time += STEP);
    ASSERT_TRUE(model.squelch_open());
    model.set_frequency(446'006'250);
    // Checked without another advance: retuning itself must end the reception.
    EXPECT_FALSE(model.squelch_open());
    EXPECT_FALSE(model.modulation_present());
}

} // namespace
} // namespace telvyra::sim
