// The survey's grouping: transmissions in, rows out (one for each frequency and tone, code or
// LTR ID, or none), with their hits, time on the air, first and last heard, strongest signal,
// label and hours, in the order asked for.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "events/survey.h"

using namespace telvyra;

namespace {

// Every time in the cases has this one offset, so differences between them are plain clock
// differences.
constexpr int OFFSET = 3600; // +01:00

// The defaults let a case stop at the last field it cares about; the fields before that one must
// still be filled in, by position.
struct Heard {
    const char* start; // "HH:MM:SS" on 2027-01-02, or "D HH:MM:SS" a day earlier with D "-1"
    double seconds;
    uint32_t hertz;
    // Each one that is set makes a row: a transmission with both tone 100.0 and code 131 counts
    // one hit and its full 8 seconds in each of two rows.
    std::string ctcss = "", dcs = "", ltr_id = "";
    int peak = 0; // 0: no signal read
    std::string label = "";
    // Such a transmission has no duration yet, so its time runs up to the survey's now: begun at
    // 12:29:00 and surveyed at 12:30:00, it counts 60 seconds.
    bool on_air = false;
};

LocalTime at(const char* text) {
    LocalTime t{2027, 1, 2, 0, 0, 0, OFFSET};
    if (text[0] == '-') {
        t.day = 1;
        // Steps over "-1 ", sign, digit and space, so that the scan below starts at the hours.
        text += 3;
    }
    std::sscanf(text, "%d:%d:%d", &t.hour, &t.minute, &t.second);
    return t;
}

// Fills the history by its two ways in: one still on the air arrives as a began event during the
// loop, and the finished ones go in together afterwards, in the order of the case.
TransmissionHistory history_of(const std::vector<Heard>& heard) {
    TransmissionHistory history;
    std::vector<Transmission> ended;
    for (const Heard& h : heard) {
        Transmission t;
        // Only the local start is set, not the seconds, so the survey has to place each
        // transmission by its local time.
        t.start.local = at(h.start);
        t.duration_seconds = h.seconds;
        t.frequency_hz = h.hertz;
        t.ctcss = h.ctcss;
        t.dcs = h.dcs;
        t.ltr.id = h.ltr_id;
        if (!h.ltr_id.empty()) t.ltr.area = "1";
        // A peak counts only with at least one sample beside it; at 0 both fields keep their
        // defaults and the row is expected to have no peak.
        if (h.peak != 0) {
            t.peak_dbm = h.peak;
            t.signal_samples = 1;
        }
        t.label = h.label;
        // The event points at this pass's own transmission, which is gone once the pass ends.
        if (h.on_air)
            history.on_event({.kind = EventKind::transmission_began, .transmission = &t});
        else
            ended.push_back(t);
    }
    // The order handed over matters for equal starts: of three at 12:10:00, the last one given
    // comes first in the rows.
    history.add_earlier(ended);
    return history;
}

// A row as one line: frequency, tone, hits, seconds on the air, first and last heard, the
// strongest signal, the label, then each hour with time on the air (0 the oldest, 23 now).
std::string text_of(const SurveyRow& row) {
    // Indexed by the numeric value of the row's kind, so the order must follow that enum.
    static const char* const KINDS[] = {"none", "ctcss", "dcs", "ltr"};
    char text[160];
    // Hours and minutes are printed without the day, so "12:00-11:50" begins yesterday. Last heard
    // is the start of the latest transmission, not its end: one from 11:50 lasting 1200 seconds
    // still shows 11:50.
    std::snprintf(text, sizeof text, "%u %s%s%s hits=%d air=%.0f %02d:%02d-%02d:%02d",
                  row.frequency_hz, KINDS[static_cast<int>(row.kind)], row.tone.empty() ? "" : ":",
                  row.tone.c_str(), row.hits, row.seconds_on_air, row.first_heard.hour,
                  row.first_heard.minute, row.last_heard.hour, row.last_heard.minute);
    std::string line = text;
    if (row.strongest_dbm) line += " peak=" + std::to_string(*row.strongest_dbm);
    // The newest label that is not empty wins: "Club net", "Club net east", then none leaves "Club
    // net east".
    if (!row.label.empty()) line += " '" + row.label + "'";
    // Empty hours are left out. With now at 12:30, 120 seconds from 13:59 yesterday give h0=60 and
    // h1=60, and 1200 from 11:50 give h22=600 and h23=600. The 600 from 12:00 yesterday fall
    // before hour 0, yet still count in the hits and in air=1920.
    for (int i = 0; i < SURVEY_HOURS; ++i)
        if (row.hours[static_cast<std::size_t>(i)] > 0)
            line += " h" + std::to_string(i) + "=" +
                    std::to_string(static_cast<int>(row.hours[static_cast<std::size_t>(i)]));
    return line;
}

struct SurveyCase {
    const char* name;
    std::vector<Heard> heard; // oldest first
    // By hits, equal counts fall back to the newest: with one hit each, 12:10 comes before 12:00.
    SurveyOrder order;
    std::vector<std::string> rows;
};

// Now is 12:30:00; hour 23 runs from 12:00, hour 22 from 11:00, hour 0 from 13:00 yesterday.
const SurveyCase CASES[] = {
    {"NothingHeard", {}, SurveyOrder::last_heard, {}},
    {"OneToneTwiceIsOneRow",
     {{"11:10:00", 20, 146520000, "71.9", "", "", -70},
      {"12:05:00", 40, 146520000, "71.9", "", "", -52}},
     SurveyOrder::last_heard,
     {"146520000 ctcss:71.9 hits=2 air=60 11:10-12:05 peak=-52 h22=20 h23=40"}},
    {"EachToneCodeAndNoneOnAFrequencyIsARowOfItsOwn",
     {{"12:01:00", 5, 146520000, "71.9"},
      {"12:02:00", 5, 146520000, "", "023"},
      {"12:03:00", 5, 146520000}},
     SurveyOrder::last_heard,
     {"146520000 none hits=1 air=5 12:03-12:03 h23=5",
      "146520000 dcs:023 hits=1 air=5 12:02-12:02 h23=5",
      "146520000 ctcss:71.9 hits=1 air=5 12:01-12:01 h23=5"}},
    {"ATransmissionWithToneAndCodeCountsInBoth",
     {{"12:01:00", 8, 446000000, "100.0", "131"}},
     SurveyOrder::last_heard,
     {"446000000 ctcss:100.0 hits=1 air=8 12:01-12:01 h23=8",
      "446000000 dcs:131 hits=1 air=8 12:01-12:01 h23=8"}},
    {"LtrIdsOnOneFrequencyAreRowsApart",
     {{"12:01:00", 3, 851012500, "", "", "12"},
      {"12:02:00", 3, 851012500, "", "", "40"},
      {"12:04:00", 3, 851012500, "", "", "12"}},
     SurveyOrder::last_heard,
     {"851012500 ltr:12 hits=2 air=6 12:01-12:04 h23=6",
      "851012500 ltr:40 hits=1 air=3 12:02-12:02 h23=3"}},
    {"ByHitsTheBusiestComesFirstThenTheNewest",
     {{"11:00:00", 1, 146520000},
      {"11:05:00", 1, 146520000},
      {"11:10:00", 1, 146520000},
      {"12:00:00", 1, 145500000},
      {"12:10:00", 1, 162400000}},
     SurveyOrder::hits,
     {"146520000 none hits=3 air=3 11:00-11:10 h22=3",
      "162400000 none hits=1 air=1 12:10-12:10 h23=1",
      "145500000 none hits=1 air=1 12:00-12:00 h23=1"}},
    {"ByLastHeardTheNewestComesFirst",
     {{"11:00:00", 1, 146520000},
      {"11:05:00", 1, 146520000},
      {"12:10:00", 1, 162400000},
      {"11:10:00", 1, 146520000}},
     SurveyOrder::last_heard,
     {"162400000 none hits=1 air=1 12:10-12:10 h23=1",
      "146520000 none hits=3 air=3 11:00-11:10 h22=3"}},
    {"StartsInTheSameSecondAreOrderedAsTheyCame",
     {{"12:10:00", 1, 446000000}, {"12:10:00", 1, 145500000}, {"12:10:00", 1, 162400000}},
     SurveyOrder::last_heard,
     {"162400000 none hits=1 air=1 12:10-12:10 h23=1",
      "145500000 none hits=1 air=1 12:10-12:10 h23=1",
      "446000000 none hits=1 air=1 12:10-12:10 h23=1"}},
    {"AnHourBoundarySplitsTheTimeAndADayAgoIsOutsideTheStrip",
     {{"-1 12:00:00", 600, 146520000},
      {"-1 13:59:00", 120, 146520000},
      {"11:50:00", 1200, 146520000}},
     SurveyOrder::last_heard,
     {"146520000 none hits=3 air=1920 12:00-11:50 h0=60 h1=60 h22=600 h23=600"}},
    {"TheLatestLabelStaysAndAnUnlabelledOneDoesNotWipeIt",
     {{"12:01:00", 2, 146520000, "", "", "", 0, "Club net"},
      {"12:02:00", 2, 146520000, "", "", "", 0, "Club net east"},
      {"12:03:00", 2, 146520000}},
     SurveyOrder::last_heard,
     {"146520000 none hits=3 air=6 12:01-12:03 'Club net east' h23=6"}},
    {"OneStillOnTheAirCountsUpToNow",
     {{"12:29:00", 0, 146520000, "", "", "", -60, "", true}},
     SurveyOrder::last_heard,
     {"146520000 none hits=1 air=60 12:29-12:29 peak=-60 h23=60"}},
};

class Survey : public ::testing::TestWithParam<SurveyCase> {};

TEST_P(Survey, GroupsTheTransmissions) {
    const SurveyCase& c = GetParam();
    const TransmissionHistory history = history_of(c.heard);
    std::vector<std::string> got;
    // A fixed now keeps the hour strip and the time still running independent of the machine's
    // clock.
    for (const SurveyRow& row : survey_rows(history, at("12:30:00"), c.order))
        got.push_back(text_of(row));
    EXPECT_EQ(got, c.rows);
}

// The case names become test names, so they must be unique and made of letters, digits or
// underscores, with no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, Survey, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
