// A measured run: the simulated receiver, the program in a pseudo-terminal of its own, and a
// relay between them on the serial line that time-stamps every byte (and may let a filter change
// them, or pull the program's device out). The line may run through a real ser2net (raw or
// RFC 2217), or straight to the simulator's TCP port, with a delaying proxy in front of the
// network. Benchmarks read figures from it; nothing here judges them.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace telvyra::peers {
class Ser2net;
}

namespace bench {

double now_seconds(); // CLOCK_MONOTONIC

// What the program did over a measured window.
struct Window {
    double start, end;  // CLOCK_MONOTONIC
    double cpu_seconds; // the program's user + system CPU time in the window
    uint64_t terminal_bytes;
    double seconds() const { return end - start; }
};

// Stands on the serial line between the program and the simulator (the direct route): sees
// every byte each way and says what goes on in its place. Called from the relay's thread only;
// the plain one passes everything on at once.
class LineFilter {
  public:
    virtual ~LineFilter() = default;
    virtual void from_program(const uint8_t* bytes, size_t n, double now,
                              std::vector<uint8_t>& to_simulator) {
        (void)now;
        to_simulator.insert(to_simulator.end(), bytes, bytes + n);
    }
    virtual void from_simulator(const uint8_t* bytes, size_t n, double now,
                                std::vector<uint8_t>& to_program) {
        (void)now;
        to_program.insert(to_program.end(), bytes, bytes + n);
    }
    // At least every 10 ms: bytes that are due toward the program now.
    virtual void tick(double now, std::vector<uint8_t>& to_program) {
        (void)now;
        (void)to_program;
    }
};

struct LineByte {
    double time;
    uint8_t byte;
    bool from_program;
};

// The way from the program to the receiver.
// The frequency frame's body (command 05 and the frequency in BCD, lowest digits first), as
// frame_times() looks for it.
std::vector<uint8_t> frequency_body(long hz);

enum class Route {
    direct,          // the program's serial device is a pseudo-terminal
    ser2net_raw,     // tcp: to ser2net's raw port, ser2net to the pseudo-terminal
    ser2net_rfc2217, // rfc2217: to ser2net's telnet port, ser2net to the pseudo-terminal
    listen,          // tcp: to telvyra-sim --listen
};

struct SessionSetup {
    std::vector<std::string> sim_arguments;
    Route route = Route::direct;
    double added_round_trip_seconds = 0;        // by a delaying proxy in front of a network route
    std::vector<std::string> program_arguments; // the program's command line after its name
    bool ser2net_char_delay = true;             // ser2net's default pause after each byte
    bool ser2net_no_delay = false;              // TCP_NODELAY on ser2net's side; off by default
    LineFilter* filter = nullptr;               // on the direct route; none: the plain one
    std::vector<std::string> program_environment; // NAME=VALUE entries added for the program
    std::string program = TELVYRA_BIN; // or a yardstick run in the program's place
};

class DelayProxy;

class Session {
  public:
    explicit Session(const std::vector<std::string>& sim_arguments,
                     const std::vector<std::string>& program_arguments = {});
    explicit Session(const SessionSetup& setup);
    ~Session();

    // On the direct route the program's device is a link in the session's own directory to a
    // pseudo-terminal the relay holds: it goes away (the terminal hangs up and the name
    // vanishes), and comes back under the same name.
    void unplug();
    void replug();

    // From now on line_bytes() and frame_times() see nothing new: a long run keeps no record.
    void stop_recording();

    pid_t program_pid() const { return program_pid_; }
    // False once the program has ended; status then holds its wait status.
    bool program_running(int& status);

    // Presses a key at the title and Enter in the port dialog (COM1).
    void pass_title_and_port();
    void send_keys(const std::string& keys);

    // Waits until the program has sent a frame containing the given bytes; false after timeout.
    bool wait_for_frame(const std::vector<uint8_t>& body, double timeout_seconds);

    // Lets the program run for the given time and measures it.
    Window measure(double seconds) const;
    double program_cpu_seconds() const; // user + system CPU time of the program so far
    uint64_t terminal_bytes() const;    // bytes the program wrote to its terminal so far
    std::vector<LineByte> line_bytes() const;

    // Frames the program sent that contain body, with the time of their first byte, from t0
    // (to t1 when given).
    std::vector<double> frame_times(const std::vector<uint8_t>& body, double t0,
                                    double t1 = 1e300) const;

    // The device name the program was given.
    const std::string& device() const { return device_; }

  private:
    void open_program_line();
    void close_program_line();
    void relay();
    void record(double time, const uint8_t* bytes, size_t count, bool from_program);
    void keep(double time, const uint8_t* bytes, size_t count, bool from_program); // lock held
    void drain_terminal();
    void wait_for_drawing_to_rest() const;

    pid_t sim_pid_ = -1;
    pid_t program_pid_ = -1;
    int sim_line_fd_ = -1;        // our end on the simulator's pseudo-terminal
    int program_line_fd_ = -1;    // master of the pseudo-terminal the program uses as COM1
    int program_line_slave_ = -1; // held open so the line never hangs up between opens
    int terminal_fd_ = -1;        // master of the program's terminal
    LineFilter plain_;
    LineFilter* filter_ = &plain_;
    bool recording_ = true;
    bool program_ended_ = false;
    int program_status_ = 0;
    bool stopping_ = false;
    mutable std::mutex mutex_; // guards the line and its descriptors, the record and stopping_
    std::vector<LineByte> line_;
    uint64_t terminal_bytes_ = 0;
    std::thread relay_thread_;
    std::thread terminal_thread_;
    std::string scratch_; // ser2net's files, the direct route's device link
    std::string device_;
    std::unique_ptr<telvyra::peers::Ser2net> ser2net_;
    std::unique_ptr<DelayProxy> proxy_;
};

} // namespace bench
