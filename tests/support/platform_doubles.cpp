// The ground's doubles of the unit tests: the manual clock and its idle, the scripted keyboard
// and the calendar's text (linked in place of the host's), and the in-process serial line the
// tests' port is built on.
#include "platform_doubles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/clock.h"
#include "host/idle.h"

namespace telvyra {

namespace {

struct Doubles {
    ManualClock clock;
    IdleDouble idle{clock};
    char calendar[25] = "Tue Dec 22 14:03:59 2026";
    int64_t calendar_sets = 0; // the second changes with each text set
};

Doubles& doubles() {
    static Doubles d;
    return d;
}

} // namespace

void IdleDouble::idle(bool, int32_t) {
    clock_.ms += step_ms;
    if (hook) hook();
}

ManualClock& manual_clock() {
    return doubles().clock;
}
IdleDouble& idle_double() {
    return doubles().idle;
}
int32_t tick_count() {
    return manual_clock().tick_count();
}

void manual_clock_set_ms(double ms) {
    manual_clock().ms = ms;
}
void manual_clock_advance_ms(double ms) {
    manual_clock().ms += ms;
}
double manual_clock_ms() {
    return manual_clock().ms;
}
void manual_clock_set_idle_step_ms(double ms) {
    idle_double().step_ms = ms;
}
void manual_clock_set_calendar(const char text[25]) {
    std::memcpy(doubles().calendar, text, 24);
    doubles().calendar[24] = '\0';
    ++doubles().calendar_sets;
}
void set_idle_hook(std::function<void()> hook) {
    idle_double().hook = std::move(hook);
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

LineDouble& line_double() {
    static LineDouble line;
    return line;
}

void serial_double_attach(SerialPeerFunction peer) {
    line_double().attach(std::move(peer));
}
void serial_double_to_program(const uint8_t* bytes, std::size_t count) {
    line_double().to_program(bytes, count);
}
void serial_double_reset() {
    line_double().reset();
}
long serial_double_baud() {
    return line_double().settings().baud;
}
bool serial_double_dtr() {
    return line_double().settings().dtr;
}
bool serial_double_rts() {
    return line_double().settings().rts;
}
void serial_double_set_network(double round_trip_seconds) {
    line_double().set_network(round_trip_seconds);
}

// The host services themselves.

int64_t calendar_second() {
    return doubles().calendar_sets;
}

void calendar_text(char out[25]) {
    std::memcpy(out, doubles().calendar, 25);
}

} // namespace telvyra
