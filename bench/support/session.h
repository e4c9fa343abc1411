// A measured run: the simulated receiver, the program in a pseudo-terminal of its own, and a
// relay between them on the serial line that time-stamps every byte. The line may run through
// a real ser2net (raw or RFC 2217), or straight to the simulator's TCP port, with a delaying
// proxy in front of the network. Benchmarks read figures from it; nothing here judges them.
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

struct LineByte {
    double time;
    uint8_t byte;
    bool from_program;
};

// The way from the program to the receiver.
enum class Route {
    Direct,         // the program's serial device is a pseudo-terminal
    Ser2netRaw,     // tcp: to ser2net's raw port, ser2net to the pseudo-terminal
    Ser2netRfc2217, // rfc2217: to ser2net's telnet port, ser2net to the pseudo-terminal
    Listen,         // tcp: to telvyra-sim --listen
};

struct SessionSetup {
    std::vector<std::string> sim_arguments;
    Route route = Route::Direct;
    double added_round_trip_seconds = 0;        // by a delaying proxy in front of a network route
    std::vector<std::string> program_arguments; // the program's command line after its name
    bool ser2net_char_delay = true;             // ser2net's default pause after each byte
};

class DelayProxy;

class Session {
  public:
    explicit Session(const std::vector<std::string>& sim_arguments,
                     const std::vector<std::string>& program_arguments = {});
    explicit Session(const SessionSetup& setup);
    ~Session();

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
    pid_t program_pid() const { return program_pid_; }

  private:
    void relay();
    void record(double time, const uint8_t* bytes, size_t count, bool from_program);
    void drain_terminal();

    pid_t sim_pid_ = -1;
    pid_t program_pid_ = -1;
    int sim_line_fd_ = -1;        // our end on the simulator's pseudo-terminal
    int program_line_fd_ = -1;    // master of the pseudo-terminal the program uses as COM1
    int program_line_slave_ = -1; // held open so the line never hangs up between opens
    int terminal_fd_ = -1;        // master of the program's terminal
    bool stopping_ = false;
    mutable std::mutex mutex_;
    std::vector<LineByte> line_;
    uint64_t terminal_bytes_ = 0;
    std::thread relay_thread_;
    std::thread terminal_thread_;
    std::string scratch_; // ser2net's files
    std::string device_;
    std::unique_ptr<telvyra::peers::Ser2net> ser2net_;
    std::unique_ptr<DelayProxy> proxy_;
};

} // namespace bench
