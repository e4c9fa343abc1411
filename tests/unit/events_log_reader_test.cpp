// The activity log read back for the history: good rows, broken rows passed over, another
// heading taking over, files that are no log; and only the tail of a long file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "events/activity_log.h"
#include "events/activity_log_reader.h"

using namespace telvyra;

namespace {

const std::string HEADING = ActivityLog::HEADING;

// A row read back as one line: start, seconds, frequency, mode, signal, tone, code, LTR, DTMF,
// scanning, label.
std::string text_of(const Transmission& t) {
    static const char* const MODES[] = {"NFM", "WFM", "AM"};
    char text[256];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d%+d %.1f %u %s",
                  t.start.local.year, t.start.local.month, t.start.local.day, t.start.local.hour,
                  t.start.local.minute, t.start.local.second, t.start.local.utc_offset_seconds / 60,
                  t.duration_seconds, t.frequency_hz, MODES[static_cast<int>(t.modulation) - 39]);
    std::string line = text;
    if (t.signal_samples > 0)
        line += " peak=" + std::to_string(t.peak_dbm) + " mean=" + std::to_string(t.signal_sum_dbm);
    if (!t.ctcss.empty()) line += " ctcss=" + t.ctcss;
    if (!t.dcs.empty()) line += " dcs=" + t.dcs;
    if (!t.ltr.empty())
        line += " ltr=" + t.ltr.area + "/" + t.ltr.go_to + "/" + t.ltr.home + "/" + t.ltr.id + "/" +
                t.ltr.free;
    if (!t.dtmf.empty()) line += " dtmf=[" + t.dtmf + "]";
    if (t.scanning) line += " scanning";
    if (!t.label.empty()) line += " label=[" + t.label + "]";
    return line;
}

struct LogCase {
    const char* name;
    std::string text;
    std::string heading; // the file's first line, for a text from its middle
    std::vector<std::string> rows;
};

const std::string ROW_A =
    "2026-12-24T14:58:42+01:00,3.8,146520000,NFM,-55,-57,71.9,,,,,,,2318B 578,0\r\n";
const std::string ROW_B = "2026-12-24T15:00:01-05:30,12.0,851012500,WFM,,,,,1,02,03,123,04,,1\r\n";
const std::string READ_A =
    "2026-12-24 14:58:42+60 3.8 146520000 NFM peak=-55 mean=-57 ctcss=71.9 dtmf=[2318B 578]";
const std::string READ_B = "2026-12-24 15:00:01-330 12.0 851012500 WFM ltr=1/02/03/123/04 scanning";

const LogCase CASES[] = {
    {"AGoodLog", HEADING + ROW_A + ROW_B, "", {READ_A, READ_B}},
    {"LinesEndingInLineFeedAlone",
     "start,duration_s,frequency_hz\n2026-12-24T14:58:42+01:00,1.0,446000000\n",
     "",
     {"2026-12-24 14:58:42+60 1.0 446000000 NFM"}},
    {"ATailFromTheMiddleTakesTheFilesHeading", ROW_A, HEADING, {READ_A}},
    {"ATailWithoutAnyHeadingIsNotRead", ROW_A + ROW_B, "", {}},
    {"BrokenRowsArePassedOver",
     HEADING + "garbage\r\n" + ROW_A +
         "2026-12-24T14:58:42+01:00,3.8,146520000,NFM,-55,-57,\"71.9,,,,,,,,0\r\n" // open quote
         "2026-12-24T14:58:42+01:00,3.8,146x20000,NFM,,,,,,,,,,,0\r\n"             // frequency
         "2026-12-24T25:58:42+01:00,3.8,146520000,NFM,,,,,,,,,,,0\r\n"             // hour
         "2026-12-24T14:58:42,3.8,146520000,NFM,,,,,,,,,,,0\r\n"                   // no offset
         "2026-12-24T14:58:42+01:00,-1.0,146520000,NFM,,,,,,,,,,,0\r\n"            // duration
         "2026-12-24T14:58:42+01:00,1e300,146520000,NFM,,,,,,,,,,,0\r\n"           // and another
         "2026-12-24T14:58:42+01:00,3.8,146520000,NFM,,,71\"9,,,,,,,,0\r\n"        // stray quote
         "\r\n" +
         ROW_B + "2026-12-24T15:01", // cut by a crash
     "",
     {READ_A, READ_B}},
    {"QuotedFieldsKeepTheirCommasAndQuotes",
     "start,frequency_hz,label,dtmf\r\n2026-12-24T14:58:42+01:00,146520000,\"Club, "
     "\"\"east\"\"\",\"1 2\"\r\n",
     "",
     {"2026-12-24 14:58:42+60 0.0 146520000 NFM dtmf=[1 2] label=[Club, \"east\"]"}},
    {"AnotherHeadingTakesOverFromItsLine",
     HEADING + ROW_A + "frequency_hz,start,label\r\n146520000,2026-12-24T16:00:00+01:00,Net\r\n",
     "",
     {READ_A, "2026-12-24 16:00:00+60 0.0 146520000 NFM label=[Net]"}},
    {"AForeignHeadingStopsTheRowsUnderIt",
     HEADING + ROW_A + "start,name\r\n" + ROW_B + HEADING + ROW_B,
     "",
     {READ_A, READ_B}},
    {"AHeadingWithoutStartOrFrequencyReadsNothing",
     "when,where\r\n2026-12-24T14:58:42+01:00,146520000\r\n",
     "",
     {}},
    {"AFileThatIsNoLog",
     "root:x:0:0:root:/root:/bin/bash\nstart of a letter, dear Sir\n\x01\x02\xff\n",
     "",
     {}},
    {"ABinaryFile", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "", {}},
};

class LogRows : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogRows, AreReadBack) {
    const LogCase& c = GetParam();
    std::vector<std::string> got;
    for (const Transmission& t : read_activity_log_rows(c.text, c.heading))
        got.push_back(text_of(t));
    EXPECT_EQ(got, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogRows, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// What the program itself writes reads back as it was.
TEST(LogRows, ReadBackWhatTheLogWrites) {
    Transmission t;
    t.start.local = {2027, 1, 2, 9, 5, 7, -3 * 3600};
    t.duration_seconds = 61.25;
    t.frequency_hz = 121'500'000;
    t.modulation = Modulation::am;
    t.peak_dbm = -48;
    t.signal_sum_dbm = -100;
    t.signal_samples = 2;
    t.dcs = "023";
    t.dtmf = "12 34";
    const std::vector<Transmission> read = read_activity_log_rows(HEADING + activity_log_line(t));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(text_of(read[0]),
              "2027-01-02 09:05:07-180 61.2 121500000 AM peak=-48 mean=-50 dcs=023 dtmf=[12 34]");
}

class LogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = "/tmp/telvyra_log_reader_test_" + std::to_string(getpid()) + ".csv";
    }
    void TearDown() override { std::remove(path_.c_str()); }
    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string path_;
};

std::string numbered_row(int n) {
    char row[96];
    std::snprintf(row, sizeof row, "2026-12-24T14:%02d:%02d+01:00,1.0,%d,NFM,,,,,,,,,,,0\r\n",
                  n / 60 % 60, n % 60, 100'000'000 + n);
    return row;
}

// Far more rows than the first look at the tail holds, so the heading must come from the top of
// the file and the cut first row be passed over.
TEST_F(LogFile, OnlyTheLastRowsAreTakenOldestFirst) {
    std::string text = HEADING;
    for (int n = 0; n < 20'000; ++n)
        text += numbered_row(n);
    write(text);
    const std::vector<Transmission> read = read_activity_log_tail(path_, 1000);
    ASSERT_EQ(read.size(), 1000u);
    EXPECT_EQ(read.front().frequency_hz, 100'000'000u + 19'000);
    EXPECT_EQ(read.back().frequency_hz, 100'000'000u + 19'999);
}

TEST_F(LogFile, AShortLogIsTakenWhole) {
    write(HEADING + numbered_row(1) + numbered_row(2));
    const std::vector<Transmission> read = read_activity_log_tail(path_, 1000);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.front().frequency_hz, 100'000'001u);
}

// Long rows (a label of several kilobytes each) need more than the first look.
TEST_F(LogFile, LongRowsAreFollowedFurtherBack) {
    std::string text = "start,frequency_hz,label\r\n";
    for (int n = 0; n < 1500; ++n)
        text += "2026-12-24T14:00:00+01:00," + std::to_string(100'000'000 + n) + "," +
                std::string(1000, 'x') + "\r\n";
    write(text);
    const std::vector<Transmission> read = read_activity_log_tail(path_, 1000);
    ASSERT_EQ(read.size(), 1000u);
    EXPECT_EQ(read.front().frequency_hz, 100'000'500u);
}

TEST_F(LogFile, NoFileAndAnEmptyFileGiveNothing) {
    EXPECT_TRUE(read_activity_log_tail(path_, 1000).empty());
    write("");
    EXPECT_TRUE(read_activity_log_tail(path_, 1000).empty());
}

// A FIFO named as the log (for a reader of the lines as they come) is not read: opening it to
// read would wait for a writer.
TEST_F(LogFile, AFifoIsNotRead) {
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    EXPECT_TRUE(read_activity_log_tail(path_, 1000).empty());
    EXPECT_TRUE(read_activity_log_tail("/dev/null", 1000).empty());
}

TEST_F(LogFile, AFileWhoseFirstLineIsNoHeadingGivesNothing) {
    std::string text = "some notes\r\n";
    for (int n = 0; n < 20'000; ++n)
        text += numbered_row(n);
    write(text);
    EXPECT_TRUE(read_activity_log_tail(path_, 1000).empty());
}

} // namespace
