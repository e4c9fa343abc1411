// The operating screen's building, refresh and hot-key values.
#include "screen/operating_screen.h"

#include "screen/screen_text.h"
#include "screen/text_fit.h"
#include "screen/label.h"
#include "terminal/console.h"

namespace telvyra {

namespace {

constexpr int16_t HEADING_COLOR = 10; // the value headings
constexpr int16_t HOT_KEY_COLOR = 14;
constexpr int16_t LEGEND_COLOR = 13;
constexpr int16_t UNUSED_DECODER_COLOR = 8;
constexpr int16_t PRESENT = 15;
constexpr int16_t ABSENT = 8;
constexpr int16_t WHITE = 15;
constexpr uint8_t UP_ARROW = 24;
// The trouble row, inside the frame: columns 3 to 78.
constexpr int16_t TROUBLE_COLUMN = 3, TROUBLE_ROW = 4, TROUBLE_COLOR = 12;
constexpr std::size_t TROUBLE_WIDTH = 76;

// The labels that build() draws and leaves on the screen, in the order it draws them.

// The key legend: each label with the letters drawn in the hot-key colour.
constexpr struct {
    Label label;
    // Room for two letters and the terminating zero; "RL" fills it.
    char hot_keys[3];
} LEGEND[] = {
    {{"Emulation", 5, 24, LEGEND_COLOR}, "m"},
    {{"Store and Scan", 28, 24, LEGEND_COLOR}, "o"},
    {{"Change Frequency", 13, 5, LEGEND_COLOR}, "F"},
    {{"Narrow FM Mode", 13, 6, LEGEND_COLOR}, "N"},
    {{"Wide FM Mode", 13, 7, LEGEND_COLOR}, "W"},
    {{"AM Mode", 13, 8, LEGEND_COLOR}, "A"},
    {{"Toggle Tape Relay", 13, 9, LEGEND_COLOR}, "T"},
    {{"Toggle CTCSS/DCS or LTR", 40, 5, LEGEND_COLOR}, "/"},
    {{"Toggle Speaker", 40, 6, LEGEND_COLOR}, "S"},
    {{"Clear DTMF Buffer", 40, 7, LEGEND_COLOR}, "D"},
    {{"Remote/Local Volume Control", 40, 8, LEGEND_COLOR}, "RL"},
};

// Drawn anew by each build, so an alert of an earlier loop is not blanked when memory zero
// holds a frequency again.
constexpr Label MEMORY_ZERO_ALERT = {"Memory Zero is Empty", 48, 24, 12};

constexpr Label CONTROLS[] = {
    {"Controls", 3, 5, 10},
    {"CTRL-X", 3, 7, 7},
    {"To Exit", 3, 8, 7},
};

constexpr Label HEADINGS[] = {
    {"Frequency", 10, 12, HEADING_COLOR},
    {"Mode", 31, 12, HEADING_COLOR},
    {"Speaker", 64, 12, HEADING_COLOR},
    {"Signal Strength", 7, 15, HEADING_COLOR},
    {"-", 9, 16, 15},
    {"dBm", 15, 16, 15},
    {"Volume/Squelch", 26, 15, HEADING_COLOR},
    {"Modulation", 63, 15, HEADING_COLOR},
    {"Squelch Status", 8, 18, HEADING_COLOR},
    {"Tape Relay", 28, 18, HEADING_COLOR},
};

// The headings of the decoder choice, shared with the decoder key, which writes them in the
// colours of its choice. "LTR" here is not the LTR values heading, which lies a row below.
constexpr Label DCS_HEADING = {"DCS", 48, 15, HEADING_COLOR};
constexpr Label LTR_CHOICE_HEADING = {"LTR", 48, 18, UNUSED_DECODER_COLOR};

constexpr Label DTMF_LABEL = {"DTMF:", 3, 22, 15};

const char* modulation_text(Modulation modulation) {
    switch (modulation) {
    case Modulation::narrow_fm:
        return "Narrow FM";
    case Modulation::wide_fm:
        return "Wide FM";
    case Modulation::am:
        return "   AM    ";
    }
    // Reached for a value outside the three cases; update() then leaves the modulation field as it
    // is.
    return nullptr;
}

void select_white_on_black(Console& console) {
    console.foreground(WHITE);
    console.background(0);
}

// A value of the refresh, drawn only when its cells do not show it already.
void show_value(Field& field, int16_t color, const char* text) {
    field.refresh_color_and_text(color, 0, text);
}

} // namespace

OperatingScreen::OperatingScreen(Console& console)
    : console_(console), frequency_(console, "", 8, 13, 15, 0),
      modulation_(console, "", 29, 13, 15, 0),
      ctcss_heading_(console, "", 47, 12, HEADING_COLOR, 0), ctcss_(console, "", 47, 13, 15, 0),
      hertz_label_(console, "Hz", 53, 13, 8, 0), speaker_(console, "", 65, 13, 15, 0),
      signal_(console, "", 11, 16, 15, 0), volume_(console, "", 26, 16, 15, 0),
      squelch_level_(console, "", 37, 16, 15, 0), control_(console, "", 30, 16, 15, 0),
      dcs_(console, "", 48, 16, 15, 0), modulation_present_(console, "", 65, 16, 15, 0),
      squelch_(console, "", 11, 19, 15, 0), tape_relay_(console, "", 32, 19, 15, 0),
      ltr_heading_(console, "AREA GOTO HOME  ID   FREE", 48, 19, 15, 0),
      ltr_area_(console, "", 50, 20, 15, 0), ltr_goto_(console, "", 54, 20, 15, 0),
      ltr_home_(console, "", 59, 20, 15, 0), ltr_id_(console, "", 64, 20, 15, 0),
      ltr_free_(console, "", 70, 20, 15, 0), emulation_(console, "", 15, 24, 15, 0),
      store_and_scan_(console, "", 43, 24, 15, 0),
      trouble_(console, "", TROUBLE_COLUMN, TROUBLE_ROW, 15, 0), heard_(console, "", 3, 11, 15, 0) {
}

void OperatingScreen::build(const ReceiverPicture& picture) {
    trouble_.set_text("");
    heard_drawn_ = false; // drawn again with the screen's next refresh
    for (const auto& entry : LEGEND) {
        draw_label(console_, entry.label);
        for (const char* key = entry.hot_keys; *key != '\0'; ++key)
            highlight_label(console_, entry.label, *key, HOT_KEY_COLOR);
    }
    if (picture.identity == Identity::native) emulation_.set_text("Telvyra");
    if (picture.identity == Identity::emulation) emulation_.set_text("ZR418  ");
    store_and_scan_.set_text(picture.scan_mode ? "On" : "Off");
    if (picture.memory_zero_empty) draw_label(console_, MEMORY_ZERO_ALERT);

    for (const Label& label : CONTROLS)
        draw_label(console_, label);
    for (const Label& heading : HEADINGS)
        draw_label(console_, heading);
    // In the field's own colours: grey if an earlier LTR refresh greyed it.
    ctcss_heading_.set_text("CTCSS");
    draw_label(console_, DCS_HEADING);
    draw_label(console_, LTR_CHOICE_HEADING);
    draw_label(console_, DTMF_LABEL);

    speaker_.set_text(picture.speaker_control ? " On " : "Muted");
    tape_relay_.set_text(picture.tape_control ? "On " : "Off");

    // The selected decoder's heading in the heading colour, the other one grey.
    if (picture.decoder == DataDecoder::dcs) {
        draw_label(console_, LTR_CHOICE_HEADING, UNUSED_DECODER_COLOR);
        draw_label(console_, DCS_HEADING, HEADING_COLOR);
    }
    if (picture.decoder == DataDecoder::ltr) {
        draw_label(console_, LTR_CHOICE_HEADING, HEADING_COLOR);
        draw_label(console_, DCS_HEADING, UNUSED_DECODER_COLOR);
    }
}

// Written directly in white on black, the colours of the settings' fields drawn before it.
void OperatingScreen::show_marker(const ReceiverPicture& picture) {
    select_white_on_black(console_);
    if (picture.remote_control) {
        if (picture.selected_level == LevelControl::volume) {
            console_.go_to(27, 17);
            console_.put(UP_ARROW);
            console_.go_to(38, 17);
            console_.put(' ');
        }
        if (picture.selected_level == LevelControl::squelch) {
            console_.go_to(38, 17);
            console_.put(UP_ARROW);
            console_.go_to(27, 17);
            console_.put(' ');
        }
    } else {
        console_.go_to(27, 17);
        console_.put(' ');
        console_.go_to(38, 17);
        console_.put(' ');
    }
}

void OperatingScreen::show_dcs(const ReceiverPicture& picture) {
    ltr_heading_.refresh_removed();
    ltr_area_.refresh_removed();
    ltr_goto_.refresh_removed();
    ltr_home_.refresh_removed();
    ltr_id_.refresh_removed();
    ltr_free_.refresh_removed();
    if (picture.nrz_active)
        show_value(dcs_, PRESENT, picture.dcs);
    else
        show_value(dcs_, ABSENT, "---");
}

void OperatingScreen::show_ltr(const ReceiverPicture& picture) {
    dcs_.refresh_removed();
    ctcss_.refresh_removed();
    ctcss_heading_.refresh_color(ABSENT, 0);
    ltr_heading_.refresh_shown();
    if (picture.nrz_active) {
        show_value(ltr_area_, PRESENT, picture.ltr_area);
        show_value(ltr_goto_, PRESENT, picture.ltr_goto);
        show_value(ltr_home_, PRESENT, picture.ltr_home);
        show_value(ltr_id_, PRESENT, picture.ltr_id);
        show_value(ltr_free_, PRESENT, picture.ltr_free);
    } else {
        show_value(ltr_area_, ABSENT, "-");
        show_value(ltr_goto_, ABSENT, "--");
        show_value(ltr_home_, ABSENT, "--");
        show_value(ltr_id_, ABSENT, "---");
        show_value(ltr_free_, ABSENT, "--");
    }
}

// Nothing behind the end of the text is blanked: the line only grows until it is cleared.
// The refresh ends with white on black selected, which the hot keys' direct writes rely on.
void OperatingScreen::show_dtmf_line(const ReceiverPicture& picture) {
    select_white_on_black(console_);
    console_.go_to(9, 22);
    const char* text = picture.dtmf_line.text;
    for (int i = 0; i < DTMF_LINE_SIZE && text[i] != '\0'; ++i)
        console_.put(static_cast<uint8_t>(text[i]));
}

void OperatingScreen::update(const ReceiverPicture& picture, bool entry_open) {
    if (!entry_open) frequency_.refresh_text(picture.frequency_text);

    if (const char* text = modulation_text(picture.modulation)) modulation_.refresh_text(text);

    emulation_.refresh_text(picture.identity == Identity::native ? "Telvyra" : "ZR418");
    modulation_present_.refresh_text(picture.audio_status ? "Present" : " None  ");
    control_.refresh_text(picture.remote_control ? "Remote" : "Local");
    volume_.refresh_text(picture.volume_setting);
    squelch_level_.refresh_text(picture.squelch_setting);
    show_marker(picture);

    if (picture.squelch_status)
        show_value(signal_, PRESENT, picture.signal_strength);
    else
        show_value(signal_, ABSENT, "---");
    squelch_.refresh_text(picture.squelch_status ? " Open " : "Closed");

    // While scanning the speaker value follows the status poll; otherwise the hot keys draw it.
    // Its cells take white on black, as the values drawn before it leave selected.
    if (picture.scan_mode) {
        select_white_on_black(console_);
        show_speaker(picture.speaker_control);
    }

    if (picture.ctcss_active) {
        show_value(ctcss_, PRESENT, picture.ctcss);
        hertz_label_.refresh_color(PRESENT, 0);
    } else if (picture.decoder == DataDecoder::dcs) {
        show_value(ctcss_, ABSENT, "-----");
        hertz_label_.refresh_color(ABSENT, 0);
    }

    if (picture.decoder == DataDecoder::dcs) show_dcs(picture);
    if (picture.decoder == DataDecoder::ltr) show_ltr(picture);

    show_dtmf_line(picture);
}

void OperatingScreen::show_tape_relay(bool on) {
    tape_relay_.write_over(on ? "On " : "Off");
}

void OperatingScreen::show_speaker(bool on) {
    speaker_.write_over(on ? " On  " : "Muted");
}

void OperatingScreen::show_decoder_choice(DataDecoder decoder) {
    if (decoder == DataDecoder::ltr) {
        write_label(console_, DCS_HEADING, UNUSED_DECODER_COLOR);
        write_label(console_, LTR_CHOICE_HEADING, HEADING_COLOR);
    } else {
        write_label(console_, LTR_CHOICE_HEADING, UNUSED_DECODER_COLOR);
        write_label(console_, DCS_HEADING, HEADING_COLOR);
        ctcss_heading_.write_over("CTCSS");
    }
    console_.foreground(WHITE);
}

void OperatingScreen::show_store_and_scan(bool on) {
    // Going through the field matters here: "On" is shorter than "Off", so the field blanks the
    // old text first and no "f" stays behind.
    store_and_scan_.set_text(on ? "On" : "Off");
}

void OperatingScreen::show_heard(const std::string& label, bool watched) {
    // From column 3 to the frame's inside edge at column 78.
    constexpr std::size_t WIDTH = 76;
    if (heard_drawn_ && label == heard_label_ && watched == heard_watched_) return;
    heard_drawn_ = true;
    heard_label_ = label;
    heard_watched_ = watched;
    const std::string text = label.empty() ? "" : shorten_middle("Heard: " + cp437_text(label), WIDTH);
    heard_.set_color_and_text(watched ? 14 : 15, 0, text.c_str());
}

void OperatingScreen::blank_dtmf_line() {
    char blanks[DTMF_LINE_SIZE + 1];
    for (int i = 0; i < DTMF_LINE_SIZE; ++i)
        blanks[i] = ' ';
    blanks[DTMF_LINE_SIZE] = 0;
    console_.go_to(9, 22);
    console_.write(blanks);
}

// Drawn after the refresh: the colours it selected go back to the white on black the refresh
// leaves, which the hot keys' direct writes rely on.
void OperatingScreen::show_trouble(const std::string& text) {
    const std::string shown = text.substr(0, TROUBLE_WIDTH);
    if (shown == trouble_.text()) return;
    trouble_.set_color_and_text(TROUBLE_COLOR, 0, shown.c_str());
    console_.foreground(WHITE);
    console_.background(0);
}

} // namespace telvyra
