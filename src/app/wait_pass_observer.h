// What the program does in every waiting pass of the link: the spinner turns, the clock shows
// the time of day and a waiting key is captured.
#pragma once

#include "keyboard/key_buffer.h"
#include "link/link_observer.h"
#include "screen/wait_indicators.h"

namespace telvyra {

class WaitPassObserver : public LinkObserver {
  public:
    explicit WaitPassObserver(KeyBuffer& keys) : keys_(keys) {}

    void waiting_pass() override;

  private:
    KeyBuffer& keys_;
    Spinner spinner_;
    TimeOfDay time_of_day_;
};

} // namespace telvyra
