// The simulated line's faults and echo, each with a fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/peer.h"

namespace telvyra::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Frames run FE FE, destination, source, body, FD. The query goes to address 80 from E0; answers
// swap the two and so begin FE FE E0 80.
const Bytes IDENTITY = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x09, 0xFD};
const Bytes IDENTITY_REPLY = {0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x09, 'T', 'L', 'V', 0x02, 0x10, 0xFD};
const Bytes REFUSAL = {0xFE, 0xFE, 0xE0, 0x80, 0xFA, 0xFD};
// Enough frames for a measured share to settle near its rate: at a rate of 0.5, independent hits
// spread by about 0.016, well inside the 0.05 the rate test allows.
constexpr int FRAMES = 1000;
constexpr double FRAME_GAP = 0.05;

ModelOptions quiet(uint64_t seed) {
    ModelOptions options;
    options.seed = seed;
    return options;
}

// The replies to FRAMES identity queries, one every FRAME_GAP seconds.
std::vector<Outgoing> replies(Peer& peer) {
    std::vector<Outgoing> all;
    for (int i = 0; i < FRAMES; ++i) {
        std::vector<Outgoing> out = peer.on_frame(IDENTITY, i * FRAME_GAP);
        // Without echo a frame brings one reply at most. The callers rely on this to match replies
        // to frames by index.
        EXPECT_LE(out.size(), 1u);
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

struct RateCase {
    const char* name;
    // A pointer to the member that holds the rate, so one loop can set a different fault for each
    // row.
    double FaultOptions::*rate;
    bool (*hit)(const Outgoing& reply, double sent_at);
};

// Only one rate is set at a time, so the garbled row can count any reply that differs from the
// normal one. A late reply is judged by its release time, at least 0.29 s after the query, and not
// by its bytes.
const RateCase RATES[] = {
    {"refused", &FaultOptions::refuse_rate,
     [](const Outgoing& reply, double) { return reply.bytes == REFUSAL; }},
    {"garbled", &FaultOptions::garble_rate,
     [](const Outgoing& reply, double) { return reply.bytes != IDENTITY_REPLY; }},
    {"late", &FaultOptions::late_rate,
     [](const Outgoing& reply, double sent_at) { return reply.not_before >= sent_at + 0.29; }},
};

TEST(SimFaultsTest, EachRateIsTheShareOfFramesItHits) {
    for (const RateCase& fault : RATES) {
        for (double rate : {0.0, 0.1, 0.5}) {
            FaultOptions faults;
            // The plain dot binds first, so this reads as faults.*(fault.rate).
            faults.*fault.rate = rate;
            Peer peer(quiet(9), {}, faults);
            std::vector<Outgoing> out = replies(peer);
            // Refused, garbled and late frames still get one reply each, so out[i] answers the
            // query sent at i * FRAME_GAP. The assertion also keeps the index below within range.
            ASSERT_EQ(out.size(), static_cast<std::size_t>(FRAMES)) << fault.name;
            int hits = 0;
            for (int i = 0; i < FRAMES; ++i)
                hits += fault.hit(out[i], i * FRAME_GAP) ? 1 : 0;
            EXPECT_NEAR(static_cast<double>(hits) / FRAMES, rate, 0.05)
                << fault.name << " at " << rate;
        }
    }
}

TEST(SimFaultsTest, RefusedCommandIsNotCarriedOut) {
    FaultOptions faults;
    faults.refuse_rate = 1.0;
    Peer peer(quiet(1), {}, faults);
    const Bytes speaker_off = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x0B, 0xFD};
    // at(0) throws when there is no reply, which fails the test instead of reading past the end.
    ASSERT_EQ(peer.on_frame(speaker_off, 0.1).at(0).bytes, REFUSAL);
    // The speaker starts switched on, so finding it on shows that the refused command had no
    // effect.
    EXPECT_TRUE(peer.model().speaker());
}

// A frame that ends before its source address names nobody to answer: even a refusing line
// sends nothing (it once went to the address "FD").
TEST(SimFaultsTest, FrameWithoutSenderGetsNoRefusal) {
    FaultOptions faults;
    faults.refuse_rate = 1.0;
    Peer peer(quiet(1), {}, faults);
    // The first frame has its end byte where the source belongs; the second has both addresses but
    // no command.
    for (const Bytes& frame : {Bytes{0xFE, 0xFE, 0x80, 0xFD}, Bytes{0xFE, 0xFE, 0x80, 0xE0, 0xFD}}) {
        EXPECT_TRUE(peer.on_frame(frame, 0.1).empty());
        EXPECT_STREQ(peer.unanswered(), "malformed");
    }
    // A complete frame is refused by the same peer, so the silence above came from the frames'
    // form.
    EXPECT_EQ(peer.on_frame(IDENTITY, 0.2).at(0).bytes, REFUSAL);
}

TEST(SimFaultsTest, FaultStreamsAreIndependent) {
    auto refused_pattern = [](double garble_rate) {
        FaultOptions faults;
        faults.refuse_rate = 0.3;
        faults.garble_rate = garble_rate;
        Peer peer(quiet(4), {}, faults);
        std::vector<bool> pattern;
        for (const Outgoing& reply : replies(peer))
            pattern.push_back(reply.note.find("refused") == 0);
        return pattern;
    };
    // Garbling must draw its chances apart from refusals: with the same seed, switching it on may
    // not move a single refusal.
    EXPECT_EQ(refused_pattern(0.0), refused_pattern(0.5));
}

// What each kind of damage does to a reply.
bool damage_as_named(Garble how, const Bytes& clean, const Bytes& damaged) {
    // Indexes both frames by the clean length, so the cases below compare sizes first and rely on
    // && to stop there.
    auto differing = [&] {
        int count = 0;
        for (std::size_t i = 0; i < clean.size(); ++i)
            count += clean[i] != damaged[i] ? 1 : 0;
        return count;
    };
    auto count_of = [](const Bytes& bytes, uint8_t value) {
        return std::count(bytes.begin(), bytes.end(), value);
    };
    switch (how) {
    case Garble::wrong_byte:
        return damaged.size() == clean.size() && differing() == 1;
    case Garble::bad_nibble:
        return damaged.size() == clean.size() && differing() == 1 &&
               std::any_of(damaged.begin(), damaged.end(),
                           [](uint8_t b) { return (b & 0x0F) > 9 && b != 0xFD && b != 0xFE; });
    case Garble::lost_byte:
        return damaged.size() + 1 == clean.size();
    case Garble::stray_preamble:
        // A clean frame holds two FE, so one stray makes three.
        return damaged.size() == clean.size() + 1 && count_of(damaged, 0xFE) == 3;
    case Garble::stray_end:
        return damaged.size() == clean.size() + 1 && count_of(damaged, 0xFD) == 2;
    case Garble::noise:
        // Noise goes in front: read backwards, the damaged reply must begin with the whole clean
        // one. The size check keeps that comparison inside the buffer, and the counts show that
        // the noise holds no FE or FD of its own.
        return damaged.size() > clean.size() &&
               std::equal(clean.rbegin(), clean.rend(), damaged.rbegin()) &&
               count_of(damaged, 0xFE) == 2 && count_of(damaged, 0xFD) == 1;
    }
    return false;
}

TEST(SimFaultsTest, GarbleDamagesInEveryNamedWay) {
    const Bytes ACKNOWLEDGED = {0xFE, 0xFE, 0xE0, 0x80, 0xFB, 0xFD};
    FaultOptions options;
    options.garble_rate = 1.0;
    Faults faults(options, 6);
    for (const Bytes& clean : {IDENTITY_REPLY, REFUSAL, ACKNOWLEDGED}) {
        // Indexed by the Garble value, 0 to 5, and reset for each clean reply, so all six kinds
        // must turn up for all three.
        bool seen[6] = {};
        for (int i = 0; i < 600; ++i) {
            Bytes reply = clean;
            Garble how = Garble::wrong_byte;
            // Damages reply in place and sets how to the kind used.
            ASSERT_TRUE(faults.garble(reply, how));
            seen[static_cast<int>(how)] = true;
            EXPECT_TRUE(damage_as_named(how, clean, reply)) << garble_name(how);
            EXPECT_NE(reply, clean) << garble_name(how);
            // Damage never passes for the other answer.
            if (clean != IDENTITY_REPLY) {
                // These two answers differ in one byte, FA against FB, so a single wrong byte
                // could turn a refusal into an acknowledgement.
                EXPECT_NE(reply, clean == REFUSAL ? ACKNOWLEDGED : REFUSAL);
            }
        }
        for (int kind = 0; kind < 6; ++kind)
            EXPECT_TRUE(seen[kind]) << garble_name(Garble(kind));
    }
}

TEST(SimFaultsTest, OutageByTimeAnswersNothingInItsWindow) {
    FaultOptions faults;
    faults.outage_start = 2.0;
    faults.outage_length = 1.5;
    Peer peer(quiet(1), {}, faults);
    // The window takes in its start but not its end: 2.0 to 3.49 go unanswered, 3.5 is answered
    // again.
    for (double time : {0.5, 1.99, 2.0, 3.0, 3.49, 3.5, 10.0}) {
        bool answered = !peer.on_frame(IDENTITY, time).empty();
        EXPECT_EQ(answered, time < 2.0 || time >= 3.5) << time;
        // unanswered gives a reason only for a frame that got no answer, and null otherwise.
        EXPECT_EQ(peer.unanswered() != nullptr, !answered) << time;
    }
}

TEST(SimFaultsTest, OutageByFramesAnswersNothingToThoseFrames) {
    FaultOptions faults;
    faults.outage_frame_start = 3;
    faults.outage_frame_count = 2;
    Peer peer(quiet(1), {}, faults);
    for (int frame = 0; frame < 8; ++frame) {
        bool answered = !peer.on_frame(IDENTITY, frame * 0.1).empty();
        // Frames count from 0, so a start of 3 and a count of 2 lose frames 3 and 4.
        EXPECT_EQ(answered, frame < 3 || frame >= 5) << frame;
    }
    EXPECT_EQ(peer.counts().lost, 2);
}

TEST(SimFaultsTest, EchoComesFirstThenTheReplyAfterTheLatency) {
    // The line options are echo, then latency in seconds. The echo is due at once, the reply at
    // 1.0 + 0.025.
    Peer peer(quiet(1), {true, 0.025}, {});
    std::vector<Outgoing> out = peer.on_frame(IDENTITY, 1.0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].bytes, IDENTITY);
    EXPECT_DOUBLE_EQ(out[0].not_before, 1.0);
    EXPECT_EQ(out[1].bytes, IDENTITY_REPLY);
    EXPECT_DOUBLE_EQ(out[1].not_before, 1.025);
}

TEST(SimFaultsTest, EchoAloneForFramesToOthersAndWhileSilent) {
    Peer peer(quiet(1), {true, 0}, {});
    const Bytes elsewhere = {0xFE, 0xFE, 0x81, 0xE0, 0x03, 0xFD};
    std::vector<Outgoing> out = peer.on_frame(elsewhere, 1.0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, elsewhere);
    EXPECT_STREQ(peer.unanswered(), "not for the receiver");

    // Silence stops the receiver, not the line, so the query still comes back as an echo.
    peer.model().set_silent(true);
    out = peer.on_frame(IDENTITY, 2.0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, IDENTITY);
    EXPECT_STREQ(peer.unanswered(), "silent");
}

} // namespace
} // namespace telvyra::sim
