// The three sinks against golden lines: the activity log's CSV, the frame trace, the sentences
// of the announcements; and the local time they stamp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/activity_log.h"
#include "events/announcements.h"
#include "events/event_sinks.h"
#include "events/frame_trace.h"
#include "events/output_troubles.h"
#include "events/iso_time.h"

using namespace telvyra;

namespace {

// Lines kept in memory, holding nothing until the first is appended; it can be told to fail.
class MemoryLines final : public LineOutput {
  public:
    // The text belongs to the test, which can thus still read it after the output itself was moved
    // into a sink. It must outlive the sink.
    explicit MemoryLines(std::string& text) : text_(text) {}
    bool append(std::string_view line, std::string_view heading) override {
        // A failed append leaves the text untouched and counts the line in both totals. The reason
        // is what marks the output as being in trouble.
        if (failing) {
            health_.reason = "full";
            ++health_.lines_lost;
            ++health_.lost_in_all;
            return false;
        }
        // Success clears the reason but keeps the counts, so the lines lost can still be told
        // after the trouble is over.
        health_.reason.clear();
        // As with a new file, the heading is written only in front of the first line.
        if (text_.empty()) text_ += heading;
        text_ += line;
        return true;
    }
    OutputHealth health() const override { return health_; }
    const std::string& name() const override { return name_; }
    bool failing = false;

  private:
    std::string& text_;
    OutputHealth health_;
    std::string name_ = "memory";
};

// The last number is the offset from UTC in seconds, so 3600 is written as +01:00.
const LocalTime CHRISTMAS_EVE{2026, 12, 24, 14, 58, 42, 3600};

// The values are chosen to need rounding: 3.75 seconds is written as 3.8, and the three samples
// add up to -173, whose mean of -57.67 is written as -58.
Transmission heard_transmission() {
    Transmission t;
    t.start = {100.0, CHRISTMAS_EVE};
    t.duration_seconds = 3.75;
    t.frequency_hz = 146520000;
    t.peak_dbm = -55;
    t.signal_sum_dbm = -55 - 58 - 60;
    t.signal_samples = 3;
    t.ctcss = "71.9";
    t.dtmf = "2318B 578";
    return t;
}

TEST(IsoTimeTest, LocalTimeWithItsOffset) {
    EXPECT_EQ(iso_local_time(CHRISTMAS_EVE), "2026-12-24T14:58:42+01:00");
    // The offset is -12600 seconds. The minus sign stands once in front, and hours and minutes are
    // both taken from the size of the number, giving -03:30.
    EXPECT_EQ(iso_local_time({2027, 1, 5, 3, 4, 5, -(3 * 3600 + 30 * 60)}),
              "2027-01-05T03:04:05-03:30");
    // No offset is still written out, as +00:00 and not as Z.
    EXPECT_EQ(iso_local_time({2026, 6, 30, 23, 59, 59, 0}), "2026-06-30T23:59:59+00:00");
}

TEST(ActivityLogTest, OneLinePerTransmissionUnderTheHeadingOfANewFile) {
    std::string file;
    ActivityLog log(std::make_unique<MemoryLines>(file));
    const Transmission t = heard_transmission();
    // A beginning writes nothing, because duration, mean and tones are complete only at the end.
    // The file below has one row for the two events.
    log.on_event({.kind = EventKind::transmission_began, .transmission = &t});
    log.on_event({.kind = EventKind::transmission_ended, .transmission = &t});
    EXPECT_EQ(file,
              "start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,"
              "ltr_goto,ltr_home,ltr_id,ltr_free,dtmf,scanning\r\n"
              "2026-12-24T14:58:42+01:00,3.8,146520000,NFM,-55,-58,71.9,,,,,,,2318B 578,0\r\n");
}

TEST(ActivityLogTest, FieldsLeftEmptyWhereNothingWasDecoded) {
    Transmission t;
    t.start = {0.0, CHRISTMAS_EVE};
    t.duration_seconds = 0.1;
    t.frequency_hz = 462562500;
    t.modulation = Modulation::am;
    t.scanning = true;
    t.dcs = "023";
    // The five parts fill the columns area, go to, home, ID and free in this order, and leading
    // zeros stay. Peak and mean are empty since no signal was measured.
    t.ltr = {"1", "05", "05", "123", "12"};
    EXPECT_EQ(activity_log_line(t),
              "2026-12-24T14:58:42+01:00,0.1,462562500,AM,,,,023,1,05,05,123,12,,1\r\n");
}

TEST(ActivityLogTest, TheLabelColumnComesLastAndOnlyWhenAsked) {
    Transmission t = heard_transmission();
    t.label = "Fire, north";
    std::string file;
    // The second argument asks for the label column, which changes both the heading and the rows;
    // the two must agree for the file to be readable.
    ActivityLog log(std::make_unique<MemoryLines>(file), true);
    log.on_event({.kind = EventKind::transmission_ended, .transmission = &t});
    EXPECT_EQ(file,
              "start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,"
              "ltr_goto,ltr_home,ltr_id,ltr_free,dtmf,scanning,label\r\n"
              "2026-12-24T14:58:42+01:00,3.8,146520000,NFM,-55,-58,71.9,,,,,,,2318B 578,0,"
              "\"Fire, north\"\r\n");
    // Without being asked for it, the line leaves the label out even though the transmission has
    // one.
    EXPECT_EQ(activity_log_line(t),
              "2026-12-24T14:58:42+01:00,3.8,146520000,NFM,-55,-58,71.9,,,,,,,2318B 578,0\r\n");
    // A log keeps the columns its heading has.
    std::string heading = ActivityLog::HEADING;
    // The heading constants end in a carriage return and a line feed, which are cut off here
    // because the function is given a bare line.
    EXPECT_EQ(log_label_column(heading.substr(0, heading.size() - 2)), false);
    heading = ActivityLog::LABELLED_HEADING;
    EXPECT_EQ(log_label_column(heading.substr(0, heading.size() - 2)), true);
    // Three results are possible: a heading with the label column, a heading without it, and no
    // value for a line that is no heading, such as a row or an empty line.
    EXPECT_EQ(log_label_column("2026-12-24T14:58:42+01:00,3.8"), std::nullopt);
    EXPECT_EQ(log_label_column(""), std::nullopt);
}

TEST(ActivityLogTest, AFieldWithACommaOrQuoteIsQuoted) {
    Transmission t = heard_transmission();
    t.modulation = Modulation::wide_fm;
    // A comma alone would be enough for quotes around the field. The quote inside is doubled as
    // well, so 7"1,9 is written as "7""1,9".
    t.ctcss = "7\"1,9";
    EXPECT_EQ(activity_log_line(t), "2026-12-24T14:58:42+01:00,3.8,146520000,WFM,-55,-58,"
                                    "\"7\"\"1,9\",,,,,,,2318B 578,0\r\n");
}

TEST(FrameTraceTest, FramesAndMarkersInTheSimulatorsLineFormat) {
    std::string file;
    // The trace counts from this start, so an event at 50.25 is written as 0.250000. The clock
    // time appears only in the first line.
    FrameTrace trace(std::make_unique<MemoryLines>(file), {50.0, CHRISTMAS_EVE});
    const uint8_t status[] = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x05, 0xFD};
    const uint8_t reply[] = {0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x05, 0x30, 0x02, 0xFD};
    trace.on_event({.kind = EventKind::frame_sent, .at = {50.25, {}}, .frame = status});
    trace.on_event({.kind = EventKind::frame_received, .at = {50.5, {}}, .frame = reply});
    // Losing the link leaves no line in the trace, as the expected text below shows; only the
    // failed and timed out attempts are marked.
    trace.on_event({.kind = EventKind::link_lost, .at = {50.6, {}}});
    EXPECT_EQ(file, "# telvyra started 2026-12-24T14:58:42+01:00\n") << "gathered for a while";
    // Lines are gathered until the oldest has waited a second. That one is from 50.25, so 50.6 was
    // too early, while 51.25 is exactly a second later and writes out all that was gathered, this
    // line included.
    trace.on_event({.kind = EventKind::attempt_timed_out, .at = {51.25, {}}});
    EXPECT_EQ(file, "# telvyra started 2026-12-24T14:58:42+01:00\n"
                    "0.250000 <- FE FE 80 E0 7F 05 FD\n"
                    "0.500000 -> FE FE E0 80 7F 05 30 02 FD\n"
                    "1.250000 --  (attempt timed out)\n")
        << "written once the oldest line is a second old";
    // Less than a second's worth is gathered after this event, so flush() is needed to see it.
    // 1234.5678905 less the start of 50 is rounded to six decimals.
    trace.on_event({.kind = EventKind::link_failed, .at = {1234.5678905, {}}});
    trace.flush();
    // Takes the last line alone: the search begins before the final line feed and finds the one
    // that ends the line above.
    EXPECT_EQ(file.substr(file.rfind('\n', file.size() - 2) + 1),
              "1184.567891 --  (link failed)\n");
}

// The event only points to its transmission, snapshot or frame, so those must be declared before
// the table and outlive it. An empty sentence means that the event is not spoken.
struct Spoken {
    const char* name;
    Event event;
    const char* sentence;
};

TEST(AnnouncementsTest, EachEventAsItIsSaid) {
    Transmission t = heard_transmission();
    // Without samples the sentence has no signal part, and without a tone no tone part. The LTR
    // numbers are spoken without their leading zeros: "05" as 5 and "023" as 23.
    Transmission ltr = t;
    ltr.ctcss.clear();
    ltr.signal_samples = 0;
    ltr.ltr = {"1", "05", "05", "023", "12"};
    ltr.modulation = Modulation::wide_fm;
    Transmission labelled = t;
    labelled.label = "Fire dispatch";
    // A watched transmission is announced with "watched" in front: joined to the label where there
    // is one, otherwise followed by a comma and the frequency.
    Transmission watched = labelled;
    watched.watch = true;
    Transmission watched_unnamed = t;
    watched_unnamed.watch = true;
    Transmission hours = t;
    // Parts that are zero are not spoken: 36000.4 seconds is just "10 hours". The 61 seconds below
    // give "1 minute 1 second", each in the singular.
    hours.duration_seconds = 36000.4;
    Transmission minutes = t;
    minutes.duration_seconds = 61.0;
    ReceiverSnapshot r;
    // Trailing zeros are dropped in speech, so this is "147 megahertz" where 146520000 is
    // "146.52".
    r.frequency_hz = 147000000;
    r.modulation = Modulation::am;
    ReceiverSnapshot scanning = r;
    // The same event, frequency_changed, is spoken when someone tunes and kept silent while
    // scanning, when it would come far too often to follow.
    scanning.scanning = true;
    ReceiverSnapshot emulating = r;
    emulating.emulation = true;
    const uint8_t frame[] = {0xFE, 0xFD};

    // The rows pair each event with its whole sentence. A transmission that ended because the link
    // was lost is said to have "ended", not "closed", since no closing squelch was seen. DTMF is
    // spelled out key by key, with "star" and "hash" for the two signs.
    const Spoken cases[] = {
        {"began",
         {.kind = EventKind::transmission_began, .transmission = &t},
         "146.52 megahertz, narrow FM, signal minus 55 dBm, tone 71.9"},
        {"began, labelled",
         {.kind = EventKind::transmission_began, .transmission = &labelled},
         "Fire dispatch, 146.52 megahertz, narrow FM, signal minus 55 dBm, tone 71.9"},
        {"began, watched",
         {.kind = EventKind::transmission_began, .transmission = &watched},
         "watched Fire dispatch, 146.52 megahertz, narrow FM, signal minus 55 dBm, tone 71.9"},
        {"began, watched without a label",
         {.kind = EventKind::transmission_began, .transmission = &watched_unnamed},
         "watched, 146.52 megahertz, narrow FM, signal minus 55 dBm, tone 71.9"},
        {"labelled once a tone came",
         {.kind = EventKind::transmission_labelled, .transmission = &watched},
         "watched Fire dispatch"},
        {"began, LTR",
         {.kind = EventKind::transmission_began, .transmission = &ltr},
         "146.52 megahertz, wide FM, LTR area 1, go to 5, home 5, ID 23, free 12"},
        {"closed",
         {.kind = EventKind::transmission_ended, .transmission = &t},
         "closed after 3.8 seconds"},
        {"cut off",
         {.kind = EventKind::transmission_ended,
          .transmission = &minutes,
          .end_reason = EndReason::link_lost},
         "ended after 1 minute 1 second"},
        {"hours",
         {.kind = EventKind::transmission_ended, .transmission = &hours},
         "closed after 10 hours"},
        {"dtmf", {.kind = EventKind::dtmf_heard, .dtmf = "2318B"}, "DTMF 2 3 1 8 B"},
        {"dtmf signs", {.kind = EventKind::dtmf_heard, .dtmf = "*0#"}, "DTMF star 0 hash"},
        {"tuned", {.kind = EventKind::frequency_changed, .receiver = &r}, "tuned to 147 megahertz"},
        {"tuned by the scan", {.kind = EventKind::frequency_changed, .receiver = &scanning}, ""},
        {"modulation", {.kind = EventKind::modulation_changed, .receiver = &r}, "AM"},
        {"emulation",
         {.kind = EventKind::emulation_switched, .receiver = &emulating},
         "ZR418 emulation"},
        {"native", {.kind = EventKind::emulation_switched, .receiver = &r}, "Telvyra mode"},
        {"found",
         {.kind = EventKind::link_found, .receiver = &r},
         "receiver found, 147 megahertz, AM"},
        {"found emulating",
         {.kind = EventKind::link_found, .receiver = &emulating},
         "receiver found, 147 megahertz, AM, ZR418 emulation"},
        {"lost", {.kind = EventKind::link_lost}, "receiver lost"},
        {"frame", {.kind = EventKind::frame_sent, .frame = frame}, ""},
    };
    for (const Spoken& c : cases)
        EXPECT_EQ(announcement(c.event), c.sentence) << c.name;
}

TEST(AnnouncementsTest, OneSentenceALineAndNothingForTheUnspoken) {
    std::string file;
    Announcements announcements(std::make_unique<MemoryLines>(file));
    const uint8_t frame[] = {0xFE, 0xFD};
    announcements.on_event({.kind = EventKind::link_lost});
    // An event without a sentence must not leave an empty line, which a reader of the
    // announcements would take for one.
    announcements.on_event({.kind = EventKind::frame_sent, .frame = frame});
    announcements.on_event({.kind = EventKind::dtmf_heard, .dtmf = "1"});
    EXPECT_EQ(file, "receiver lost\nDTMF 1\n");
}

TEST(EventSinksTest, EveryEventToEverySinkAndEachTroubleToldWithItsSinksName) {
    std::string log_file, spoken;
    auto log_output = std::make_unique<MemoryLines>(log_file);
    // Taken before the output is moved into the log. Moving the pointer does not move the object,
    // so the reference holds for as long as the sinks live.
    MemoryLines& log_lines = *log_output;
    EventSinks sinks;
    sinks.add(std::make_unique<ActivityLog>(std::move(log_output)));
    sinks.add(std::make_unique<Announcements>(std::make_unique<MemoryLines>(spoken)));
    const Transmission t = heard_transmission();
    sinks.on_event({.kind = EventKind::transmission_ended, .transmission = &t});
    EXPECT_NE(log_file.find("146520000"), std::string::npos);
    EXPECT_EQ(spoken, "closed after 3.8 seconds\n");

    log_lines.failing = true;
    sinks.on_event({.kind = EventKind::transmission_ended, .transmission = &t});
    // The log comes first and fails, yet the announcement after it is still written: one sink's
    // trouble does not keep an event from the others.
    EXPECT_EQ(spoken, "closed after 3.8 seconds\nclosed after 3.8 seconds\n");
    // Gathers one text per output in the order the sinks were added, the log's first. An output in
    // good order gives an empty text.
    const auto troubles = [&sinks] {
        std::vector<std::string> texts;
        sinks.each_output([&texts](TroubleSource source, LineOutput& output) {
            texts.push_back(output_trouble_text(source, output));
        });
        return texts;
    };
    EXPECT_EQ(troubles(), (std::vector<std::string>{"Log: memory: full, 1 line lost", ""}));
    sinks.on_event({.kind = EventKind::transmission_ended, .transmission = &t});
    EXPECT_EQ(troubles(), (std::vector<std::string>{"Log: memory: full, 2 lines lost", ""}));
    log_lines.failing = false;
    // One line written is enough to end the trouble. The count of two lost lines remains in the
    // output's health, but the text goes by the reason, which is now empty.
    sinks.on_event({.kind = EventKind::transmission_ended, .transmission = &t});
    EXPECT_EQ(troubles(), (std::vector<std::string>{"", ""}));
}

// The trouble's line, its end and the losses told at exit count one line as one, not "lines".
TEST(EventSinksTest, ALineLostIsOneAndMoreAreLines) {
    std::string file;
    MemoryLines output(file);
    output.failing = true;
    // The field lost is a running total, not a number of lines to add for the row.
    const struct {
        int lost;
        const char *trouble, *recovered, *losses;
    } cases[] = {
        {1, "Trace: memory: full, 1 line lost", "Trace: memory: written again, 1 line lost",
         "Trace: memory: 1 line lost"},
        {2, "Trace: memory: full, 2 lines lost", "Trace: memory: written again, 2 lines lost",
         "Trace: memory: 2 lines lost"},
    };
    int lost = 0;
    for (const auto& c : cases) {
        // The counter and the output carry over from row to row, so the second row appends only
        // one more line to reach two.
        for (; lost < c.lost; ++lost)
            output.append("line\n", {});
        EXPECT_EQ(output_trouble_text(TroubleSource::trace, output), c.trouble);
        // All three texts are made from the same health. This one and the losses leave out the
        // reason "full", which only the trouble's own line gives.
        EXPECT_EQ(output_recovered_text(TroubleSource::trace, output), c.recovered);
        EXPECT_EQ(output_losses_text(TroubleSource::trace, output), c.losses);
    }
}

} // namespace
