// The device behind one COM port as its line: the device's name, the transport that carries the
// line (tty, tcp, rfc2217), the bytes received and not yet taken, the frame being written, the
// clock of the retries of a line that has failed, its reason and its round trip. It waits in
// the poll loop as a client of the line's wait from its first configuration until released.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "host/poll_client.h"
#include "line/com_ports.h"
#include "line/far_side_lag.h"
#include "line/line.h"
#include "line/transport.h"

namespace telvyra {

class SerialDevice final : public Line, public PollClient {
  public:
    // com is 0 to 3 for COM1 to COM4: the device is the one `names` gives it.
    SerialDevice(int com, const PortDeviceNames& names, PollClients& loop)
        : com_(com), names_(names), loop_(loop) {}
    ~SerialDevice() override { release(); }
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // The first call opens the device; later calls change the line's settings.
    void configure(const LineSettings& settings) override;
    // The register reads of every pass stay cheap: reopening is the poll loop's business.
    bool can_send() const override { return !transport_ || !transport_->backlogged(); }
    // The program writes a frame byte by byte; the transport gets it whole, in one write, at
    // its end (FD), as a UART sends a frame's bytes back to back.
    void send(uint8_t byte) override;
    bool has_byte() const override { return received_count_ > 0; }
    uint8_t take_byte() override;
    void expect_bytes(int count) override;
    const char* problem_reason() override;
    const char* problem_name() override;
    bool is_network() const override { return network_; }
    double round_trip_seconds() const override;
    bool is_up() const override { return is_open(); }
    unsigned connections() const override { return connections_; }
    void drop_input() override;
    void reconnect() override;

    int poll_descriptor() const override;
    Readiness poll_wanted() const override;
    double poll_due_in() const override;
    // Sends what waits and the device can take now, reads what arrived (giving up a line that
    // has gone), opens the device again when that is due.
    void poll_ready(Readiness reported) override;
    bool poll_every_pass() const override { return true; }
    // Hands over what has been written of a frame without its end yet.
    void poll_before_sleep() override { hand_over_frame(); }

    // Closes the device and leaves the poll loop; nothing is opened again until the line is
    // configured anew.
    void release();

  private:
    // A network line reads what has arrived in one block.
    static constexpr int RECEIVE_BUFFER_SIZE = 4096;
    static constexpr int FRAME_BUFFER_SIZE = 256;

    void resolve_name();
    void settle();
    void open_now();
    void retry_if_due();
    bool is_open() const { return transport_ && transport_->state() == TransportState::open; }
    void hand_over_frame();
    void count_connection();
    void learn_lateness(std::size_t count);

    int com_;
    const PortDeviceNames& names_;
    PollClients& loop_;
    bool configured_ = false;  // the program has set this line up; it waits in the poll loop
    std::string name_;         // the name in use, as given
    std::string name_problem_; // why the name cannot be used; "" when it can
    bool network_ = false;     // the name is a tcp: or rfc2217: one
    std::unique_ptr<Transport> transport_;
    LineSettings settings_;
    bool retry_waiting_ = false; // failed; opened again at next_open_
    double next_open_ = 0.0;     // monotonic seconds
    uint8_t received_[RECEIVE_BUFFER_SIZE] = {};
    int received_first_ = 0, received_count_ = 0;
    uint8_t frame_[FRAME_BUFFER_SIZE] = {};
    int frame_length_ = 0;
    bool was_open_ = false;
    unsigned connections_ = 0;
    double rest_until_ = 0.0; // monotonic seconds: a network line is not read before then,
                              // after a block read or while an awaited reply cannot be whole
    bool read_after_rest_ = false; // the last bytes read came when a rest ended
    FarSideLag lag_;               // how much later than the line carries them replies arrive
    double carried_by_ = 0.0;      // monotonic seconds: when the awaited bytes could have crossed
    bool lateness_due_ = false;    // the next block read tells how late they came
};

// The devices behind the four COM ports, each opened when the program first configures it,
// and their names.
class SerialDevices final : public PortLines {
  public:
    explicit SerialDevices(PollClients& loop)
        : devices_{SerialDevice{0, names_, loop}, SerialDevice{1, names_, loop},
                   SerialDevice{2, names_, loop}, SerialDevice{3, names_, loop}} {}
    SerialDevice& line(int com) override { return devices_[static_cast<std::size_t>(com)]; }
    PortDeviceNames& device_names() override { return names_; }
    void release_all();

  private:
    PortDeviceNames names_; // before the devices, which keep a reference
    std::array<SerialDevice, COM_PORTS> devices_;
};

} // namespace telvyra
