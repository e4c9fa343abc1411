// The label file: files read into labels or refused with the line and what is wrong there, and
// the matcher's choice of row for a transmission.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels/label_reader.h"

using namespace telvyra;

namespace {

constexpr const char* HEADING = "frequency_hz,ctcss_hz,dcs,ltr_area,ltr_id,label,watch\n";

// The tone is in tenths of a hertz, 719 for 71.9 Hz, and a DCS code is given as an octal literal,
// 023. A key left out was not decoded, and a row that asks for it then does not match.
HeardKeys heard(uint32_t hz, std::optional<int> ctcss = {}, std::optional<int> dcs = {},
                std::optional<int> area = {}, std::optional<int> id = {}) {
    return {hz, ctcss, dcs, area, id};
}

struct ReaderCase {
    const char* name;
    std::string text;
    // Good files: what a transmission on 146.52 MHz with tone 71.9 is labelled.
    std::string label;
    bool watch = false;
    // Bad files: "LINE: what is wrong"; empty for a good file.
    std::string fault;
};

// The row with both tone and DCS is read without fault but gives no label, because the
// transmission looked up carries no DCS code. 4294967296 is 2 to the 32nd, one more than 32 bits
// hold. A frequency in MHz needs its point, so 146 is refused. A doubled quote inside a quoted
// field stands for one quote. The binary case passes its length, 6, because the text holds a NUL,
// and its literal is split after \x7f because the E behind it would be read as another hex digit.
const std::vector<ReaderCase> READER_CASES = {
    {"an empty file holds no labels", "", "", false, ""},
    {"comments and a heading only", "# my channels\n" + std::string(HEADING), "", false, ""},
    {"a frequency in Hz", std::string(HEADING) + "146520000,,,,,Calling,\n", "Calling", false, ""},
    {"a frequency in MHz with a point", std::string(HEADING) + "146.52,,,,,Calling,1\n", "Calling",
     true, ""},
    {"CR LF lines and a comment between rows",
     "frequency_hz,label\r\n# comment, with a comma\r\n146.52,Calling\r\n", "Calling", false, ""},
    {"quoted commas, quotes and a quoted empty field",
     std::string(HEADING) + "146.52,\"71.9\",\"\",,,\"Fire, \"\"north\"\"\",0\n",
     "Fire, \"north\"", false, ""},
    {"columns in another order, some left out", "label,ctcss_hz\nTone only,71.9\n", "Tone only",
     false, ""},
    {"no line end after the last row", std::string(HEADING) + "146.52,,,,,Last,", "Last", false, ""},
    {"blank lines are left out", std::string(HEADING) + "\n\n146.52,,,,,After blanks,\n",
     "After blanks", false, ""},
    {"a log row's values: tone and DCS as written", std::string(HEADING) + "146520000,71.9,023,,,Both,\n",
     "", false, ""},
    {"a UTF-8 label", std::string(HEADING) + "146.52,,,,,Feuerwehr Süd,\n", "Feuerwehr Süd", false,
     ""},

    {"no label column", "frequency_hz,watch\n146.52,1\n", "", false,
     "1: the heading names no label column (columns: "
     "frequency_hz,ctcss_hz,dcs,ltr_area,ltr_id,label,watch)"},
    {"an unknown column", "frequency,label\n", "", false,
     "1: unknown column 'frequency' in the heading (columns: "
     "frequency_hz,ctcss_hz,dcs,ltr_area,ltr_id,label,watch)"},
    {"a column named twice", "label,dcs,label\n", "", false,
     "1: column 'label' named twice in the heading"},
    {"too few fields", std::string(HEADING) + "146.52,,,,Short\n", "", false,
     "2: 5 fields where the heading has 7"},
    {"a tone out of range", "# tones\n" + std::string(HEADING) + "146.52,300.5,,,,X,\n", "", false,
     "3: ctcss_hz '300.5' is not a tone (30.0 to 300.0 Hz, as 71.9)"},
    {"a DCS code with a digit that is not octal", std::string(HEADING) + ",,028,,,X,\n", "", false,
     "2: dcs '028' is not a DCS code (three octal digits, as 023)"},
    {"an LTR ID out of range", std::string(HEADING) + ",,,1,1000,X,\n", "", false,
     "2: ltr_id '1000' is not an LTR ID (0 to 999)"},
    {"a frequency beyond 32 bits", std::string(HEADING) + "4294967296,,,,,X,\n", "", false,
     "2: frequency_hz '4294967296' is not a frequency (Hz as 146520000, or MHz as 146.52)"},
    {"MHz without its point", std::string(HEADING) + "146,,,,,X,\n", "", false,
     "2: frequency_hz '146' is not a frequency (Hz as 146520000, or MHz as 146.52)"},
    {"a bad watch", std::string(HEADING) + "146.52,,,,,X,yes\n", "", false,
     "2: watch 'yes' is not 1 or 0"},
    {"a row without label or watch", std::string(HEADING) + "146.52,,,,,,0\n", "", false,
     "2: the row names no label and watches nothing"},
    {"a quote left open runs to the end", std::string(HEADING) + "146.52,,,,,\"Open,\n\n", "", false,
     "2: a quoted field is not closed"},
    {"a quote inside a field", std::string(HEADING) + "146.52,,,,,Big \"X\",\n", "", false,
     "2: a quote inside an unquoted field"},
    {"a newline inside a quoted label", std::string(HEADING) + "146.52,,,,,\"two\nlines\",\n", "",
     false, "2: the label holds a control character"},
    {"a tab inside a label", std::string(HEADING) + "146.52,,,,,two\tcolumns,\n", "", false,
     "2: the label holds a control character"},
    {"a binary file", std::string(HEADING) + "146.52,,,,,X,\n" + std::string("\x7f" "ELF\0\x01", 6),
     "", false, "3: not text (a NUL, a control character or bytes that are not UTF-8)"},
    {"bytes that are not UTF-8", std::string(HEADING) + "146.52,,,,,Caf\xe9,\n", "", false,
     "2: not text (a NUL, a control character or bytes that are not UTF-8)"},
};

TEST(LabelReaderTest, FilesAreReadIntoLabelsOrRefusedWithTheLineAndTheFault) {
    for (const ReaderCase& c : READER_CASES) {
        const LabelReading reading = read_labels(c.text);
        if (!c.fault.empty()) {
            EXPECT_FALSE(reading.good) << c.name;
            // Line and fault are compared as one text, so the right message on the wrong line
            // fails too.
            EXPECT_EQ(std::to_string(reading.line) + ": " + reading.fault, c.fault) << c.name;
            continue;
        }
        // All cases share this one test, so a good file that is refused ends it and the cases
        // behind it do not run.
        ASSERT_TRUE(reading.good) << c.name << ": " << reading.line << ": " << reading.fault;
        const LabelMatch match = reading.table.match(heard(146520000, 719));
        EXPECT_EQ(match.label, c.label) << c.name;
        EXPECT_EQ(match.watch, c.watch) << c.name;
    }
}

TEST(LabelReaderTest, AFaultIsToldAsFileLineAndWhat) {
    const LabelReading reading = read_labels(std::string(HEADING) + "146.52,,,,,X,2\n");
    EXPECT_EQ(label_fault_text("labels.csv", reading), "labels.csv:2: watch '2' is not 1 or 0");
}

// The rows a matcher case looks in, by line.
constexpr const char* ROWS = "frequency_hz,ctcss_hz,dcs,ltr_area,ltr_id,label,watch\n"
                             "146520000,,,,,Calling,\n"          // line 2
                             "146520000,71.9,,,,Club net,1\n"    // 3
                             "146.52,71.9,,,,Club net again,\n"  // 4: same columns, later
                             "154430000,,023,,,Fire DCS,1\n"     // 5
                             ",100.0,,,,Any 100 Hz tone,\n"      // 6
                             ",,,1,123,Trunk group 123,1\n"      // 7
                             ",,,,123,Any area 123,\n"           // 8
                             "460000000,,,1,123,Site talkgroup,\n" // 9
                             "146.525,,,,,Edge,\n";              // 10

struct MatchCase {
    const char* name;
    HeardKeys heard;
    std::string label;
    bool watch;
};

// A frequency matches up to and including 2.5 kHz away. 146522500 is 2500 Hz from both 146.52 and
// 146.525, and the earlier row wins; 146522501 is 2501 Hz from the first and 2499 from the second,
// so only Edge is left. Among matching rows the number of filled columns decides, not the
// distance: 460001000 with area 1 and ID 123 fits rows with one, two and three columns, and the
// one with three wins although it is 1 kHz off.
const std::vector<MatchCase> MATCH_CASES = {
    {"a frequency alone", heard(146520000), "Calling", false},
    {"frequency and tone beat frequency alone; the first of equals wins", heard(146520000, 719),
     "Club net", true},
    {"another tone falls back to the frequency row", heard(146520000, 885), "Calling", false},
    {"2.5 kHz away still matches", heard(146517500), "Calling", false},
    {"both rows 2.5 kHz away: the first in the file", heard(146522500), "Calling", false},
    {"2.5 kHz and one hertz away: the nearer row only", heard(146522501), "Edge", false},
    {"nothing near", heard(147000000), "", false},
    {"frequency with DCS", heard(154430000, {}, 023), "Fire DCS", true},
    {"the DCS code must be the same", heard(154430000, {}, 025), "", false},
    {"a tone on any frequency", heard(88000000, 1000), "Any 100 Hz tone", false},
    {"area and ID beat ID alone", heard(450000000, {}, {}, 1, 123), "Trunk group 123", true},
    {"ID alone in another area", heard(450000000, {}, {}, 0, 123), "Any area 123", false},
    {"frequency, area and ID beat area and ID", heard(460001000, {}, {}, 1, 123), "Site talkgroup",
     false},
    {"a row with an ID needs the ID decoded", heard(450000000, {}, {}, 1), "", false},
};

TEST(LabelTableTest, TheMostFilledMatchingRowWinsTheFirstAmongEquals) {
    const LabelReading reading = read_labels(ROWS);
    ASSERT_TRUE(reading.good) << reading.line << ": " << reading.fault;
    for (const MatchCase& c : MATCH_CASES) {
        const LabelMatch match = reading.table.match(c.heard);
        EXPECT_EQ(match.label, c.label) << c.name;
        // The watch mark comes from the winning row alone. Site talkgroup is expected unwatched
        // although Trunk group 123, which also matches that transmission, is marked 1.
        EXPECT_EQ(match.watch, c.watch) << c.name;
    }
}

TEST(LabelTableTest, AHundredThousandRowsAreIndexed) {
    std::string text = HEADING;
    // The rows are 12.5 kHz apart, so with 2.5 kHz allowed on each side no frequency fits two of
    // them. The highest is 1279987500 Hz, which still fits a 32-bit int.
    for (int i = 0; i < 100000; ++i)
        text += std::to_string(30000000 + i * 12500) + ",,,,,Channel " + std::to_string(i) + ",\n";
    // This row has no frequency, so a search by frequency alone would not find it.
    text += ",,,,77,Talkgroup 77,1\n";
    const LabelReading reading = read_labels(text);
    ASSERT_TRUE(reading.good) << reading.line << ": " << reading.fault;
    // The heading is not counted: 100000 channels and one talkgroup.
    EXPECT_EQ(reading.table.size(), 100001u);
    EXPECT_EQ(reading.table.match(heard(30000000 + 99999 * 12500)).label, "Channel 99999");
    // This is 2 kHz above channel 5 at 30.0625 MHz, inside the tolerance, and 10.5 kHz below
    // channel 6. An index that found only exact frequencies would miss it.
    EXPECT_EQ(reading.table.match(heard(30000000 + 5 * 12500 + 2000)).label, "Channel 5");
    // 1 Hz is near no channel, so only the ID can match.
    EXPECT_EQ(reading.table.match(heard(1, {}, {}, {}, 77)).label, "Talkgroup 77");
}

} // namespace
