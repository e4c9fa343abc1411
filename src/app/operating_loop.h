// The operating loop: the start sequence, the operating screen, then poll, refresh, frequency
// entry and hot keys, cycle after cycle, until the link fails or the operator leaves.
#pragma once

#include <optional>
#include <string>

#include "app/command_executor.h"
#include "app/records.h"
#include "app/views.h"
#include "events/troubles.h"
#include "host/local_time.h"
#include "keyboard/frequency_entry.h"
#include "keyboard/hot_keys.h"
#include "keyboard/key_buffer.h"
#include "keyboard/key_outcome.h"
#include "keyboard/step_tuning.h"
#include "receiver/receiver.h"
#include "receiver/results.h"
#include "screen/operating_screen.h"
#include "terminal/terminal.h"

namespace telvyra {

// What the views show, kept across operating loops.
struct ViewSources {
    const TransmissionHistory& history;
    MemoryChannels& memory;
};

class OperatingLoop {
  public:
    // console: what the loop and its keys draw on; records: what the run keeps of each cycle, or
    // none; commands: the control clients' commands, carried out after the hot key of each cycle,
    // or none; views: what the views show, or none (no views open); step_hz: what the step keys
    // tune by; troubles: what the trouble row shows, or none; terminal: the one whose bell a
    // watched transmission rings, or none.
    OperatingLoop(Receiver& rx, KeyBuffer& keys, FrequencyEntry& entry, OperatingScreen& screen,
                  Console& console, Records* records = nullptr, CommandExecutor* commands = nullptr,
                  const ViewSources* views = nullptr, int64_t step_hz = StepTuning::DEFAULT_STEP_HZ,
                  const Troubles* troubles = nullptr, Terminal* terminal = nullptr);

    // link_failed when the link failed, exit when the operator pressed CTRL-X.
    KeyOutcome run();

    // The receiver's picture brought up to date before the screen is built.
    CommandResult start_sequence();
    // One poll cycle: link_failed when a query found the link failed, otherwise the result of
    // the last query it sent.
    CommandResult poll_cycle();

    // At most one memory channel a cycle, while the channels view has asked for some.
    CommandResult read_memory_in_background();

  private:
    // The digit just read goes on the DTMF line, behind a space when it ends a pause.
    void add_dtmf_digit();
    // link_failed when the tape relay's command found the link failed.
    CommandResult follow_transmission();
    // The keys of a pass: the open view's, or those of the operating screen.
    KeyOutcome take_keys();
    KeyOutcome link_failed();

    Receiver& rx_;
    KeyBuffer& keys_;
    FrequencyEntry& entry_;
    OperatingScreen& screen_;
    Console& console_;
    HotKeys hot_keys_;
    StepTuning step_;
    Records* records_;
    CommandExecutor* commands_;
    MemoryChannels* memory_ = nullptr;
    std::optional<Views> views_;
    const Troubles* troubles_;
    Terminal* terminal_;
    std::string dtmf_heard_; // the digits this cycle read, for the record
    LocalClock local_clock_; // the views' present hour
};

} // namespace telvyra
