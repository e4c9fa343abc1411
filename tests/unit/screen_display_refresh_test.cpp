// The display refresh: every value of the picture at its place, in its colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rig_test.h"
#include "screen/operating_screen.h"
#include "screen_checks.h"
#include "terminal/console.h"
#include "terminal/screen_model.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// The defaults describe a quiet native receiver: narrow FM, local control, squelch closed, DCS
// without data, speaker on. Cases change only what they need. The flags are zero for clear and
// nonzero for set, with values such as 2, 16 or 64.
struct RefreshState {
    Identity device = Identity::native;
    Modulation mode = Modulation::narrow_fm;
    int16_t audio_status = 0;
    int16_t remote = 0; // volume_squelch_control_status
    LevelControl indicator = LevelControl::volume;
    int16_t squelch_status = 0;
    int16_t scan_mode = 0;
    int16_t speaker_control = 2;
    int16_t ctcss_active = 0;
    DataDecoder nrz_mode = DataDecoder::dcs;
    int16_t nrz_active = 0;
    const char* dtmf = "";
};

// Cuts text that is too long and always ends it with a zero, so a field of 3 bytes given "123"
// holds "12". Callers pass sizeof of the field, which works only while the field is an array.
void set_text(char* target, std::size_t size, const char* text) {
    std::snprintf(target, size, "%s", text);
}

// The sample texts are filled in whatever the flags say. Dashes on the screen therefore prove that
// the refresh went by the flag: with ctcss_active at 0 the tone is drawn as "-----" although
// "123.0" is there.
void apply(ReceiverPicture& p, const RefreshState& s) {
    p.identity = s.device;
    p.modulation = s.mode;
    p.audio_status = s.audio_status;
    p.remote_control = s.remote;
    p.selected_level = s.indicator;
    p.squelch_status = s.squelch_status;
    p.scan_mode = s.scan_mode;
    p.speaker_control = s.speaker_control;
    p.ctcss_active = s.ctcss_active;
    p.decoder = s.nrz_mode;
    p.nrz_active = s.nrz_active;
    set_text(p.frequency_text, sizeof p.frequency_text, " 146.5200 MHz");
    set_text(p.volume_setting, sizeof p.volume_setting, "07");
    set_text(p.squelch_setting, sizeof p.squelch_setting, "12");
    set_text(p.signal_strength, sizeof p.signal_strength, "87");
    set_text(p.ctcss, sizeof p.ctcss, "123.0");
    set_text(p.dcs, sizeof p.dcs, "023");
    set_text(p.ltr_area, sizeof p.ltr_area, "1");
    set_text(p.ltr_goto, sizeof p.ltr_goto, "05");
    set_text(p.ltr_home, sizeof p.ltr_home, "07");
    set_text(p.ltr_id, sizeof p.ltr_id, "123");
    set_text(p.ltr_free, sizeof p.ltr_free, "09");
    // The whole line is cleared first, because set_text writes only as far as its terminator and
    // older digits would remain behind a shorter text.
    std::memset(p.dtmf_line.text, 0, sizeof p.dtmf_line.text);
    set_text(p.dtmf_line.text, sizeof p.dtmf_line.text, s.dtmf);
}

// One refresh with the entry line closed (or open).
void update(ProgramRig& rig, bool entry_open = false) {
    rig.screen.update(rig.rx.picture, entry_open);
}

// A text at a place in its colours; blanks black on black where the text was blanked.
struct Expect {
    int column, row;
    const char* text;
    // Colour 15 is used for live values, 8 for dashes and inactive labels, and 7 for an X of the
    // fill that the refresh must not touch.
    int fg;
};

struct RefreshCase {
    const char* name;
    RefreshState state;
    std::vector<Expect> expects;
};

// The one-character marker on row 17 under the selected level: column 27 for volume, 38 for
// squelch. The level not selected gets a blank there.
constexpr const char UP[] = "\x18";
constexpr int BLANKED = 0;

class Refresh : public RigParamTest<RefreshCase> {
  protected:
    // The fill has to follow the build: it covers all that the build drew, so any text found later
    // was drawn by the refresh itself, and a remaining X shows a place it left alone.
    void SetUp() override {
        initialize_screen_state();
        fill_screen(console(), 'X');
    }
    // The fields' own colours are carried over between refreshes; start from the layout's,
    // as the screen is built with the speaker on.
    void initialize_screen_state() {
        pic().speaker_control = 2;
        screen().build(pic());
    }
};

// Covers the first refresh after the fill, including the places that must still show X.
TEST_P(Refresh, DrawsTheStateAtItsPlaces) {
    const RefreshCase& c = GetParam();
    apply(pic(), c.state);
    update(rig());
    for (const Expect& e : c.expects) {
        SCOPED_TRACE(std::string(e.text) + " at column " + std::to_string(e.column));
        expect_drawn(console(), e.column, e.row, e.text, e.fg);
    }
}

// A refresh draws only what its cells do not already show: over cells written by something
// else (a view, the entry line) it draws every value again.
TEST_P(Refresh, DrawsTheStateAgainOverWhatWasWrittenThere) {
    const RefreshCase& c = GetParam();
    apply(pic(), c.state);
    update(rig());
    fill_screen(console(), 'X');
    // Odd colours are selected so that a refresh relying on whatever the console had selected
    // would draw in 12 on 3 and fail.
    console().foreground(12);
    console().background(3);
    update(rig());
    for (const Expect& e : c.expects) {
        if (std::string(e.text).find('X') != std::string::npos) continue; // left untouched
        SCOPED_TRACE(std::string(e.text) + " at column " + std::to_string(e.column));
        expect_drawn(console(), e.column, e.row, e.text, e.fg);
    }
}

// The same picture again changes no cell, whatever colours and cursor the console holds, and
// leaves white on black selected, as a refresh that draws does.
TEST_P(Refresh, AnUnchangedPictureLeavesEveryCell) {
    apply(pic(), GetParam().state);
    update(rig());
    const ScreenModel& model = console().model();
    // A copy, since the model is a reference that follows the second refresh. It is taken with an
    // explicit length because cells may hold zero bytes, which would end a plain string early.
    const std::string before(reinterpret_cast<const char*>(model.cells), sizeof model.cells);
    console().foreground(12);
    console().background(3);
    console().go_to(1, 1);
    update(rig());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(model.cells), sizeof model.cells), before);
    EXPECT_EQ(console().selected_foreground(), 15);
    EXPECT_EQ(console().selected_background(), 0);
}

RefreshState native_dcs_closed_local() {
    RefreshState s;
    s.mode = Modulation::am;
    return s;
}

// Turns nearly every default round, so the other branch of each choice is drawn. The tone is
// active here under LTR: its value is blanked and its label grey, but "Hz" is white.
RefreshState emulation_ltr_open_remote() {
    RefreshState s;
    s.device = Identity::emulation;
    s.mode = Modulation::wide_fm;
    s.audio_status = 16;
    s.remote = 1;
    s.indicator = LevelControl::squelch;
    s.squelch_status = 16;
    s.ctcss_active = 32;
    s.nrz_mode = DataDecoder::ltr;
    s.nrz_active = 64;
    // Five characters from column 9 end at column 13, so the X expected at column 14 shows that
    // nothing is drawn past the digits.
    s.dtmf = "123 4";
    return s;
}

RefreshState dcs_with_data_and_tone() {
    RefreshState s;
    s.remote = 1;
    s.indicator = LevelControl::volume;
    s.squelch_status = 16;
    s.ctcss_active = 32;
    s.nrz_active = 64;
    return s;
}

// Both the data and the tone are missing: the LTR fields become dashes, while the cells of "Hz"
// are not drawn and keep the fill.
RefreshState ltr_without_data() {
    RefreshState s;
    s.nrz_mode = DataDecoder::ltr;
    return s;
}

// While scanning, column 65 of row 13 shows the speaker state, here "Muted" because
// speaker_control is 0. Without scanning the refresh leaves that place alone, as the X's of the
// first case show.
RefreshState scanning_muted() {
    RefreshState s;
    s.scan_mode = 64;
    s.speaker_control = 0;
    return s;
}

// Each row runs through all three parameterized tests above. Its name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Refresh,
    ::testing::Values(RefreshCase{"NativeDcsSquelchClosedLocal",
                                  native_dcs_closed_local(),
                                  {{8, 13, " 146.5200 MHz", 15},
                                   {29, 13, "   AM    ", 15},
                                   {15, 24, "Telvyra", 15},
                                   {65, 16, " None  ", 15},
                                   {30, 16, "Local", 15},
                                   {26, 16, "07", 15},
                                   {37, 16, "12", 15},
                                   {27, 17, " ", 15},
                                   {38, 17, " ", 15},
                                   {11, 16, "---", 8},
                                   {11, 19, "Closed", 15},
                                   {47, 13, "-----", 8},
                                   {53, 13, "Hz", 8},
                                   {48, 16, "---", 8},
                                   {48, 19, "                         ", BLANKED},
                                   {65, 13, "XXXXX", 7}}},
                      RefreshCase{"EmulationLtrSquelchOpenRemoteSquelchSelected",
                                  emulation_ltr_open_remote(),
                                  {{29, 13, "Wide FM", 15},
                                   {15, 24, "ZR418", 15},
                                   {65, 16, "Present", 15},
                                   {30, 16, "Remote", 15},
                                   {27, 17, " ", 15},
                                   {38, 17, UP, 15},
                                   {11, 16, "87", 15},
                                   {11, 19, " Open ", 15},
                                   {47, 12, "CTCSS", 8},
                                   {47, 13, "     ", BLANKED},
                                   {53, 13, "Hz", 15},
                                   {48, 19, "AREA GOTO HOME  ID   FREE", 15},
                                   {50, 20, "1", 15},
                                   {54, 20, "05", 15},
                                   {59, 20, "07", 15},
                                   {64, 20, "123", 15},
                                   {70, 20, "09", 15},
                                   {9, 22, "123 4", 15},
                                   {14, 22, "X", 7}}},
                      RefreshCase{"DcsWithDataAndToneVolumeSelected",
                                  dcs_with_data_and_tone(),
                                  {{27, 17, UP, 15},
                                   {38, 17, " ", 15},
                                   {47, 13, "123.0", 15},
                                   {53, 13, "Hz", 15},
                                   {48, 16, "023", 15},
                                   {9, 22, "X", 7}}},
                      RefreshCase{"LtrWithoutData",
                                  ltr_without_data(),
                                  {{48, 19, "AREA GOTO HOME  ID   FREE", 15},
                                   {50, 20, "-", 8},
                                   {54, 20, "--", 8},
                                   {59, 20, "--", 8},
                                   {64, 20, "---", 8},
                                   {70, 20, "--", 8},
                                   {47, 12, "CTCSS", 8},
                                   {53, 13, "XX", 7}}},
                      RefreshCase{"ScanningShowsTheSpeakerFromTheStatus",
                                  scanning_muted(),
                                  {{65, 13, "Muted", 15}}}),
    [](const auto& info) { return std::string(info.param.name); });

class RefreshTest : public RigTest {
  protected:
    void SetUp() override { fill_screen(console(), 'X'); }
};

// The typed text covers exactly the 13 cells of the frequency field. The picture's frequency then
// changes as well, so a refresh that ignored the open entry line would show 28.0000 MHz there. The
// mode is checked too, as the other fields are still refreshed.
TEST_F(RefreshTest, OpenEntryLineKeepsTheTypedFrequency) {
    apply(pic(), RefreshState{});
    update(rig());
    console().go_to(8, 13);
    console().write("433.9        ");
    set_text(pic().frequency_text, sizeof pic().frequency_text, "  28.0000 MHz");
    update(rig(), true);
    EXPECT_EQ(text_at(console(), 8, 13, 13), "433.9        ");
    expect_drawn(console(), 29, 13, "Narrow FM", 15);
}

TEST_F(RefreshTest, UnknownModeLeavesThePreviousText) {
    RefreshState s;
    s.mode = Modulation::wide_fm;
    apply(pic(), s);
    update(rig());
    // A value without a text of its own: the refresh then draws nothing in the mode field, so
    // "Wide FM" from the pass before stays.
    pic().modulation = static_cast<Modulation>(0);
    update(rig());
    expect_drawn(console(), 29, 13, "Wide FM", 15);
}

// The first pass leaves grey dashes in the LTR fields. When data arrives the second must replace
// both character and colour, for instance "--" in 8 by "05" in 15 at column 54.
TEST_F(RefreshTest, LtrDataAfterAPassWithoutData) {
    RefreshState s = ltr_without_data();
    apply(pic(), s);
    update(rig());
    s.nrz_active = 64;
    apply(pic(), s);
    update(rig());
    expect_drawn(console(), 54, 20, "05", 15);
    expect_drawn(console(), 70, 20, "09", 15);
}

// The tone draws "Hz" in white under DCS, and the LTR pass without a tone does not touch those
// cells. What they show thus depends on the earlier pass: white here, the X of the fill in the
// LtrWithoutData case.
TEST_F(RefreshTest, LtrWithoutToneKeepsTheLastColourOfHz) {
    RefreshState s = dcs_with_data_and_tone();
    apply(pic(), s);
    update(rig());
    // Replaces the whole state, so remote control and the open squelch also fall back to their
    // defaults, not just the decoder and the tone.
    s = ltr_without_data();
    apply(pic(), s);
    update(rig());
    expect_drawn(console(), 53, 13, "Hz", 15);
}

} // namespace
