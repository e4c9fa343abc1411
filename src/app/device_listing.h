// The text of --list-devices: one line for each serial device present, by its stable name where
// it has one, with what this user may do with it, and how to get a denied device.
#pragma once
#include <string>
#include <vector>

#include "line/serial_inventory.h"

namespace telvyra {

std::string device_listing_text(const std::vector<SerialDeviceEntry>& entries);

} // namespace telvyra
