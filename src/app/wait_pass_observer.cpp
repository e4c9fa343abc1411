// The waiting pass: the spinner, the clock and the key capture, in this order.
#include "app/wait_pass_observer.h"

namespace telvyra {

void WaitPassObserver::waiting_pass() {
    spinner_.advance();
    time_of_day_.show();
    keys_.capture();
}

} // namespace telvyra
