// The platform services the unit tests link in place of the host's: the manual clock, the
// scripted keyboard and the in-process serial line behind them.
#include "platform_doubles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "host/clock.h"
#include "host/idle.h"
#include "line/serial_line.h"
#include "terminal/key_wait.h"
#include "terminal/keyboard_service.h"

namespace telvyra {

namespace {

struct Doubles {
    double clock_ms = 0.0;
    double idle_step_ms = 1.0;
    char calendar[25] = "Tue Dec 22 14:03:59 2026";
    std::function<void()> idle_hook;
    std::deque<uint16_t> keys;
    SerialPeerFunction peer;
    std::deque<uint8_t> to_program;
    long baud = 0;
    bool dtr = false, rts = false;
    bool network = false;
    double round_trip_seconds = 0.0;
};

Doubles& doubles() {
    static Doubles d;
    return d;
}

} // namespace

void manual_clock_set_ms(double ms) {
    doubles().clock_ms = ms;
}
void manual_clock_advance_ms(double ms) {
    doubles().clock_ms += ms;
}
double manual_clock_ms() {
    return doubles().clock_ms;
}
void manual_clock_set_idle_step_ms(double ms) {
    doubles().idle_step_ms = ms;
}
void manual_clock_set_calendar(const char text[25]) {
    std::memcpy(doubles().calendar, text, 24);
    doubles().calendar[24] = '\0';
}
void set_idle_hook(std::function<void()> hook) {
    doubles().idle_hook = std::move(hook);
}

void keyboard_double_push(uint16_t code) {
    doubles().keys.push_back(code);
}
void keyboard_double_clear() {
    doubles().keys.clear();
}
std::size_t keyboard_double_pending() {
    return doubles().keys.size();
}

void serial_double_attach(SerialPeerFunction peer) {
    doubles().peer = std::move(peer);
}
void serial_double_to_program(const uint8_t* bytes, std::size_t count) {
    doubles().to_program.insert(doubles().to_program.end(), bytes, bytes + count);
}
void serial_double_reset() {
    doubles().peer = nullptr;
    doubles().to_program.clear();
    doubles().network = false;
    doubles().round_trip_seconds = 0.0;
}
long serial_double_baud() {
    return doubles().baud;
}
bool serial_double_dtr() {
    return doubles().dtr;
}
bool serial_double_rts() {
    return doubles().rts;
}

// The platform services themselves.

int32_t tick_count() {
    return static_cast<int32_t>(std::floor(doubles().clock_ms / 1000.0 * TICKS_PER_SECOND));
}

void calendar_text(char out[25]) {
    std::memcpy(out, doubles().calendar, 25);
}

void platform_idle(int32_t) {
    Doubles& d = doubles();
    d.clock_ms += d.idle_step_ms;
    if (d.idle_hook) d.idle_hook();
}

bool keyboard_key_waiting() {
    return !doubles().keys.empty();
}

uint16_t keyboard_read_key() {
    Doubles& d = doubles();
    if (d.keys.empty()) return 0;
    const uint16_t code = d.keys.front();
    d.keys.pop_front();
    return code;
}

void wait_for_key() {
    if (!doubles().keys.empty()) return;
    std::fputs("test double: blocking key read with no scripted key\n", stderr);
    std::abort();
}

void serial_line_configure(int, long baud, bool, bool dtr, bool rts) {
    doubles().baud = baud;
    doubles().dtr = dtr;
    doubles().rts = rts;
}

bool serial_line_can_write(int) {
    return true;
}

void serial_line_write(int, uint8_t byte) {
    if (doubles().peer) doubles().peer(byte);
}

bool serial_line_has_byte(int) {
    return !doubles().to_program.empty();
}

uint8_t serial_line_read(int) {
    Doubles& d = doubles();
    if (d.to_program.empty()) return 0;
    const uint8_t byte = d.to_program.front();
    d.to_program.pop_front();
    return byte;
}

const char* serial_line_problem_reason(int) {
    return "";
}

const char* serial_line_problem_name(int) {
    return "";
}

bool serial_line_is_network(int) {
    return doubles().network;
}

double serial_line_round_trip_seconds(int) {
    return doubles().round_trip_seconds;
}

void serial_double_set_network(double round_trip_seconds) {
    doubles().network = true;
    doubles().round_trip_seconds = round_trip_seconds;
}

} // namespace telvyra
