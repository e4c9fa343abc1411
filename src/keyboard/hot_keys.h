// The hot keys of the operating screen: each call carries out at most one key.
#pragma once
#include <cstdint>

#include "keyboard/frequency_entry.h"
#include "keyboard/key_buffer.h"
#include "keyboard/key_outcome.h"
#include "keyboard/operator_actions.h"
#include "receiver/receiver.h"
#include "receiver/results.h"
#include "screen/operating_screen.h"

namespace telvyra {

class HotKeys {
  public:
    HotKeys(KeyBuffer& keys, Receiver& rx, FrequencyEntry& entry, OperatingScreen& screen);

    // Takes the next key from the buffer and carries it out.
    KeyOutcome take_key();
    // What T does, with the relay's new state given: on or off.
    KeyOutcome set_tape_relay(bool on);

  private:
    using Action = KeyOutcome (HotKeys::*)();
    struct Binding {
        int16_t key; // letters in upper case stand for both cases
        Action action;
    };
    static const Binding BINDINGS[];

    KeyOutcome leave();
    KeyOutcome narrow_fm();
    KeyOutcome wide_fm();
    KeyOutcome am();
    KeyOutcome toggle_tape_relay();
    KeyOutcome take_remote_control();
    KeyOutcome give_local_control();
    KeyOutcome select_volume();
    KeyOutcome select_squelch();
    KeyOutcome step_up();
    KeyOutcome step_up_ten();
    KeyOutcome step_down();
    KeyOutcome step_down_ten();
    KeyOutcome open_frequency_entry();
    KeyOutcome toggle_decoder();
    KeyOutcome clear_dtmf_line();
    KeyOutcome toggle_speaker();
    KeyOutcome switch_emulation();
    KeyOutcome toggle_store_and_scan();

    void select_level(LevelControl level);
    KeyOutcome step_level(int16_t step);

    KeyBuffer& keys_;
    Receiver& rx_;
    OperatorActions actions_;
};

} // namespace telvyra
