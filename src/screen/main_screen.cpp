#include "screen/main_screen.h"

#include "receiver/identity.h"
#include "receiver/receiver_state.h"

namespace telvyra {

int16_t mainfields = 10;

// Constructed in this order before main runs; the two with a text draw it at once, over
// whatever the screen holds then (the title's clearing removes them).
Field fldFrequency("", 8, 13, 15, 0);
Field fldMode("", 29, 13, 15, 0);
Field lblCTCSS("", 47, 12, mainfields, 0);
Field fldCTCSS("", 47, 13, 15, 0);
Field lblHz("Hz", 53, 13, 8, 0);
Field fldSpeaker("", 65, 13, 15, 0);
Field fldSignal("", 11, 16, 15, 0);
Field fldVol("", 26, 16, 15, 0);
Field fldSql("", 37, 16, 15, 0);
Field fldLR("", 30, 16, 15, 0);
Field fldDCS("", 48, 16, 15, 0);
Field fldModulation("", 65, 16, 15, 0);
Field fldSquelch("", 11, 19, 15, 0);
Field fldTape_control("", 32, 19, 15, 0);
Field lblLTR("AREA GOTO HOME  ID   FREE", 48, 19, 15, 0);
Field fldArea("", 50, 20, 15, 0);
Field fldGoto("", 54, 20, 15, 0);
Field fldHome("", 59, 20, 15, 0);
Field fldId("", 64, 20, 15, 0);
Field fldFree("", 70, 20, 15, 0);
Field fldDTMF("", 9, 22, 15, 0);
Field fldEmulation("", 15, 24, 15, 0);
Field fldStoreScan("", 43, 24, 15, 0);

namespace {
constexpr int16_t HOT_KEY_COLOR = 14;
constexpr int16_t LEGEND_COLOR = 13;
constexpr int16_t UNUSED_DECODER_COLOR = 8;
} // namespace

// The labels are local: their destruction at the end leaves them all on the screen.
void initialize_screen() {
    Field lblEmulation("Emulation", 5, 24, LEGEND_COLOR, 0);
    lblEmulation.Highlight('m', HOT_KEY_COLOR);
    if (device == DEVICE_NATIVE) fldEmulation.Text("Telvyra");
    if (device == DEVICE_EMULATION) fldEmulation.Text("ZR418  ");

    Field lblStoreScan("Store and Scan", 28, 24, LEGEND_COLOR, 0);
    lblStoreScan.Highlight('o', HOT_KEY_COLOR);
    fldStoreScan.Text(scan_mode != 0 ? "On" : "Off");

    // New in every operating loop, so an alert of an earlier loop is not blanked.
    Field fldMemoryZeroAlert("", 48, 24, 12, 0);
    fldMemoryZeroAlert.Text(MemoryZeroEmpty != 0 ? "Memory Zero is Empty" : "");

    Field lblControls("Controls", 3, 5, 10, 0);
    Field lblExit1("CTRL-X", 3, 7, 7, 0);
    Field lblExit2("To Exit", 3, 8, 7, 0);
    Field lblChng_freq("Change Frequency", 13, 5, LEGEND_COLOR, 0);
    lblChng_freq.Highlight('F', HOT_KEY_COLOR);
    Field lblNarrow_FM("Narrow FM Mode", 13, 6, LEGEND_COLOR, 0);
    lblNarrow_FM.Highlight('N', HOT_KEY_COLOR);
    Field lblWide_FM("Wide FM Mode", 13, 7, LEGEND_COLOR, 0);
    lblWide_FM.Highlight('W', HOT_KEY_COLOR);
    Field lblAM("AM Mode", 13, 8, LEGEND_COLOR, 0);
    lblAM.Highlight('A', HOT_KEY_COLOR);
    Field lblRelayToggle("Toggle Tape Relay", 13, 9, LEGEND_COLOR, 0);
    lblRelayToggle.Highlight('T', HOT_KEY_COLOR);
    Field lblToggle_CTCSS("Toggle CTCSS/DCS or LTR", 40, 5, LEGEND_COLOR, 0);
    lblToggle_CTCSS.Highlight('/', HOT_KEY_COLOR);
    Field lblToggle_speaker("Toggle Speaker", 40, 6, LEGEND_COLOR, 0);
    lblToggle_speaker.Highlight('S', HOT_KEY_COLOR);
    Field lblClear_DTMF("Clear DTMF Buffer", 40, 7, LEGEND_COLOR, 0);
    lblClear_DTMF.Highlight('D', HOT_KEY_COLOR);
    Field lblVolCtl("Remote/Local Volume Control", 40, 8, LEGEND_COLOR, 0);
    lblVolCtl.Highlight('R', HOT_KEY_COLOR);
    lblVolCtl.Highlight('L', HOT_KEY_COLOR);

    Field lblFrequency("Frequency", 10, 12, mainfields, 0);
    lblCTCSS.Text("CTCSS"); // in its own colours, grey if an earlier LTR refresh greyed it
    Field lblMode("Mode", 31, 12, mainfields, 0);
    Field lblSpeaker("Speaker", 64, 12, mainfields, 0);
    Field lblSignal("Signal Strength", 7, 15, mainfields, 0);
    Field lblSigdBm("-", 9, 16, 15, 0);
    Field lblSigdBm2("dBm", 15, 16, 15, 0);
    Field lblVolSql("Volume/Squelch", 26, 15, mainfields, 0);
    Field lblDCS("DCS", 48, 15, mainfields, 0);
    Field lblModulation("Modulation", 63, 15, mainfields, 0);
    Field lblSquelch("Squelch Status", 8, 18, mainfields, 0);
    Field lblRelay("Tape Relay", 28, 18, mainfields, 0);
    // The decoder-choice heading; it hides the global LTR values heading of the same name.
    Field lblLTR("LTR", 48, 18, UNUSED_DECODER_COLOR, 0);

    Field lblDTMF("DTMF:", 3, 22, 15, 0);

    fldSpeaker.Text(speaker_control != 0 ? " On " : "Muted");
    fldTape_control.Text(tape_control != 0 ? "On " : "Off");

    if (nrz_mode == NRZ_DCS) {
        lblLTR.Color(UNUSED_DECODER_COLOR, 0);
        lblDCS.Color(mainfields, 0);
    }
    if (nrz_mode == NRZ_LTR) {
        lblLTR.Color(mainfields, 0);
        lblDCS.Color(UNUSED_DECODER_COLOR, 0);
    }
}

} // namespace telvyra
