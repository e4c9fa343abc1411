// The serial line's pace: at 9600 baud with 8 data bits, no parity and 1 stop bit every byte
// takes 10 bit times. A byte counts as through the line only when its last bit would be.
#pragma once

namespace telvyra::sim {

constexpr double LINE_BAUD = 9600.0;
constexpr double BYTE_SECONDS = 10.0 / LINE_BAUD;

class LinePacer {
  public:
    // The moment a byte that can start no earlier than `earliest` has fully crossed the line:
    // after the previous byte, one byte time later.
    double next(double earliest) {
        last_end_ = (earliest > last_end_ ? earliest : last_end_) + BYTE_SECONDS;
        return last_end_;
    }
    double last_end() const { return last_end_; }

  private:
    double last_end_ = -1e9;
};

} // namespace telvyra::sim
