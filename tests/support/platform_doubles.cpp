// The ground's doubles of the unit tests: the manual clock and its idle, the calendar, the scripted
// keyboard and the in-process serial line the tests' port is built on.
#include "platform_doubles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/clock.h"
#include "host/idle.h"

namespace telvyra {

void IdleDouble::idle(bool, int32_t) {
    clock_.advance_ms(step_ms_);
    if (hook_) hook_();
}

void CalendarDouble::set(const char text[25]) {
    std::memcpy(text_, text, 24);
    text_[24] = '\0';
    ++second_;
}

void CalendarDouble::text(char out[25]) const {
    std::memcpy(out, text_, 25);
}

uint16_t KeyboardDouble::read_key() {
    if (keys_.empty()) return 0;
    const uint16_t code = keys_.front();
    keys_.pop_front();
    return code;
}

uint16_t KeyboardDouble::wait_key() {
    if (!keys_.empty()) return read_key();
    std::fputs("test double: blocking key read with no scripted key\n", stderr);
    std::abort();
}

uint8_t LineDouble::take_byte() {
    if (to_program_.empty()) return 0;
    const uint8_t byte = to_program_.front();
    to_program_.pop_front();
    return byte;
}

void LineDouble::reset() {
    peer_ = nullptr;
    to_program_.clear();
    network_ = false;
    round_trip_seconds_ = 0.0;
    up_ = true;
    lost_at_drop_ = false;
    connections_ = 1;
    drops_ = reconnects_ = 0;
    expected_.clear();
}

} // namespace telvyra
