// The program against a receiver and a line that misbehave: echoes, refusals, damaged and late
// replies, and silence. The simulator's trace shows what went over the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

const std::string SEARCH_MESSAGE = "Unable to Communicate With Telvyra";
const std::string IDENTITY_QUERY = "FE FE 80 E0 7F 09 FD";

class Faults : public OperatingFixture {
  protected:
    void operate(std::vector<std::string> sim_options) {
        sim_options.insert(sim_options.end(), {"--trace", trace_});
        ASSERT_NO_FATAL_FAILURE(start(sim_options, "7"));
        ASSERT_NO_FATAL_FAILURE(operate_on(sim_->device()));
    }
    std::vector<TraceFrame> trace() const { return read_trace(trace_); }

    const std::string trace_ = dir_.file("trace");
};

// Identity queries that came after the search had found the receiver: the search ran again.
std::vector<std::string> searches_since_operating(const std::vector<TraceFrame>& frames) {
    std::vector<std::string> out;
    bool found = false;
    for (const TraceFrame& f : frames) {
        if (!f.from_program) continue;
        if (f.hex != IDENTITY_QUERY)
            found = true;
        else if (found)
            out.push_back(std::to_string(f.at));
    }
    return out;
}

// The time of the first frame the program sent after the search.
double operating_since(const std::vector<TraceFrame>& frames) {
    for (const TraceFrame& f : frames)
        if (f.from_program && f.hex != IDENTITY_QUERY) return f.at;
    return 1e9;
}

size_t noted(const std::vector<TraceFrame>& frames, const std::string& note) {
    size_t n = 0;
    for (const TraceFrame& f : frames)
        n += f.note.find(note) != std::string::npos;
    return n;
}

struct LineFault {
    const char* name;
    std::vector<std::string> options;
    const char* note; // the trace's note on a frame the fault hit
    size_t at_least;  // frames hit before the program is judged
    // Control command that ends the fault before the operator types: a damaged status reply
    // can show the receiver scanning for a poll, and F does nothing while it scans.
    const char* before_typing;
    // Whether every screen shows the receiver's true values: a reply the fault delays or repeats
    // must never stand for another one; a damaged digit may pass for a valid one.
    bool shows_true_values;
};

void PrintTo(const LineFault& fault, std::ostream* out) {
    *out << fault.name;
}

class FaultyLine : public Faults, public ::testing::WithParamInterface<LineFault> {};

// Frequency, volume and squelch as the screen shows them, sampled at each look; the samples
// that differ from the receiver's values are kept.
class ValueSamples {
  public:
    explicit ValueSamples(std::string frequency) : frequency_(std::move(frequency)) {}

    void look(const Program& p) {
        const std::string shown =
            p.text(8, 13, 13) + " | " + p.text(26, 16, 2) + " | " + p.text(37, 16, 2);
        ++taken_;
        if (shown != frequency_ + " | 35 | 25") wrong_.push_back(shown);
    }
    size_t taken() const { return taken_; }
    bool all_true() const { return wrong_.empty(); }
    std::string report() const {
        std::string out =
            std::to_string(wrong_.size()) + " of " + std::to_string(taken_) + " screens wrong";
        for (size_t i = 0; i < wrong_.size() && i < 5; ++i)
            out += "; " + wrong_[i];
        return out;
    }

  private:
    std::string frequency_; // as the field shows it, from column 8 of row 13
    size_t taken_ = 0;
    std::vector<std::string> wrong_;
};

TEST_P(FaultyLine, TheProgramKeepsOperating) {
    operate(GetParam().options);
    Program& p = program();
    // Several seconds of polling, with the fault hitting again and again.
    std::vector<TraceFrame> frames;
    ValueSamples before(" 146.5200 MHz");
    EXPECT_TRUE(p.wait_until(
        [&] {
            before.look(p);
            frames = trace();
            return noted(frames, GetParam().note) >= GetParam().at_least && !frames.empty() &&
                   frames.back().at > operating_since(frames) + 3.0;
        },
        30.0))
        << noted(frames, GetParam().note) << " frames hit";
    EXPECT_EQ(searches_since_operating(frames), std::vector<std::string>{});
    EXPECT_TRUE(p.wait_for_text(8, 13, " 146.5200 MHz")) << p.screen();
    EXPECT_EQ(p.text(13, 5, 16), "Change Frequency");

    // The operator tunes the receiver.
    if (*GetParam().before_typing != '\0') {
        ASSERT_TRUE(sim().command(GetParam().before_typing));
    }
    ASSERT_TRUE(type_frequency(p, "121.5")) << p.screen();
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 121\\.500000 MHz AM\n"))
        << sim().last_status();
    EXPECT_TRUE(p.wait_for_text(8, 13, " 121.5000 MHz")) << p.screen();
    EXPECT_TRUE(p.wait_for_text(29, 13, "   AM    ")) << p.screen();
    ValueSamples after(" 121.5000 MHz");
    p.wait_until(
        [&] {
            after.look(p);
            return after.taken() >= 100;
        },
        30.0);
    EXPECT_EQ(searches_since_operating(trace()), std::vector<std::string>{});
    if (GetParam().shows_true_values) {
        EXPECT_GE(before.taken(), 100u);
        EXPECT_TRUE(before.all_true()) << "before tuning: " << before.report();
        EXPECT_GE(after.taken(), 100u);
        EXPECT_TRUE(after.all_true()) << "after tuning: " << after.report();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyLine,
    ::testing::Values(
        LineFault{"echo", {"--echo"}, "echo", 100, "", true},
        LineFault{
            "garbled_replies", {"--garble-rate", "0.2"}, "garbled", 30, "garble-rate 0", false},
        LineFault{"late_replies", {"--late-rate", "0.2"}, "late", 20, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame the program sent again and again, and how many times in a row.
struct Repeats {
    std::string hex;
    int times;
};

// The program's frames from the first one the receiver refused, run by run; the last run,
// which may go on, is left out.
std::vector<Repeats> runs_since_the_first_refusal(const std::vector<TraceFrame>& frames) {
    size_t from = 0;
    while (from < frames.size() && frames[from].note != "refused")
        ++from;
    if (from == frames.size()) return {};
    while (from > 0 && !frames[from].from_program)
        --from;
    std::vector<Repeats> runs;
    for (size_t i = from; i < frames.size(); ++i) {
        if (!frames[i].from_program) continue;
        if (runs.empty() || runs.back().hex != frames[i].hex)
            runs.push_back({frames[i].hex, 1});
        else
            ++runs.back().times;
    }
    if (!runs.empty()) runs.pop_back();
    return runs;
}

TEST_F(Faults, EveryRefusedCommandGoesOutFourTimesAndThenTheNextOne) {
    ASSERT_NO_FATAL_FAILURE(operate({}));
    Program& p = program();
    ASSERT_TRUE(sim().command("refuse-rate 1"));
    std::vector<Repeats> runs;
    EXPECT_TRUE(p.wait_until([&] {
        runs = runs_since_the_first_refusal(trace());
        return runs.size() >= 12;
    }));
    for (const Repeats& run : runs)
        EXPECT_EQ(run.times, 4) << run.hex;
    // The poll goes round, status, frequency, volume and squelch, refused as they are.
    for (size_t i = 4; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].hex, runs[i - 4].hex) << i;
    EXPECT_NE(std::find_if(runs.begin(), runs.end(),
                           [](const Repeats& r) { return r.hex == "FE FE 80 E0 7F 05 FD"; }),
              runs.end());

    // A typed frequency: narrow FM, AM and the frequency, each four times, none carried out;
    // the refusals are not shown and the entry line closes.
    ASSERT_TRUE(type_frequency(p, "121.5")) << p.screen();
    const std::vector<std::string> sent = {"FE FE 80 E0 06 05 FD", "FE FE 80 E0 06 02 FD",
                                           "FE FE 80 E0 05 00 00 50 21 01 FD"};
    EXPECT_TRUE(p.wait_until([&] {
        runs = runs_since_the_first_refusal(trace());
        for (size_t i = 0; i + sent.size() <= runs.size(); ++i)
            if (runs[i].hex == sent[0] && runs[i + 1].hex == sent[1] && runs[i + 2].hex == sent[2])
                return runs[i].times == 4 && runs[i + 1].times == 4 && runs[i + 2].times == 4;
        return false;
    })) << "the typed frequency's commands, each four times";
    EXPECT_TRUE(p.wait_for_text(8, 13, " 146.5200 MHz")) << p.screen();
    EXPECT_EQ(p.text(5, 14, 24), std::string(24, ' '));
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 146\\.520000 MHz NFM\n"))
        << sim().last_status();

    // Never a lost link; once the receiver takes commands again, the keys act again.
    EXPECT_EQ(searches_since_operating(trace()), std::vector<std::string>{});
    EXPECT_EQ(p.row_text(12).find(SEARCH_MESSAGE), std::string::npos);
    ASSERT_TRUE(sim().command("refuse-rate 0"));
    p.send("T");
    EXPECT_TRUE(wait_for_status(p, sim(), "tape relay: on")) << sim().last_status();
    EXPECT_TRUE(p.wait_for_text(32, 19, "On ")) << p.screen();
}

struct Outage {
    const char* name;
    std::vector<std::string> options;
    const char* begin; // control command that silences the receiver, if any
    const char* end;   // control command that ends the silence, if any
};

void PrintTo(const Outage& outage, std::ostream* out) {
    *out << outage.name;
}

class Outages : public Faults, public ::testing::WithParamInterface<Outage> {};

TEST_P(Outages, TheSearchComesBackAndThenTheOperatingScreen) {
    ASSERT_NO_FATAL_FAILURE(operate(GetParam().options));
    Program& p = program();
    if (*GetParam().begin != '\0') {
        ASSERT_TRUE(sim().command(GetParam().begin));
    }
    ASSERT_TRUE(p.wait_for_text(24, 12, SEARCH_MESSAGE)) << p.screen();
    EXPECT_EQ(p.text(13, 5, 16), std::string(16, ' ')) << "the legend is blanked";
    EXPECT_TRUE(p.wait_until([&] { return !searches_since_operating(trace()).empty(); }))
        << "the search's identity queries";
    if (*GetParam().end != '\0') {
        ASSERT_TRUE(sim().command(GetParam().end));
    }
    EXPECT_TRUE(p.wait_until([&] {
        return p.text(13, 5, 16) == "Change Frequency" && p.text(8, 13, 13) == " 146.5200 MHz" &&
               p.row_text(12).find(SEARCH_MESSAGE) == std::string::npos;
    })) << p.screen();
}

// Frames are counted from the first identity query; the 60th comes about a second after the
// operating screen, whatever the speed of the machine.
INSTANTIATE_TEST_SUITE_P(
    Faults, Outages,
    ::testing::Values(Outage{"silent_on_then_off", {}, "silent on", "silent off"},
                      Outage{"outage_for_three_seconds", {}, "outage 3", ""},
                      Outage{"outage_of_frames", {"--outage-frames", "60:15"}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
