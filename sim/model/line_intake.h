// The receiving end of the simulated line: bytes read from the pseudo-terminal in bursts cross
// the line one byte time apart; what the line cannot take is lost, as in an overrun UART.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "model/line_pacer.h"

namespace telvyra::sim {

struct Arriving {
    uint8_t byte;
    double at; // when its last bit is through the line
};

class LineIntake {
  public:
    // Bytes still on their way at most: dozens of frames written back to back, and about half a
    // second of line time, so a burst far faster than the line leaves it free again at once.
    static constexpr std::size_t BACKLOG = 512;

    // Bytes read at `read_at`. A byte that finds the backlog full is lost and takes no line
    // time: the bytes after it cross the line as soon as the line is free.
    void take(const uint8_t* bytes, std::size_t count, double read_at) {
        for (std::size_t i = 0; i < count; ++i) {
            if (arriving_.size() >= BACKLOG) {
                ++lost_;
                continue;
            }
            arriving_.push_back({bytes[i], pacer_.next(read_at)});
        }
    }

    // Takes the next byte that is through the line by `now`; false when none is.
    bool take_arrived(double now, Arriving& out) {
        if (arriving_.empty() || arriving_.front().at > now) return false;
        out = arriving_.front();
        arriving_.pop_front();
        return true;
    }

    // When the first byte equal to `byte` still on its way is through; a negative time for none.
    double when_through(uint8_t byte) const {
        for (const Arriving& next : arriving_)
            if (next.byte == byte) return next.at;
        return -1.0;
    }

    // A new user of the line: what was on its way to us is gone with the old one.
    void clear() { arriving_.clear(); }

    std::size_t waiting() const { return arriving_.size(); }
    long lost() const { return lost_; }

  private:
    LinePacer pacer_;
    std::deque<Arriving> arriving_;
    long lost_ = 0;
};

} // namespace telvyra::sim
