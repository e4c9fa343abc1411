// The serial line as the link sees it: bytes out and in, one at a time, and what is known of the
// line (why it is unusable, whether it crosses a network, its round trip). The lines behind the
// four COM ports are handed to the link's port through PortLines; tests hand in a double.
#pragma once
#include <cstdint>

#include "line/line_settings.h"
#include "line/port_devices.h"

namespace telvyra {

class Line {
  public:
    virtual ~Line() = default;

    // The rate and the modem lines (8 data bits, no parity, 1 stop bit, no flow control always);
    // the first call opens the line.
    virtual void configure(const LineSettings& settings) = 0;
    // False while the line has not taken what it was given: the next byte waits.
    virtual bool can_send() const = 0;
    virtual void send(uint8_t byte) = 0;
    virtual bool has_byte() const = 0;
    virtual uint8_t take_byte() = 0; // 0 when none is held
    // The reply awaited needs this many more bytes: a network line is not read again before a
    // line at its rate could have carried them, so that a reply the far side sends a byte at a
    // time is taken in one read, not one wake-up a byte. A local line's kernel waits for the
    // frame's end by itself and ignores it.
    virtual void expect_bytes(int count) = 0;
    // Why the line is unusable ("" while it works), and the name of the device it is about
    // ("" when it is about the name's variable, and while the line works).
    virtual const char* problem_reason() = 0;
    virtual const char* problem_name() = 0;
    // A network line (tcp:, rfc2217:), and its measured round trip in seconds (0 when unknown).
    virtual bool is_network() const = 0;
    virtual double round_trip_seconds() const = 0;
    // Whether bytes move now: the device is open (a network line's connection made and its far
    // port set up). A line that is not up sends nothing.
    virtual bool is_up() const = 0;
    // The connections a network line has made so far: a new count is a new connection.
    virtual unsigned connections() const = 0;
    // Drops the data the line holds now, in its own buffer and in the system's: nothing that
    // came before a frame goes out can be its answer. On an RFC 2217 line this is the data
    // after the telnet layer, whose negotiation is never dropped.
    virtual void drop_input() = 0;
    // Ends a network line's connection and makes a fresh one at once.
    virtual void reconnect() = 0;
};

// The lines behind COM1 to COM4, and the names of their devices; com is 0 to 3.
class PortLines {
  public:
    virtual ~PortLines() = default;
    virtual Line& line(int com) = 0;
    virtual PortDeviceNames& device_names() = 0;
};

} // namespace telvyra
