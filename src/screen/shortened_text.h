// Text shortened in the middle to fit a width, so that both its start and its end stay
// readable: "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0" in 20 columns is
// "/dev/ser...f00-port0". The screen holds the PC's character set, which has no ellipsis
// character: three dots stand for what is left out.
#pragma once
#include <string>

namespace telvyra {

// The text itself when it fits in width columns; else its start and end around "...", the end
// given the odd column, since that is where device names differ.
std::string shortened_in_middle(const std::string& text, int width);

} // namespace telvyra
