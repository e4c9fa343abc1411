// Test doubles of the ground: a manual clock and its idle, a calendar, a scripted keyboard and
// an in-process serial line, each handed to the objects under test. The program is never built
// with them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "host/clock.h"
#include "host/idle.h"
#include "line/line.h"
#include "terminal/keyboard.h"

namespace telvyra {

// The clock and the idle the tests hand to the objects under test: a manual clock, and an idle
// that moves it on and calls the test's hook.
class ManualClock final : public Clock {
  public:
    double seconds() const override { return ms_ / 1000.0; }
    // In milliseconds since start; the tick count follows at 18.2 ticks per second.
    double ms() const { return ms_; }
    void set_ms(double ms) { ms_ = ms; }
    void advance_ms(double ms) { ms_ += ms; }

  private:
    double ms_ = 0.0;
};
class IdleDouble final : public Idle {
  public:
    explicit IdleDouble(ManualClock& clock) : clock_(clock) {}
    void idle(bool sleep_allowed, int32_t due_tick) override;
    // How far each idle moves the clock (the default 1.0 ms is about one byte time at 9600
    // baud).
    void set_step_ms(double ms) { step_ms_ = ms; }
    // Called at every idle, after the clock has moved: lets a test act "while waiting".
    void set_hook(std::function<void()> hook) { hook_ = std::move(hook); }

  private:
    ManualClock& clock_;
    double step_ms_ = 1.0;
    std::function<void()> hook_;
};

// The calendar clock, handed to the clock under test: each text set is a new second, even the
// same text again.
class CalendarDouble final : public Calendar {
  public:
    int64_t second() const override { return second_; }
    void text(char out[25]) const override;
    void set(const char text[25]);

  private:
    char text_[25] = "Tue Dec 22 14:03:59 2026";
    int64_t second_ = 0;
};

// Scripted keyboard, handed to the objects under test: keys are handed out in order; a
// blocking key read on an empty script fails the test run.
class KeyboardDouble final : public Keyboard {
  public:
    bool key_waiting() override { return !keys_.empty(); }
    uint16_t read_key() override;
    uint16_t wait_key() override;

    void push(uint16_t code) { keys_.push_back(code); }
    std::size_t pending() const { return keys_.size(); }

  private:
    std::deque<uint16_t> keys_;
};

using SerialPeerFunction = std::function<void(uint8_t byte_from_program)>;

// In-process serial line, behind every COM port: bytes the program writes go to the peer
// function; bytes queued with to_program() are what the program reads.
class LineDouble final : public Line, public PortLines {
  public:
    void configure(const LineSettings& settings) override { settings_ = settings; }
    bool can_send() const override { return true; }
    void send(uint8_t byte) override {
        if (peer_) peer_(byte);
    }
    bool has_byte() const override { return !to_program_.empty(); }
    uint8_t take_byte() override;
    void expect_bytes(int count) override { expected_.push_back(count); }
    const char* problem_reason() override { return ""; }
    const char* problem_name() override { return ""; }
    bool is_network() const override { return network_; }
    double round_trip_seconds() const override { return round_trip_seconds_; }
    bool is_up() const override { return up_; }
    unsigned connections() const override { return connections_; }
    // What was queued for the program before the frame is gone, as a line drops it.
    void drop_input() override {
        to_program_.clear();
        ++drops_;
        if (lost_at_drop_) up_ = lost_at_drop_ = false;
    }
    void reconnect() override {
        ++reconnects_;
        ++connections_;
    }
    Line& line(int) override { return *this; }
    PortDeviceNames& device_names() override { return names_; }

    void attach(SerialPeerFunction peer) { peer_ = std::move(peer); }
    void to_program(const uint8_t* bytes, std::size_t count) {
        to_program_.insert(to_program_.end(), bytes, bytes + count);
    }
    // Detaches the peer, empties both directions, a local line again.
    void reset();
    // The line settings the program last set, as the device would see them.
    const LineSettings& settings() const { return settings_; }
    // A network line with the given measured round trip in seconds (reset: a local line), for
    // the attempt window.
    void set_network(double round_trip_seconds) {
        network_ = true;
        round_trip_seconds_ = round_trip_seconds;
    }
    // A network line's connection made (a new one each time it comes up) or lost.
    void set_up(bool up) {
        if (up && !up_) ++connections_;
        up_ = up;
    }
    int drops() const { return drops_; }
    int reconnects() const { return reconnects_; }
    // The connection is lost while the next drop reads what waits.
    void lose_connection_at_next_drop() { lost_at_drop_ = true; }
    // The byte counts the link said it awaits, in order.
    const std::vector<int>& expected() const { return expected_; }

  private:
    PortDeviceNames names_;
    SerialPeerFunction peer_;
    std::deque<uint8_t> to_program_;
    LineSettings settings_;
    bool network_ = false;
    double round_trip_seconds_ = 0.0;
    bool up_ = true;
    bool lost_at_drop_ = false;
    unsigned connections_ = 1;
    int drops_ = 0, reconnects_ = 0;
    std::vector<int> expected_;
};

} // namespace telvyra
