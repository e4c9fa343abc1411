// The chosen COM port and the settings of its line.
#include "link/serial_port.h"

namespace telvyra {

void SerialPort::choose(int com) {
    if (com < 0 || com >= COM_PORTS) return;
    com_ = com;
    line_ = &lines_.line(com);
}

void SerialPort::initialize() {
    if (rate_ >= 0 && rate_ < LINE_RATE_COUNT) baud_ = LINE_RATES[rate_];
    line_->configure(LineSettings{baud_, false, false});
    if (line_->has_byte()) line_->take_byte();
}

} // namespace telvyra
