// The operating loop: its start, the queries of a poll cycle as the status asks, and the DTMF
// line's grouping by pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "app/operating_loop.h"
#include "host/clock.h"
#include "platform_doubles.h"
#include "receiver/identity.h"
#include "rig_test.h"
#include "screen_checks.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// These are bits of the first status byte; SCANNING belongs to the second and LTR_SELECTED to the
// fourth, so the same value may appear in two of them.
constexpr uint8_t SQUELCH_OPEN = 0x10, CTCSS = 0x20, NRZ_DATA = 0x40, DTMF_WAITING = 0x02;
constexpr uint8_t SCANNING = 0x40;
constexpr uint8_t LTR_SELECTED = 0x01;
constexpr uint8_t NO_DIGIT = 0x99;

// What each frame the program sent asks for.
std::string label(const Bytes& f) {
    // The command byte is f[4], after the preamble and two address bytes, and f[5] holds the
    // subcommand of a 7F command; a shorter frame cannot be indexed that far.
    if (f.size() < 6) return "short frame";
    switch (f[4]) {
    case 0x03:
        return "frequency";
    case 0x04:
        return "mode";
    case 0x05:
        return "tune " + to_hex(Bytes(f.begin() + 5, f.end() - 1));
    case 0x15:
        return "signal";
    case 0x7F:
        switch (f[5]) {
        case 0x05:
            return "status";
        case 0x06:
            return "ctcss";
        case 0x07:
            return "dcs";
        case 0x08:
            return "dtmf";
        case 0x12:
            return "ltr";
        case 0x14:
            return "volume";
        case 0x16:
            return "squelch";
        case 0x19:
            return "memory " + to_hex(Bytes(f.begin() + 6, f.end() - 1));
        }
    }
    // A 7F command with an unlisted subcommand ends up here too, so an unexpected frame shows its
    // bytes in the failed comparison.
    return to_hex(f);
}

// A native receiver tuned to 146.52 MHz that answers every query; after `answers` frames it
// falls silent.
struct AnsweringReceiver {
    uint8_t status[4] = {0, 0, 0, 0};
    std::deque<uint8_t> digits; // DTMF codes it holds, oldest first
    const char* memory_zero = "00 00 45 46 01";
    const char* frequency = "03 00 00 52 46 01";
    int answers = -1; // -1: no end

    Bytes answer(const Bytes& f) {
        if (answers == 0) return {};
        if (answers > 0) --answers;
        const std::string what = label(f);
        if (what == "frequency") return reply(frequency);
        if (what == "mode") return reply("04 05");
        if (what == "status") {
            const Bytes body{0x7F, 0x05, status[0], status[1], status[2], status[3]};
            return reply(to_hex(body));
        }
        if (what.rfind("memory", 0) == 0)
            return reply(std::string("7F 19 ") + memory_zero + " 00 00 00");
        if (what == "volume") return reply("7F 14 35");
        if (what == "squelch") return reply("7F 16 20");
        if (what == "signal") return reply("15 02 00 95");
        if (what == "ctcss") return reply("7F 06 06 70");
        if (what == "dcs") return reply("7F 07 00 23");
        if (what == "ltr") return reply("7F 12 01 05 05 01 23 12");
        if (what == "dtmf") {
            uint8_t code = NO_DIGIT;
            if (!digits.empty()) {
                code = digits.front();
                digits.pop_front();
            }
            return reply(to_hex(Bytes{0x7F, 0x08, code}));
        }
        return ack();
    }
};

class OperatingLoopTest : public RigTest {
  protected:
    void SetUp() override {
        fill_screen(console(), '#');
        pic().identity = Identity::native;
        pic().scan_mode = 0;
        peer.otherwise([this](const Bytes& f) { return receiver.answer(f); });
    }

    OperatingLoop operating_loop() {
        return OperatingLoop(rx(), keys(), entry(), screen(), console());
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const Bytes& f : peer.frames())
            out.push_back(label(f));
        return out;
    }

    AnsweringReceiver receiver;
    ScriptedPeer peer{line()};
};

struct CycleCase {
    const char* name;
    uint8_t status[4];
    std::vector<std::string> reads;
    CommandResult result;
};

void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

// OperatingLoopTest already derives from the test base, so only the parameter interface is added.
class PollCycle : public OperatingLoopTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(PollCycle, ReadsWhatTheStatusAsksFor) {
    const CycleCase& c = GetParam();
    std::memcpy(receiver.status, c.status, sizeof c.status);
    // One digit is ready in every row, so a cycle that reads DTMF returns valid and not no_digit.
    receiver.digits = {0x05};
    EXPECT_EQ(operating_loop().poll_cycle(), c.result);
    EXPECT_EQ(labels(), c.reads);
}

const std::vector<std::string> BASIC = {"status", "frequency", "volume", "squelch"};

std::vector<std::string> basic_and(std::vector<std::string> more) {
    std::vector<std::string> out = BASIC;
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// SCANNING adds the mode. The decoder bits count only while the squelch is open; NRZ_DATA then
// leads to the LTR read if LTR_SELECTED is set, else to DCS, and LTR_SELECTED without NRZ_DATA
// adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Status, PollCycle,
    ::testing::Values(CycleCase{"SquelchClosed", {0, 0, 0, 0}, BASIC, CommandResult::valid},
                      CycleCase{"ScanningReadsTheMode",
                                {0, SCANNING, 0, 0},
                                basic_and({"mode"}),
                                CommandResult::valid},
                      CycleCase{"DecodersWaitForOpenSquelch",
                                {CTCSS | NRZ_DATA | DTMF_WAITING, 0, 0, 0},
                                BASIC,
                                CommandResult::valid},
                      CycleCase{"OpenWithToneAndDcs",
                                {SQUELCH_OPEN | CTCSS | NRZ_DATA, 0, 0, 0},
                                basic_and({"signal", "ctcss", "dcs"}),
                                CommandResult::valid},
                      CycleCase{"OpenWithToneAndLtr",
                                {SQUELCH_OPEN | CTCSS | NRZ_DATA, 0, 0, LTR_SELECTED},
                                basic_and({"signal", "ctcss", "ltr"}),
                                CommandResult::valid},
                      CycleCase{"OpenWithoutDecoderData",
                                {SQUELCH_OPEN, 0, 0, LTR_SELECTED},
                                basic_and({"signal"}),
                                CommandResult::valid},
                      CycleCase{"ScanningOpenWithEverything",
                                {SQUELCH_OPEN | CTCSS | NRZ_DATA | DTMF_WAITING, SCANNING, 0, 0},
                                basic_and({"mode", "signal", "ctcss", "dcs", "dtmf"}),
                                CommandResult::valid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OperatingLoopTest, DigitHeldAddsNothing) {
    receiver.status[0] = SQUELCH_OPEN | DTMF_WAITING;
    std::strcpy(pic().dtmf_line.text, "12");
    pic().dtmf_line.length = 2;
    pic().dtmf_line.last_addition = 0;
    clock().set_ms(5000);
    EXPECT_EQ(operating_loop().poll_cycle(), CommandResult::no_digit);
    EXPECT_STREQ(pic().dtmf_line.text, "12");
    EXPECT_EQ(pic().dtmf_line.length, 2);
}

struct QueuedDigitsCase {
    const char* name;
    bool network;
    std::deque<uint8_t> digits;
    int digit_reads;
    const char* line; // the DTMF line after the cycle
    CommandResult result;
};

void PrintTo(const QueuedDigitsCase& c, std::ostream* os) {
    *os << c.name;
}

class QueuedDigits : public OperatingLoopTest,
                     public ::testing::WithParamInterface<QueuedDigitsCase> {};

// A local line reads one digit a cycle; a network line goes on while digits come, up to 8.
TEST_P(QueuedDigits, AreReadAsTheLineAllows) {
    const QueuedDigitsCase& c = GetParam();
    if (c.network) line().set_network(0.05);
    receiver.status[0] = SQUELCH_OPEN | DTMF_WAITING;
    receiver.digits = c.digits;
    pic().dtmf_line.empty();
    pic().dtmf_line.last_addition = clock().tick_count();
    EXPECT_EQ(operating_loop().poll_cycle(), c.result);
    const std::vector<std::string> sent = labels();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "dtmf"), c.digit_reads);
    EXPECT_STREQ(pic().dtmf_line.text, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, QueuedDigits,
    ::testing::Values(
        QueuedDigitsCase{"LocalOneACycle", false, {1, 2, 3}, 1, "1", CommandResult::valid},
        QueuedDigitsCase{"NetworkUntilNoneWaits", true, {1, 2, 3}, 4, "123",
                         CommandResult::no_digit},
        QueuedDigitsCase{"NetworkAtMostEight", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A}, 8,
                         "12345678", CommandResult::valid},
        QueuedDigitsCase{"NetworkNoneHeld", true, {}, 1, "", CommandResult::no_digit}),
    [](const auto& info) { return std::string(info.param.name); });

// One cycle at a given time of the manual clock, the receiver holding one digit.
class DtmfGrouping : public OperatingLoopTest {
  protected:
    void SetUp() override {
        OperatingLoopTest::SetUp();
        receiver.status[0] = SQUELCH_OPEN | DTMF_WAITING;
        pic().dtmf_line.length = 0;
        std::memset(pic().dtmf_line.text, 0, sizeof pic().dtmf_line.text);
        pic().dtmf_line.last_addition = tick_at(0); // the start of the operating loop
    }

    int32_t tick_at(double ms) {
        clock().set_ms(ms);
        return static_cast<int32_t>(ms / 1000.0 * 1193180.0 / 65536.0);
    }

    void digit_at(double ms, uint8_t code) {
        clock().set_ms(ms);
        receiver.digits = {code};
        ASSERT_EQ(operating_loop().poll_cycle(), CommandResult::valid);
    }
};

// One second is about 18 ticks, so 1, 2 and 3 join; the three seconds before 4 are about 54 ticks
// and put in a space.
TEST_F(DtmfGrouping, PausesSplitTheDigitsIntoGroups) {
    digit_at(1000, 0x01);
    digit_at(2000, 0x02);
    digit_at(3000, 0x03);
    digit_at(6000, 0x04);
    EXPECT_STREQ(pic().dtmf_line.text, "123 4");
}

// The pause runs from the tick 0 set in SetUp; 2500 ms is tick 45, so even an empty line gets a
// space first. Code 0x15 appears as #.
TEST_F(DtmfGrouping, FirstDigitLateAfterTheStartGetsASpace) {
    digit_at(2500, 0x15);
    EXPECT_STREQ(pic().dtmf_line.text, " #");
}

// The clock stands still during the cycle, so the digit is read exactly a number of ticks
// after the last addition: 36 ticks are 1.98 s, 37 ticks 2.03 s.
TEST_F(DtmfGrouping, MoreThanTwoSecondsIs37Ticks) {
    idle().set_step_ms(0);
    for (const int gap : {36, 37}) {
        pic().dtmf_line.length = 0;
        std::memset(pic().dtmf_line.text, 0, sizeof pic().dtmf_line.text);
        const double ms = 10000.0 + 1.0; // just past the start of tick 182
        const int32_t tick = static_cast<int32_t>(ms / 1000.0 * 1193180.0 / 65536.0);
        pic().dtmf_line.last_addition = tick - gap;
        digit_at(ms, 0x07);
        EXPECT_STREQ(pic().dtmf_line.text, gap == 36 ? "7" : " 7") << gap << " ticks";
        EXPECT_EQ(pic().dtmf_line.last_addition, tick);
    }
}

// CTRL-X waits from the start; the first pass that takes a key ends the loop.
TEST_F(OperatingLoopTest, StartSequenceThenOneCycleUntilCtrlX) {
    keyboard().push(0x2D18);
    std::strcpy(pic().dtmf_line.text, "123");
    pic().dtmf_line.length = 3;
    EXPECT_EQ(operating_loop().run(), KeyOutcome::exit);
    EXPECT_EQ(labels(),
              (std::vector<std::string>{"frequency", "mode", "tune 00 00 52 46 01", "status",
                                        "memory 00", "status", "frequency", "volume", "squelch"}));
    EXPECT_EQ(pic().dtmf_line.length, 0);
    EXPECT_EQ(pic().dtmf_line.text[0], 0);
    EXPECT_EQ(pic().memory_zero_empty, 0);
    EXPECT_EQ(text_at(console(), 3, 5, 8), "Controls") << "the operating screen was built";
    EXPECT_EQ(text_at(console(), 8, 13, 13), " 146.5200 MHz") << "and refreshed";
}

// A frequency beyond 32 bits is bad data: after four tries the read gives up, and nothing the
// picture held from before is sent back to the receiver in its place.
TEST_F(OperatingLoopTest, StartSequenceSendsBackOnlyAFrequencyItRead) {
    receiver.frequency = "03 00 00 00 00 81";
    pic().frequency_hz = 445'000'000;
    keyboard().push(0x2D18);
    EXPECT_EQ(operating_loop().run(), KeyOutcome::exit);
    const std::vector<std::string> sent = labels();
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 7),
              (std::vector<std::string>{"frequency", "frequency", "frequency", "frequency", "mode",
                                        "status", "memory 00"}));
    for (const std::string& frame : sent)
        EXPECT_EQ(frame.rfind("tune", 0), std::string::npos) << frame;
}

TEST_F(OperatingLoopTest, CtrlXInTheOpenEntryLine) {
    entry().open();
    keyboard().push(0x2D18);
    EXPECT_EQ(operating_loop().run(), KeyOutcome::exit);
    EXPECT_TRUE(entry().is_open());
}

TEST_F(OperatingLoopTest, EmptyMemoryZeroIsNoted) {
    receiver.memory_zero = "00 00 00 00 00";
    keyboard().push(0x2D18);
    EXPECT_EQ(operating_loop().run(), KeyOutcome::exit);
    EXPECT_EQ(pic().memory_zero_empty, 1);
}

struct LostLinkCase {
    const char* name;
    int answers;            // frames answered before the receiver falls silent
    const char* last_frame; // the one tried until the link counted as failed
    bool screen_built;
};

void PrintTo(const LostLinkCase& c, std::ostream* os) {
    *os << c.name;
}

class LoopLostLink : public OperatingLoopTest,
                     public ::testing::WithParamInterface<LostLinkCase> {};

TEST_P(LoopLostLink, EndsTheLoopAtOnce) {
    const LostLinkCase& c = GetParam();
    receiver.answers = c.answers;
    link().preset(link().failed_attempts(), AttemptResult::reply);
    EXPECT_EQ(operating_loop().run(), KeyOutcome::link_failed);
    const std::vector<std::string> sent = labels();
    ASSERT_GT(sent.size(), static_cast<size_t>(c.answers));
    for (size_t i = c.answers; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], c.last_frame) << i;
    EXPECT_EQ(link().failed_attempts(), 5);
    EXPECT_EQ(text_at(console(), 3, 5, 8), c.screen_built ? "Controls" : "        ");
}

// The start sequence is five frames and a cycle four. After 1 answer the second frame, mode, gets
// no reply; after 7 the eighth, volume; after 9 the tenth, the status of the second cycle.
INSTANTIATE_TEST_SUITE_P(Where, LoopLostLink,
                         ::testing::Values(LostLinkCase{"StartSequenceMode", 1, "mode", false},
                                           LostLinkCase{"StartSequenceMemory", 4, "memory 00",
                                                        false},
                                           LostLinkCase{"CycleVolume", 7, "volume", true},
                                           LostLinkCase{"SecondCycleStatus", 9, "status", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
