// A measured run: the simulated receiver, the program in a pseudo-terminal of its own, and a
// relay between them on the serial line that time-stamps every byte (and may let a filter
// change them, or pull the program's device out). Benchmarks read figures from it; nothing here
// judges them.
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

// Stands on the serial line between the program and the simulator: sees every byte each way and
// says what goes on in its place. Called from the relay's thread only; the plain one passes
// everything on at once.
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

class Session {
  public:
    // The program's COM1 is a link in a directory of the session's own to a pseudo-terminal the
    // relay holds; program_environment adds NAME=VALUE entries to the program's environment.
    explicit Session(const std::vector<std::string>& sim_arguments, LineFilter* filter = nullptr,
                     const std::vector<std::string>& program_environment = {});
    ~Session();

    // The program's device goes away (its pseudo-terminal hangs up and its name vanishes), and
    // comes back under the same name.
    void unplug();
    void replug();

    // From now on line_bytes() and frame_times() see nothing new: a long run keeps no record.
    void stop_recording();

    pid_t program_pid() const { return program_pid_; }
    // False once the program has ended; status then holds its wait status.
    bool program_running(int& status);
    // The directory of the session's own (the device link, logs the program leaves).
    const std::string& directory() const { return directory_; }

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
    void open_program_line();
    void close_program_line();
    void relay();
    void drain_terminal();

    pid_t sim_pid_ = -1;
    pid_t program_pid_ = -1;
    int sim_line_fd_ = -1;        // our end on the simulator's pseudo-terminal
    int program_line_fd_ = -1;    // master of the pseudo-terminal the program uses as COM1
    int program_line_slave_ = -1; // held open so the line never hangs up between opens
    int terminal_fd_ = -1;        // master of the program's terminal
    std::string directory_;
    std::string com1_; // the link the program opens as COM1
    LineFilter plain_;
    LineFilter* filter_;
    bool recording_ = true;
    bool program_ended_ = false;
    int program_status_ = 0;
    bool stopping_ = false;
    mutable std::mutex mutex_; // guards the line and its descriptors, the counts and stopping_
    std::vector<LineByte> line_;
    uint64_t terminal_bytes_ = 0;
    std::thread relay_thread_;
    std::thread terminal_thread_;
};

} // namespace bench
