// The operating screen as it is first drawn: the labels with their hot-key letters, the state
// it reads, and what an earlier loop left.
#include <gtest/gtest.h>

#include <string>

#include "rig_test.h"
#include "screen/operating_screen.h"
#include "screen_checks.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Checks what the operating screen draws from a given receiver state. Each test copies a small
// state into the rig's picture, has the screen build itself from it, and reads text and colours
// back from the console. The screen's fields keep their text and colour from one build to the
// next, so the last tests build or update twice within a test to pin down what carries over. The
// state must be applied before each build, which reads it then.
struct ScreenState {
    Identity device;
    int16_t scan_mode, memory_zero_empty, speaker_control, tape_control;
    DataDecoder nrz_mode;
};

// Sets just these six members and leaves the rest of the picture as the rig made it.
void apply(ReceiverPicture& p, const ScreenState& s) {
    p.identity = s.device;
    p.scan_mode = s.scan_mode;
    p.memory_zero_empty = s.memory_zero_empty;
    p.speaker_control = s.speaker_control;
    p.tape_control = s.tape_control;
    p.decoder = s.nrz_mode;
}

class InitializeScreen : public RigTest {
  protected:
    // Starting from blank cells lets a test conclude from a blank that build() drew nothing there,
    // as the check for a missing alert does.
    void SetUp() override { clear_screen(console()); }
};

TEST_F(InitializeScreen, LabelsStayWithTheirHotKeyLetters) {
    // The decoder decides two colours in the table below: with DCS its heading is 10 and the LTR
    // heading is 8.
    apply(pic(), {Identity::native, 0, 0, 2, 0, DataDecoder::dcs});
    screen().build(pic());

    const struct {
        const char* text;
        int column, row, fg;
        // Counted on the screen, not within the label: "Change Frequency" starts at 13 and its F
        // has index 7, so 20. In "Toggle CTCSS/DCS or LTR" column 52 is index 12, the slash.
        // Columns start at 1, so 0 matches no cell.
        int highlight_column; // the letter drawn in yellow; 0: none
        int second_highlight_column;
    } labels[] = {
        {"Emulation", 5, 24, 13, 6, 0},
        {"Store and Scan", 28, 24, 13, 30, 0},
        {"Controls", 3, 5, 10, 0, 0},
        {"CTRL-X", 3, 7, 7, 0, 0},
        {"To Exit", 3, 8, 7, 0, 0},
        {"Change Frequency", 13, 5, 13, 20, 0},
        {"Narrow FM Mode", 13, 6, 13, 13, 0},
        {"Wide FM Mode", 13, 7, 13, 13, 0},
        {"AM Mode", 13, 8, 13, 13, 0},
        {"Toggle Tape Relay", 13, 9, 13, 13, 0},
        {"Toggle CTCSS/DCS or LTR", 40, 5, 13, 52, 0},
        {"Toggle Speaker", 40, 6, 13, 47, 0},
        {"Clear DTMF Buffer", 40, 7, 13, 46, 0},
        {"Remote/Local Volume Control", 40, 8, 13, 40, 47},
        {"Frequency", 10, 12, 10, 0, 0},
        {"CTCSS", 47, 12, 10, 0, 0},
        {"Mode", 31, 12, 10, 0, 0},
        {"Speaker", 64, 12, 10, 0, 0},
        {"Signal Strength", 7, 15, 10, 0, 0},
        {"-", 9, 16, 15, 0, 0},
        {"dBm", 15, 16, 15, 0, 0},
        {"Volume/Squelch", 26, 15, 10, 0, 0},
        {"DCS", 48, 15, 10, 0, 0},
        {"Modulation", 63, 15, 10, 0, 0},
        {"Squelch Status", 8, 18, 10, 0, 0},
        {"Tape Relay", 28, 18, 10, 0, 0},
        {"LTR", 48, 18, 8, 0, 0},
        {"DTMF:", 3, 22, 15, 0, 0},
    };
    for (const auto& label : labels) {
        SCOPED_TRACE(label.text);
        const int length = static_cast<int>(std::string(label.text).size());
        EXPECT_EQ(text_at(console(), label.column, label.row, length), label.text);
        // Every cell is checked, so a highlight that slipped to a neighbouring letter fails at two
        // columns.
        for (int column = label.column; column < label.column + length; ++column) {
            const bool highlighted =
                column == label.highlight_column || column == label.second_highlight_column;
            EXPECT_EQ(cell_foreground(console().cell(column, label.row)),
                      highlighted ? 14 : label.fg)
                << "column " << column;
        }
    }
}

// One state and the texts it must produce. Padding blanks in the texts count, because they cover
// what a longer text left in the same cells.
struct StatusCase {
    const char* name;
    ScreenState state;
    const char* emulation;  // column 15, row 24
    const char* store_scan; // column 43, row 24
    bool alert;
    const char* speaker; // column 65, row 13
    const char* tape;    // column 32, row 19
    int dcs_fg, ltr_fg;  // the decoder headings
};

class InitializeStatus : public InitializeScreen,
                         public ::testing::WithParamInterface<StatusCase> {};

TEST_P(InitializeStatus, ShowsTheStateItReads) {
    const StatusCase& c = GetParam();
    apply(pic(), c.state);
    screen().build(pic());
    expect_drawn(console(), 15, 24, c.emulation, 15);
    expect_drawn(console(), 43, 24, c.store_scan, 15);
    // The alert is 20 characters long, so without it exactly those 20 cells must be blank.
    if (c.alert)
        expect_drawn(console(), 48, 24, "Memory Zero is Empty", 12);
    else
        EXPECT_EQ(text_at(console(), 48, 24, 20), std::string(20, ' '));
    expect_drawn(console(), 65, 13, c.speaker, 15);
    expect_drawn(console(), 32, 19, c.tape, 15);
    expect_drawn(console(), 48, 15, "DCS", c.dcs_fg);
    expect_drawn(console(), 48, 18, "LTR", c.ltr_fg);
}

// Scan modes 64 and 1 both read "On", so it is not one particular value that counts. Speaker
// control 2 gives " On " and 0 gives "Muted". "ZR418  " is padded to the seven letters of
// "Telvyra". A decoder of 0 leaves the headings at 10 and 8.
INSTANTIATE_TEST_SUITE_P(
    Table, InitializeStatus,
    ::testing::Values(StatusCase{"NativeDcs",
                                 {Identity::native, 0, 0, 2, 0, DataDecoder::dcs},
                                 "Telvyra",
                                 "Off",
                                 false,
                                 " On ",
                                 "Off",
                                 10,
                                 8},
                      StatusCase{"EmulationLtr",
                                 {Identity::emulation, 64, 1, 0, 1, DataDecoder::ltr},
                                 "ZR418  ",
                                 "On",
                                 true,
                                 "Muted",
                                 "On ",
                                 8,
                                 10},
                      StatusCase{"OtherDecoderKeepsTheHeadingsAsBuilt",
                                 {Identity::native, 1, 0, 0, 0, static_cast<DataDecoder>(0)},
                                 "Telvyra",
                                 "On",
                                 false,
                                 "Muted",
                                 "Off",
                                 10,
                                 8}),
    [](const auto& info) { return std::string(info.param.name); });

// The first build gives the field a text to keep; the second must neither draw nor replace it.
TEST_F(InitializeScreen, UnknownDeviceLeavesTheEmulationText) {
    apply(pic(), {Identity::emulation, 0, 0, 0, 0, DataDecoder::dcs});
    screen().build(pic());
    // Wipes what the first build drew; otherwise its text would still stand there and hide whether
    // the second build draws.
    clear_screen(console());
    apply(pic(), {Identity::unknown, 0, 0, 0, 0, DataDecoder::dcs});
    screen().build(pic());
    EXPECT_EQ(text_at(console(), 15, 24, 7), "       ") << "nothing is drawn for an unknown device";
    EXPECT_STREQ(screen().emulation_text(), "ZR418  ") << "the field keeps its text";
}

// The second build finds memory zero no longer empty, yet the alert remains: build() doesn't blank
// it.
TEST_F(InitializeScreen, AnAlertOfAnEarlierLoopStays) {
    apply(pic(), {Identity::native, 0, 1, 0, 0, DataDecoder::dcs});
    screen().build(pic());
    apply(pic(), {Identity::native, 0, 0, 0, 0, DataDecoder::dcs});
    screen().build(pic());
    expect_drawn(console(), 48, 24, "Memory Zero is Empty", 12);
}

TEST_F(InitializeScreen, CtcssHeadingKeepsTheColourOfItsField) {
    apply(pic(), {Identity::native, 0, 0, 0, 0, DataDecoder::ltr});
    // Sets the colour the later build must keep. A screen without this step shows the heading in
    // 10, as the table of labels expects, so the 8 below can only come from here.
    screen().update(pic(), false); // an LTR refresh greys the CTCSS heading
    apply(pic(), {Identity::native, 0, 0, 0, 0, DataDecoder::dcs});
    screen().build(pic());
    expect_drawn(console(), 47, 12, "CTCSS", 8);
}

} // namespace
