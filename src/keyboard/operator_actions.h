// What the operator can have the receiver do from the operating screen, each under the conditions
// its hot key has: the hot keys carry them out as toggles, the command executor (a control client)
// with the state asked for. An action that asks for what is already so sends nothing.
#pragma once
#include <cstdint>

#include "keyboard/frequency_entry.h"
#include "receiver/receiver.h"
#include "receiver/results.h"
#include "screen/operating_screen.h"

namespace telvyra {

enum class ActionResult {
    done,          // carried out (or already so): the receiver acknowledged what was sent
    refused,       // the receiver refused a command; the action went on as the key does
    link_failed,   // a command found the link failed; the action's later steps were skipped
    scanning,      // not now: the receiver scans
    local_control, // not now: volume and squelch are under local control
    emulation,     // not now: the receiver runs as a ZR418
    ltr_decoder,   // not now: the LTR decoder is set
};
const char* name_of(ActionResult result);
// The reason a not-now result gives ("the receiver is scanning"); empty for the others.
const char* reason_of(ActionResult result);
bool not_now(ActionResult result);

class OperatorActions {
  public:
    OperatorActions(Receiver& rx, FrequencyEntry& entry, OperatingScreen& screen)
        : rx_(rx), entry_(entry), screen_(screen) {}

    ActionResult set_modulation(Modulation wanted);
    ActionResult set_tape_relay(bool on);
    ActionResult set_remote_control(bool on);
    // value 0 to 99; the caller keeps to that range.
    ActionResult set_level(LevelControl level, int16_t value);
    ActionResult set_decoder(DataDecoder wanted);
    ActionResult set_speaker(bool on);
    ActionResult set_emulation(bool on);
    ActionResult set_scan(bool on);
    ActionResult clear_dtmf_line();
    // The frequency entry line opens (not while scanning).
    ActionResult open_frequency_entry();
    // A frequency already checked, tuned with its band's modulation (not while scanning).
    ActionResult tune_to(int64_t hertz);

    Receiver& receiver() { return rx_; }

  private:
    Receiver& rx_;
    FrequencyEntry& entry_;
    OperatingScreen& screen_;
};

} // namespace telvyra
