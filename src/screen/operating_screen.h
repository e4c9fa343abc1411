// The operating screen: its fields, the building of the screen at the start of each operating
// loop, its refresh from the receiver's picture once per poll cycle, and the values the hot keys
// show as they act.
#pragma once
#include <cstdint>
#include <string>

#include "receiver/receiver_picture.h"
#include "screen/field.h"
#include "screen/shared_field.h"

namespace telvyra {

class Console;

class OperatingScreen {
  public:
    // Builds the fields on the console; the two with a text draw it at once, over whatever the
    // screen holds then (the title's clearing removes them).
    explicit OperatingScreen(Console& console);

    // Draws the key legend, the value headings, the DTMF label and the status line, and the
    // emulation, store-and-scan, speaker and tape relay values from the picture.
    void build(const ReceiverPicture& picture);
    // Brings the values up to date with the picture; the frequency only while no entry is open.
    void update(const ReceiverPicture& picture, bool entry_open);

    // What the hot keys show, written into the shared cells in the colours selected; the fields
    // keep their own texts.
    void show_tape_relay(bool on);
    void show_speaker(bool on);
    void show_decoder_choice(DataDecoder decoder);
    void show_store_and_scan(bool on);
    void blank_dtmf_line();
    // The trouble row (row 4): the newest trouble of an output or input beside the line, or
    // blank when there is none. build() blanks it.
    void show_trouble(const std::string& text);
    // With labels: "Heard: LABEL" on row 11 while a labelled transmission lasts (yellow for a
    // watched one); an empty label blanks it.
    void show_heard(const std::string& label, bool watched);

    // The emulation value as the field holds it, drawn or not.
    const char* emulation_text() const { return emulation_.text(); }

  private:
    void show_marker(const ReceiverPicture& picture);
    void show_dcs(const ReceiverPicture& picture);
    void show_ltr(const ReceiverPicture& picture);
    void show_dtmf_line(const ReceiverPicture& picture);

    Console& console_;
    // Built in this order. The speaker, the tape relay and the CTCSS heading share their cells
    // with what the hot keys write there directly, as do the decoder-choice headings, which are
    // labels of build().
    Field frequency_;
    Field modulation_;
    SharedField ctcss_heading_;
    Field ctcss_;
    Field hertz_label_;
    SharedField speaker_;
    Field signal_;
    Field volume_;
    Field squelch_level_;
    Field control_;
    Field dcs_;
    Field modulation_present_;
    Field squelch_;
    SharedField tape_relay_;
    Field ltr_heading_; // heading of the LTR values
    Field ltr_area_;
    Field ltr_goto_;
    Field ltr_home_;
    Field ltr_id_;
    Field ltr_free_;
    Field emulation_;
    Field store_and_scan_;
    Field trouble_;
    Field heard_;
    std::string heard_label_; // as shown by heard_, before it was fitted
    bool heard_watched_ = false;
    bool heard_drawn_ = false; // since the screen was last built
};

} // namespace telvyra
