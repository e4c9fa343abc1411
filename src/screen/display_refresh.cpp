/*
 * Brings the operating screen's values in line with the global receiver state, mostly through the
 * global fields, with a few cells written straight to the console. update_display() is the entry
 * point and only reads that state. Its order matters in two places: the level marker is written in
 * the colours that the fields before it left selected, and the decoder's part follows the CTCSS
 * value because the LTR part removes that value again.
 */
#include "screen/display_refresh.h"

#include "keyboard/frequency_entry.h"
#include "platform/console.h"
#include "receiver/identity.h"
#include "receiver/receiver_state.h"
#include "screen/main_screen.h"

namespace telvyra {

namespace {

constexpr int16_t PRESENT = 15;
constexpr int16_t ABSENT = 8;
constexpr uint8_t UP_ARROW = 24;

void show_value(Field& field, int16_t color, const char* text) {
    field.Color(color, 0);
    field.Text(text);
}

// Written directly in the colours the settings' fields left selected (white on black).
void show_marker() {
    // Each arrow stands a row below its setting, under the second character: fldVol starts at
    // column 26, fldSql at 37. The other cell is blanked in the same step, so a changed choice
    // leaves one arrow.
    if (volume_squelch_control_status != 0) {
        if (volume_squelch_control_indicator == INDICATOR_VOLUME) {
            console_goto(27, 17);
            console_put(UP_ARROW);
            console_goto(38, 17);
            console_put(' ');
        }
        if (volume_squelch_control_indicator == INDICATOR_SQUELCH) {
            console_goto(38, 17);
            console_put(UP_ARROW);
            console_goto(27, 17);
            console_put(' ');
        }
    } else {
        console_goto(27, 17);
        console_put(' ');
        console_goto(38, 17);
        console_put(' ');
    }
}

void show_dcs() {
    lblLTR.Remove();
    fldArea.Remove();
    fldGoto.Remove();
    fldHome.Remove();
    fldId.Remove();
    fldFree.Remove();
    if (nrz_active != 0)
        show_value(fldDCS, PRESENT, dcs);
    else
        show_value(fldDCS, ABSENT, "---");
}

void show_ltr() {
    fldDCS.Remove();
    fldCTCSS.Remove();
    lblCTCSS.Color(ABSENT, 0);
    lblLTR.Show();
    // The same flag gates the DCS value in show_dcs(); nrz_mode decides whose fields it lights.
    if (nrz_active != 0) {
        show_value(fldArea, PRESENT, ltr_area);
        show_value(fldGoto, PRESENT, ltr_goto);
        show_value(fldHome, PRESENT, ltr_home);
        show_value(fldId, PRESENT, ltr_id);
        show_value(fldFree, PRESENT, ltr_free);
    } else {
        show_value(fldArea, ABSENT, "-");
        show_value(fldGoto, ABSENT, "--");
        show_value(fldHome, ABSENT, "--");
        show_value(fldId, ABSENT, "---");
        show_value(fldFree, ABSENT, "--");
    }
}

// Nothing behind the end of the text is blanked: the line only grows until it is cleared.
void show_dtmf_line() {
    console_foreground(15);
    console_goto(9, 22);
    for (int i = 0; i < DTMF_LINE_SIZE && dtmf_buffer[i] != '\0'; ++i)
        console_put(static_cast<uint8_t>(dtmf_buffer[i]));
}

} // namespace

void update_display() {
    // An open entry draws its typed text from column 8 of row 13, where this field also stands, so
    // a refresh would write over it.
    if (entry == 0) fldFrequency.Text(frequency);

    if (mode == MODE_NARROW_FM) fldMode.Text("Narrow FM");
    if (mode == MODE_WIDE_FM) fldMode.Text("Wide FM");
    // Padded to nine characters, the width of "Narrow FM".
    if (mode == MODE_AM) fldMode.Text("   AM    ");

    fldEmulation.Text(device == DEVICE_NATIVE ? "Telvyra" : "ZR418");
    fldModulation.Text(audio_status != 0 ? "Present" : " None  ");
    fldLR.Text(volume_squelch_control_status != 0 ? "Remote" : "Local");
    fldVol.Text(volume_setting);
    fldSql.Text(squelch_setting);
    show_marker();

    if (squelch_status != 0)
        show_value(fldSignal, PRESENT, signal);
    else
        show_value(fldSignal, ABSENT, "---");
    fldSquelch.Text(squelch_status != 0 ? " Open " : "Closed");

    // While scanning the speaker value follows the status poll; otherwise the hot keys draw it.
    if (scan_mode != 0) {
        console_goto(65, 13);
        console_write(speaker_control != 0 ? " On  " : "Muted");
    }

    // With LTR and no tone neither branch runs; show_ltr() takes the CTCSS field away instead.
    if (ctcss_active != 0) {
        show_value(fldCTCSS, PRESENT, ctcss);
        lblHz.Color(PRESENT, 0);
    } else if (nrz_mode == NRZ_DCS) {
        show_value(fldCTCSS, ABSENT, "-----");
        lblHz.Color(ABSENT, 0);
    }

    if (nrz_mode == NRZ_DCS) show_dcs();
    if (nrz_mode == NRZ_LTR) show_ltr();

    show_dtmf_line();
}

} // namespace telvyra
