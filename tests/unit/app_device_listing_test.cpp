// The text of --list-devices: each device by its stable name where it has one, what the user
// may do with it, and the cure for a denial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/device_listing.h"

using namespace telvyra;

namespace {

TEST(DeviceListing, NamesEachDeviceWhatTheUserMayDoAndTheCureForADenial) {
    const std::string name = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
    const std::vector<SerialDeviceEntry> entries = {
        {name, "/dev/ttyUSB0", DeviceAccess::allowed, "dialout"},
        {"/dev/serial/by-id/usb-gone", "/dev/ttyUSB3", DeviceAccess::missing, ""},
        {"", "/dev/ttyS0", DeviceAccess::no_permission, "dialout"},
        {"", "/dev/ttyS1", DeviceAccess::no_permission, ""},
    };
    EXPECT_EQ(device_listing_text(entries),
              name + " -> /dev/ttyUSB0: you may open it\n"
                     "/dev/serial/by-id/usb-gone -> /dev/ttyUSB3: missing\n"
                     "/dev/ttyS0: permission denied (group dialout)\n"
                     "/dev/ttyS1: permission denied\n"
                     "To use the devices of group dialout, add your user to it "
                     "(sudo adduser $USER dialout) and log in again.\n");
}

TEST(DeviceListing, SaysWhenThereIsNone) {
    EXPECT_EQ(device_listing_text({}), "No serial devices found.\n");
}

} // namespace
