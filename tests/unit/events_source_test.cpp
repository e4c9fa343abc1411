// The event source: sequences of what poll cycles read in, the events they make out.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "events/event_source.h"
#include "labels/label_reader.h"

using namespace telvyra;

namespace {

// Each event as a short line of text, so a case reads as the story it tells.
class Recorder final : public EventSink {
  public:
    // The event becomes text inside the call, so the recorder keeps no hold on its receiver or
    // transmission pointers afterwards.
    void on_event(const Event& e) override { lines.push_back(describe(e)); }
    std::vector<std::string> lines;

  private:
    static std::string receiver_text(const ReceiverSnapshot& r) {
        // Two modulations are tested for, and whatever is left prints as AM.
        const char* name = r.modulation == Modulation::narrow_fm ? "NFM"
                           : r.modulation == Modulation::wide_fm ? "WFM"
                                                                 : "AM";
        return std::to_string(r.frequency_hz) + " " + name;
    }
    static std::string labelled(const Transmission& t) {
        // Nothing is printed only when the label is empty and the row unwatched; a watched one
        // with no label would still show, as " '' watched".
        if (t.label.empty() && !t.watch) return "";
        return std::string(" '") + t.label + "'" + (t.watch ? " watched" : "");
    }
    static std::string describe(const Event& e) {
        // Indexed by the numeric value of the end reason, so the words must stay in the order of
        // that enum's members.
        static const char* const REASONS[] = {"squelch", "frequency", "talker", "link",
                                             "program"};
        char text[64];
        switch (e.kind) {
        case EventKind::link_found:
            return "found " + receiver_text(*e.receiver);
        case EventKind::link_lost:
            return "lost";
        // Both kinds give the same wording, so a case tells them apart by what changed: from F1 in
        // narrow FM, "tuned 147000000 NFM" is a retune and "tuned 146520000 WFM" a switch of
        // modulation.
        case EventKind::frequency_changed:
        case EventKind::modulation_changed:
            return "tuned " + receiver_text(*e.receiver);
        case EventKind::emulation_switched:
            return e.receiver->emulation ? "emulation" : "native";
        case EventKind::dtmf_heard:
            return "dtmf " + std::string(e.dtmf);
        case EventKind::dtmf_lost:
            return "dtmf lost";
        case EventKind::transmission_began: {
            const Transmission& t = *e.transmission;
            // This is the time the transmission started, which may lie before the cycle that tells
            // of it: when the scan stops on F2 at 1.0 and the second read comes at 1.2, the line
            // still says 1.0.
            std::snprintf(text, sizeof text, "began %u at %.1f", t.frequency_hz, t.start.seconds);
            return text + labelled(t);
        }
        case EventKind::transmission_labelled:
            return "labelled" + labelled(*e.transmission);
        case EventKind::transmission_ended: {
            const Transmission& t = *e.transmission;
            std::ostringstream out;
            // One decimal hides binary rounding: 5.2 - 5.1 is not exactly 0.1 in a double, yet it
            // prints as 0.1.
            std::snprintf(text, sizeof text, "%.1f", t.duration_seconds);
            out << "ended " << REASONS[static_cast<int>(e.end_reason)] << " " << text;
            // The test keeps the mean from dividing by zero. It also shows when no signal was
            // counted: the opening read once on F2 at 1.0 is told on F1 without its -50, so the
            // line is just "ended squelch 0.2".
            if (t.signal_samples > 0)
                out << " peak " << t.peak_dbm << " mean " << t.signal_sum_dbm / t.signal_samples;
            if (!t.ctcss.empty()) out << " tone " << t.ctcss;
            if (!t.dcs.empty()) out << " dcs " << t.dcs;
            if (!t.ltr.empty()) out << " ltr " << t.ltr.area << "/" << t.ltr.id;
            if (!t.dtmf.empty()) out << " dtmf '" << t.dtmf << "'";
            if (t.scanning) out << " scanning";
            return out.str() + labelled(t);
        }
        // A kind without a line of its own still leaves one here, so it fails the comparison
        // instead of passing unseen.
        default:
            return "unexpected";
        }
    }
};

// One step of a case: a poll cycle read at a time, or the link lost, or the program ending.
enum class Step { cycle, link_lost, program_ended };
// The defaults let a link_lost or program_ended step be written with its time alone; the receiver
// is read only for a cycle.
struct Input {
    double at;
    Step step = Step::cycle;
    ReceiverSnapshot receiver = {};
};

// No row of LABELS names F1 or F2, so a transmission there stays unlabelled unless its code
// matches; FIRE is named by two rows.
constexpr uint32_t F1 = 146520000, F2 = 147000000, FIRE = 154430000;

// Only the frequency is set. The cases count on the defaults of the other fields meaning squelch
// closed, narrow FM, native mode and nothing decoded.
ReceiverSnapshot closed(uint32_t hz = F1) {
    ReceiverSnapshot r;
    r.frequency_hz = hz;
    return r;
}
// A new frequency needs two reads in a row. With F1 at 0.0 and F2 at 2.0 and 2.5, the first
// transmission ends at 2.0 without the -70 in its mean, and the next begins at 2.5. A single read
// of 1146520000 between reads of F1 retunes nothing.
ReceiverSnapshot open(int dbm, uint32_t hz = F1) {
    ReceiverSnapshot r = closed(hz);
    r.squelch_open = true;
    r.signal_dbm = dbm;
    return r;
}
// Takes and returns a copy, as the other modifiers do, so they nest freely. In the talker case
// 82.5 goes missing at 1.0 and reads 88.5 at 2.0 without a split; 71.9 at 4.0 and 5.0 splits at
// 4.0. The cycle at 4.0 still counts in the old mean: (4 * -55 - 60) / 5 = -56.
ReceiverSnapshot with_tone(ReceiverSnapshot r, const char* tone) {
    r.ctcss = tone;
    return r;
}
// The flag belongs to one cycle and is told apart from the digits, without breaking their group:
// "12", then "3" with the flag, gives "dtmf lost" and later "dtmf 123". Set on the closing cycle,
// it is told after the end of the transmission.
ReceiverSnapshot lost_digits(ReceiverSnapshot r) {
    r.dtmf_lost = true;
    return r;
}

ReceiverSnapshot with_dcs(ReceiverSnapshot r, const char* code) {
    r.dcs = code;
    return r;
}
// Only the first and fourth values, area and ID, reach the recorded text, as "1/123". An ID that
// appears where there was none does not split; 123 at 4.0 followed by 124 at 5.0 and 6.0 splits at
// 5.0.
ReceiverSnapshot with_ltr_id(ReceiverSnapshot r, const char* id) {
    r.ltr = {"1", "05", "05", id, "12"};
    return r;
}
// The cycle after the program wrote the frequency it reads.
ReceiverSnapshot written(ReceiverSnapshot r) {
    // Equal read and written frequencies spare the second read: F2 written and read at 1.0 ends
    // the transmission on F1 and begins the next one at 1.0, with that cycle's -60 already counted
    // in the new one.
    r.frequency_written_hz = r.frequency_hz;
    return r;
}
// One cycle may bring several digits. A group ends only after more than 2 seconds without one:
// digits at 0.0 and 0.2 are followed by one at 2.3, a gap of 2.1, so they are told as "12" and
// "3". The closing squelch tells an unfinished group before the end.
ReceiverSnapshot with_dtmf(ReceiverSnapshot r, const char* digits) {
    r.dtmf = digits;
    return r;
}

// The events are the whole expected output in order, so an extra line fails a case just as a
// missing one does.
struct Case {
    const char* name;
    std::vector<Input> inputs;
    std::vector<std::string> events;
};

// Opens the squelch itself at -70 on F1, where with_ltr_id adds its data to a cycle already made.
ReceiverSnapshot with_ltr() {
    ReceiverSnapshot r = open(-70);
    r.ltr = {"1", "05", "05", "123", "12"};
    return r;
}
ReceiverSnapshot modulated(Modulation m) {
    ReceiverSnapshot r = closed();
    r.modulation = m;
    return r;
}
// The modulation is back at its default here, so coming after a wide FM cycle this step expects
// "tuned 146520000 NFM" before "emulation".
ReceiverSnapshot emulating() {
    ReceiverSnapshot r = closed();
    r.emulation = true;
    return r;
}
// Marks the cycle as part of a scan. A transmission seen in such a cycle carries " scanning" on
// its end line, even when the closing cycle no longer has the flag.
ReceiverSnapshot scanning(ReceiverSnapshot r) {
    r.scanning = true;
    return r;
}

// Each case starts with no link, so its first cycle gives a "found" line, and a squelch already
// open in that cycle also begins a transmission at once. Times are seconds on the case's own clock
// and may repeat: in the ten-hour case the last open cycle and the closing one are both at
// 36000.0, and both signals count, (-40 - 42) / 2 = -41.
const std::vector<Case> CASES = {
    {"a transmission from squelch open to squelch closed",
     {{0.0, Step::cycle, closed()}, {1.0, Step::cycle, open(-55)}, {4.8, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 1.0", "ended squelch 3.8 peak -55 mean -55"}},
    {"signal peak and mean over the cycles, the tone once decoded",
     {{0.0, Step::cycle, open(-60)},
      {0.1, Step::cycle, with_tone(open(-50), "71.9")},
      {0.2, Step::cycle, open(-55)},
      {0.3, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 0.0",
      "ended squelch 0.3 peak -50 mean -55 tone 71.9"}},
    {"a transmission of a tenth of a second",
     {{5.0, Step::cycle, closed()}, {5.1, Step::cycle, open(-90)}, {5.2, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 5.1", "ended squelch 0.1 peak -90 mean -90"}},
    {"a transmission of ten hours",
     {{0.0, Step::cycle, open(-40)},
      {36000.0, Step::cycle, open(-42)},
      {36000.0, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 0.0", "ended squelch 36000.0 peak -40 mean -41"}},
    {"a new frequency read twice ends the transmission with the last cycle on the old one",
     {{0.0, Step::cycle, open(-55)},
      {2.0, Step::cycle, open(-70, F2)},
      {2.5, Step::cycle, open(-70, F2)},
      {3.0, Step::cycle, closed(F2)}},
     {"found 146520000 NFM", "began 146520000 at 0.0", "ended frequency 2.0 peak -55 mean -55",
      "tuned 147000000 NFM", "began 147000000 at 2.5", "ended squelch 0.5 peak -70 mean -70"}},
    {"one damaged frequency read is believed by nothing",
     {{0.0, Step::cycle, closed()},
      {1.0, Step::cycle, open(-55, 1146520000)},
      {1.5, Step::cycle, open(-55)},
      {2.0, Step::cycle, closed(1146520000)},
      {2.5, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 1.0", "ended squelch 1.0 peak -55 mean -55"}},
    {"a frequency the program wrote is believed at its first read",
     {{0.0, Step::cycle, open(-55)},
      {1.0, Step::cycle, written(open(-60, F2))},
      {2.0, Step::cycle, closed(F2)}},
     {"found 146520000 NFM", "began 146520000 at 0.0", "ended frequency 1.0 peak -55 mean -55",
      "tuned 147000000 NFM", "began 147000000 at 1.0", "ended squelch 1.0 peak -60 mean -60"}},
    {"the scan stops on a busy channel: the opening waits for the second read and starts at the"
     " first",
     {{0.0, Step::cycle, scanning(closed())},
      {1.0, Step::cycle, scanning(open(-50, F2))},
      {1.2, Step::cycle, scanning(open(-52, F2))},
      {3.0, Step::cycle, scanning(closed(F2))}},
     {"found 146520000 NFM", "tuned 147000000 NFM", "began 147000000 at 1.0",
      "ended squelch 2.0 peak -52 mean -52 scanning"}},
    {"an opening of one cycle on a frequency read once: told on the frequency believed",
     {{0.0, Step::cycle, closed()},
      {1.0, Step::cycle, open(-50, F2)},
      {1.2, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 1.0", "ended squelch 0.2"}},
    {"another tone on two cycles is another talker; a tone gone or different for one cycle is not",
     {{0.0, Step::cycle, with_tone(open(-55), "82.5")},
      {1.0, Step::cycle, open(-55)},
      {2.0, Step::cycle, with_tone(open(-55), "88.5")},
      {3.0, Step::cycle, with_tone(open(-55), "82.5")},
      {4.0, Step::cycle, with_tone(open(-60), "71.9")},
      {5.0, Step::cycle, with_tone(open(-60), "71.9")},
      {6.0, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 0.0",
      "ended talker 4.0 peak -55 mean -56 tone 82.5", "began 146520000 at 4.0",
      "ended squelch 2.0 peak -60 mean -60 tone 71.9"}},
    {"a DCS code and an LTR ID that change split the same way; a tone that comes does not",
     {{0.0, Step::cycle, with_dcs(open(-55), "612")},
      {1.0, Step::cycle, with_tone(with_dcs(open(-55), "612"), "82.5")},
      {2.0, Step::cycle, with_dcs(open(-55), "023")},
      {3.0, Step::cycle, with_dcs(open(-55), "023")},
      {4.0, Step::cycle, with_ltr_id(open(-55), "123")},
      {5.0, Step::cycle, with_ltr_id(open(-55), "124")},
      {6.0, Step::cycle, with_ltr_id(open(-55), "124")},
      {7.0, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 0.0 'DCS 612' watched",
      "ended talker 2.0 peak -55 mean -55 tone 82.5 dcs 612 'DCS 612' watched",
      "began 146520000 at 2.0",
      "ended talker 3.0 peak -55 mean -55 dcs 023 ltr 1/123", "began 146520000 at 5.0",
      "ended squelch 2.0 peak -55 mean -55 ltr 1/124"}},
    {"labels: the row that fills most wins, and a tone decoded late labels it anew",
     {{0.0, Step::cycle, open(-55, FIRE)},
      {1.0, Step::cycle, with_tone(open(-55, FIRE), "82.5")},
      {2.0, Step::cycle, closed(FIRE)}},
     {"found 154430000 NFM", "began 154430000 at 0.0 'Fire dispatch' watched",
      "labelled 'Fire north'", "ended squelch 2.0 peak -55 mean -55 tone 82.5 'Fire north'"}},
    {"labels: a row on a code alone, on any frequency",
     {{0.0, Step::cycle, with_dcs(open(-55, F2), "612")}, {1.0, Step::cycle, closed(F2)}},
     {"found 147000000 NFM", "began 147000000 at 0.0 'DCS 612' watched",
      "ended squelch 1.0 peak -55 mean -55 dcs 612 'DCS 612' watched"}},
    {"the link lost in the middle: written as of the last cycle that saw it, then found again",
     {{0.0, Step::cycle, open(-55)},
      {1.5, Step::cycle, open(-57)},
      {9.0, Step::link_lost},
      {12.0, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 0.0", "ended link 1.5 peak -55 mean -56", "lost",
      "found 146520000 NFM"}},
    {"the link lost twice without a cycle between: told once",
     {{0.0, Step::cycle, closed()}, {5.0, Step::link_lost}, {9.0, Step::link_lost}},
     {"found 146520000 NFM", "lost"}},
    {"the program ends in the middle of a transmission",
     {{0.0, Step::cycle, closed()}, {1.0, Step::cycle, open(-55)}, {3.5, Step::program_ended}},
     {"found 146520000 NFM", "began 146520000 at 1.0", "ended program 2.5 peak -55 mean -55"}},
    {"the program ends with the squelch closed: nothing to write",
     {{0.0, Step::cycle, closed()}, {3.5, Step::program_ended}},
     {"found 146520000 NFM"}},
    {"DTMF groups split by a pause of more than 2 seconds",
     {{0.0, Step::cycle, with_dtmf(open(-55), "1")},
      {0.2, Step::cycle, with_dtmf(open(-55), "2")},
      {2.2, Step::cycle, open(-55)},
      {2.3, Step::cycle, with_dtmf(open(-55), "3")},
      {2.4, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 0.0", "dtmf 12", "dtmf 3",
      "ended squelch 2.4 peak -55 mean -55 dtmf '12 3'"}},
    {"DTMF digits faster than the poll cycle: every one, in order",
     {{0.0, Step::cycle, with_dtmf(open(-55), "231")},
      {0.1, Step::cycle, with_dtmf(open(-55), "8B")},
      {0.2, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 0.0", "dtmf 2318B",
      "ended squelch 0.2 peak -55 mean -55 dtmf '2318B'"}},
    {"digits lost in the receiver's overrun are told, each cycle whose status says so",
     {{0.0, Step::cycle, with_dtmf(open(-55), "12")},
      {0.1, Step::cycle, lost_digits(with_dtmf(open(-55), "3"))},
      {0.2, Step::cycle, open(-55)},
      {0.3, Step::cycle, lost_digits(closed())}},
     {"found 146520000 NFM", "began 146520000 at 0.0", "dtmf lost", "dtmf 123",
      "ended squelch 0.3 peak -55 mean -55 dtmf '123'", "dtmf lost"}},
    {"a DTMF group ends by its pause while the squelch stays open",
     {{0.0, Step::cycle, with_dtmf(open(-55), "#*")},
      {2.1, Step::cycle, open(-55)},
      {3.0, Step::cycle, closed()}},
     {"found 146520000 NFM", "began 146520000 at 0.0", "dtmf #*",
      "ended squelch 3.0 peak -55 mean -55 dtmf '#*'"}},
    {"modulation and emulation switched; LTR data kept; scanning noted",
     {{0.0, Step::cycle, closed()},
      {1.0, Step::cycle, modulated(Modulation::wide_fm)},
      {2.0, Step::cycle, emulating()},
      {3.0, Step::cycle, scanning(with_ltr())},
      {4.0, Step::cycle, closed()}},
     {"found 146520000 NFM", "tuned 146520000 WFM", "tuned 146520000 NFM", "emulation", "native",
      "began 146520000 at 3.0", "ended squelch 1.0 peak -70 mean -70 ltr 1/123 scanning"}},
};

// The first two rows both mean FIRE, one in hertz and one in megahertz. Without a tone only the
// first fits; once 82.5 is decoded the second fills more columns and takes over, and as it has no
// watch mark, "watched" goes from the lines that follow. The third row has no frequency, so DCS
// 612 matches on F1 and F2 alike.
constexpr const char* LABELS = "frequency_hz,ctcss_hz,dcs,ltr_area,ltr_id,label,watch\n"
                               "154430000,,,,,Fire dispatch,1\n"
                               "154.43,82.5,,,,Fire north,\n"
                               ",,612,,,DCS 612,1\n";

TEST(EventSourceTest, SequencesOfCyclesMakeTheirEvents) {
    const LabelReading labels = read_labels(LABELS);
    // Stops the test with the reader's own message, since with a bad table the labelled cases
    // would fail for a reason that has nothing to do with events.
    ASSERT_TRUE(labels.good) << labels.fault;
    for (const Case& c : CASES) {
        Recorder recorder;
        // A new source and recorder for each case keep any link, transmission or digits from
        // leaking into the next. The table and the recorder are declared first, so they outlive
        // the source that was given them.
        EventSource source(recorder, &labels.table);
        for (const Input& in : c.inputs) {
            // Only the seconds are set; the local time stays at its default, as none of the
            // recorded lines shows it.
            const Moment at{in.at, {}};
            switch (in.step) {
            case Step::cycle:
                source.cycle(in.receiver, at);
                break;
            case Step::link_lost:
                // The time given here does not lengthen the transmission: with the last cycle at
                // 1.5 and the loss told at 9.0, it ends at 1.5. A second loss without a cycle
                // between adds no line.
                source.link_lost(at);
                break;
            case Step::program_ended:
                // Here the given time does count: begun at 1.0 and stopped at 3.5, the
                // transmission lasts 2.5, though its last cycle was at 1.0.
                source.program_ended(at);
                break;
            }
        }
        // A mismatch is reported under the case's name and the loop goes on, so one run shows all
        // the cases that fail.
        EXPECT_EQ(recorder.lines, c.events) << c.name;
    }
}

// Sends 51 cycles of 100 digits, 5100 in all, 0.1 seconds apart. No pause ever ends the group, so
// the two limits have to cut it.
TEST(EventSourceTest, LongDtmfRunsAreToldInLinesAndKeptWithinBounds) {
    Recorder recorder;
    EventSource source(recorder);
    const std::string hundred(100, '5');
    source.cycle(with_dtmf(open(-55), hundred.c_str()), {0.0, {}});
    for (int i = 1; i <= 50; ++i)
        source.cycle(with_dtmf(open(-55), hundred.c_str()), {i * 0.1, {}});
    // One second after the last digits at 5.0, too short for a pause, so it is the closing squelch
    // that ends the transmission.
    source.cycle(closed(), {6.0, {}});

    ASSERT_GE(recorder.lines.size(), 4u);
    EXPECT_EQ(recorder.lines[2], "dtmf " + std::string(EventSource::DTMF_GROUP_MAX, '5'));
    const std::string& ended = recorder.lines.back();
    // This source has no label table, so the first quote on the line is the one that opens the
    // digits.
    const std::size_t quote = ended.find('\'');
    ASSERT_NE(quote, std::string::npos) << ended;
    // Takes off everything before the opening quote and the two quotes themselves: for "x '55'"
    // that is 6 - 2 - 2 = 2. It holds only while the digits come last, with no scanning mark or
    // label after them.
    EXPECT_EQ(ended.size() - quote - 2, EventSource::DTMF_TRANSMISSION_MAX) << ended;
}

} // namespace
