// A measured run: the simulated receiver, the program in a pseudo-terminal of its own, and a
// relay between them on the serial line that time-stamps every byte. Benchmarks read figures
// from it; nothing here judges them.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

class Session {
  public:
    explicit Session(const std::vector<std::string>& sim_arguments,
                     const std::vector<std::string>& program_arguments = {});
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

  private:
    void relay();
    void drain_terminal();

    pid_t sim_pid_ = -1;
    pid_t program_pid_ = -1;
    int sim_line_fd_ = -1;     // our end on the simulator's pseudo-terminal
    int program_line_fd_ = -1; // master of the pseudo-terminal the program uses as COM1
    int program_line_slave_ = -1; // held open so the line never hangs up between opens
    int terminal_fd_ = -1;     // master of the program's terminal
    bool stopping_ = false;
    mutable std::mutex mutex_;
    std::vector<LineByte> line_;
    uint64_t terminal_bytes_ = 0;
    std::thread relay_thread_;
    std::thread terminal_thread_;
};

} // namespace bench
