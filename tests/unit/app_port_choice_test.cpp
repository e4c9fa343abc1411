// The port dialog and the programming of the chosen UART.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/port_choice.h"
#include "link/serial_port.h"
#include "platform_doubles.h"
#include "rig_test.h"
#include "scripted_peer.h"
#include "terminal/console.h"
#include "terminal/screen_model.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B;

std::string screen_row(const Console& console, int row, int first, int last) {
    char text[81];
    console.text(row, first, last, text, sizeof text);
    return text;
}

struct PortCase {
    const char* name;
    std::vector<uint16_t> keys;
    int com; // 0 to 3 for COM1 to COM4
};

class PortDialog : public RigParamTest<PortCase> {
  protected:
    void TearDown() override { console().window(1, 1, 80, 25); }
};

TEST_P(PortDialog, ChoosesThePort) {
    for (const uint16_t key : GetParam().keys)
        keyboard().push(key);
    choose_port(console(), rig().port, keyboard());
    EXPECT_EQ(rig().port.com(), GetParam().com);
    EXPECT_EQ(keyboard().pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PortDialog,
    ::testing::Values(PortCase{"EnterKeepsCom1", {kEnter}, 0}, PortCase{"Com2", {'2'}, 1},
                      PortCase{"Com3", {'3'}, 2},
                      PortCase{"OtherKeysIgnoredThenCom4", {'5', 'x', kEsc, 0x3B00, '4'}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

using PortDialogScreen = RigTest;

TEST_F(PortDialogScreen, ShowsTheChoicesInTheDialogBox) {
    keyboard().push(kEnter);
    choose_port(console(), rig().port, keyboard());
    console().window(1, 1, 80, 25);
    EXPECT_EQ(screen_row(console(), 8, 31, 50), " SELECT SERIAL PORT ");
    EXPECT_EQ(screen_row(console(), 11, 36, 44), "<1>  COM1");
    EXPECT_EQ(screen_row(console(), 12, 36, 44), "<2>  COM2");
    EXPECT_EQ(screen_row(console(), 13, 36, 44), "<3>  COM3");
    EXPECT_EQ(screen_row(console(), 14, 36, 44), "<4>  COM4");
    EXPECT_EQ(screen_row(console(), 19, 22, 39), "Enter Selection...");
    EXPECT_EQ(cell_foreground(console().cell(31, 8)), 0);
    EXPECT_EQ(cell_background(console().cell(31, 8)), 3);
    EXPECT_EQ(cell_foreground(console().cell(22, 19)), 15);
    EXPECT_EQ(cell_background(console().cell(22, 19)), 3);
}

// Beside each choice the device it stands for, shortened to the box: the named device, the
// port's variable, or the PC's own device.
TEST_F(PortDialogScreen, ShowsTheDeviceOfEachPort) {
    line().device_names().name(0, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
    setenv("TELVYRA_COM2", "/dev/ttyUSB0", 1);
    unsetenv("TELVYRA_COM3");
    unsetenv("TELVYRA_COM4");
    keyboard().push(kEnter);
    choose_port(console(), rig().port, keyboard());
    console().window(1, 1, 80, 25);
    line().device_names().name(0, "");
    unsetenv("TELVYRA_COM2");
    EXPECT_EQ(screen_row(console(), 11, 36, 60), "<1>  COM1 /dev/s...port0 ");
    EXPECT_EQ(screen_row(console(), 12, 36, 60), "<2>  COM2 /dev/ttyUSB0   ");
    EXPECT_EQ(screen_row(console(), 13, 36, 60), "<3>  COM3 /dev/ttyS2     ");
    EXPECT_EQ(screen_row(console(), 14, 36, 60), "<4>  COM4 /dev/ttyS3     ");
    EXPECT_EQ(cell_foreground(console().cell(46, 11)), 1);
    EXPECT_EQ(cell_background(console().cell(46, 11)), 3);
    EXPECT_EQ(cell_foreground(console().cell(36, 11)), 0);
    // The dialog ends as it always has: white on cyan for the prompt and what follows.
    EXPECT_EQ(cell_foreground(console().cell(22, 19)), 15);
    EXPECT_EQ(console().selected_foreground(), 15);
}

// A port chosen on the command line: no dialog and no key read, the UART of that port programmed
// as the dialog would leave it, and the frame drawn.
using PortChosenBeforehand = RigTest;

TEST_F(PortChosenBeforehand, TakesTheDialogsPlace) {
    const struct {
        int com;
    } cases[] = {{0}, {2}, {3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("COM" + std::to_string(c.com + 1));
        fresh_rig();
        // DTR and RTS on, as another program may have left them
        line().configure(LineSettings{0, true, true});
        ASSERT_TRUE(line().settings().dtr);
        set_up_port_and_frame(console(), rig().port, keyboard(), c.com);
        EXPECT_EQ(rig().port.com(), c.com);
        EXPECT_EQ(line().settings().baud, 9600);
        EXPECT_FALSE(line().settings().dtr);
        EXPECT_NE(screen_row(console(), 2, 22, 44).find("Telvyra Control Program"),
                  std::string::npos);
        std::string screen;
        for (int row = 1; row <= 25; ++row)
            screen += screen_row(console(), row, 1, 80);
        EXPECT_EQ(screen.find("SELECT SERIAL PORT"), std::string::npos);
    }
}

using PortProgramming = RigTest;

TEST_F(PortProgramming, NineThousandSixHundredBaudWithModemLinesOff) {
    // DTR and RTS on, as another program may have left them
    line().configure(LineSettings{0, true, true});
    ASSERT_TRUE(line().settings().dtr);
    keyboard().push(kEnter);
    choose_port(console(), rig().port, keyboard());
    console().window(1, 1, 80, 25);
    EXPECT_EQ(line().settings().baud, 9600);
    EXPECT_FALSE(line().settings().dtr);
    EXPECT_FALSE(line().settings().rts);
}

TEST_F(PortProgramming, LineRates) {
    const struct {
        int16_t rate;
        long baud;
    } cases[] = {{1, 4800}, {2, 2400}, {3, 1200}, {4, 300}, {5, 300}, {0, 9600}};
    for (const auto& c : cases) {
        rig().port.set_rate(c.rate);
        rig().port.initialize();
        EXPECT_EQ(line().settings().baud, c.baud) << "rate " << c.rate;
    }
}

// As the UART's receive register was read once at set-up: one byte left on the line is dropped,
// what follows it stays.
TEST_F(PortProgramming, DropsTheByteLeftWaiting) {
    const uint8_t left[2] = {0x55, 0xFE};
    line().to_program(left, 2);
    rig().port.initialize();
    ASSERT_TRUE(line().has_byte());
    EXPECT_EQ(line().take_byte(), 0xFE);
    EXPECT_FALSE(line().has_byte());
}

} // namespace
