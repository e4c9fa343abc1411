// What the program does in every waiting pass of the link: the spinner turns, the clock shows
// the time of day and a waiting key is captured; without a screen, a hang-up is answered.
#pragma once

#include <functional>

#include "keyboard/key_buffer.h"
#include "link/link_observer.h"
#include "screen/wait_indicators.h"

namespace telvyra {

class WaitPassObserver : public LinkObserver {
  public:
    // The spinner and the clock are drawn on the console; the clock reads the calendar.
    WaitPassObserver(KeyBuffer& keys, Console& console, const Calendar& calendar)
        : keys_(keys), spinner_(console), time_of_day_(console, calendar) {}

    void waiting_pass() override;
    // What a SIGHUP asks for, where it does not end the program: done in the next pass.
    void on_hang_up(std::function<void()> action) { hang_up_ = std::move(action); }

  private:
    KeyBuffer& keys_;
    std::function<void()> hang_up_;
    Spinner spinner_;
    TimeOfDay time_of_day_;
};

} // namespace telvyra
