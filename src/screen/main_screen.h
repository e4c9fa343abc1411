// The operating screen: its global fields, which the display refresh and the hot keys draw
// through, and the building of the screen at the start of each operating loop.
#pragma once
#include <cstdint>

#include "screen/field.h"

namespace telvyra {

extern int16_t mainfields; // colour of the value headings

extern Field fldFrequency;
extern Field fldMode;
extern Field lblCTCSS;
extern Field fldCTCSS;
extern Field lblHz;
extern Field fldSpeaker;
extern Field fldSignal;
extern Field fldVol;
extern Field fldSql;
extern Field fldLR;
extern Field fldDCS;
extern Field fldModulation;
extern Field fldSquelch;
extern Field fldTape_control;
extern Field lblLTR; // heading of the LTR values
extern Field fldArea;
extern Field fldGoto;
extern Field fldHome;
extern Field fldId;
extern Field fldFree;
extern Field fldDTMF; // marks the place of the DTMF line, which the refresh writes directly
extern Field fldEmulation;
extern Field fldStoreScan;

// Draws the key legend, the value headings, the DTMF label and the status line, and sets the
// emulation, store-and-scan, speaker and tape relay values from the receiver state.
void initialize_screen();

} // namespace telvyra
