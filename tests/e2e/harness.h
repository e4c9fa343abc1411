// End-to-end runs: the simulated receiver on its pseudo-terminal, and the program in a
// pseudo-terminal of its own whose output feeds a terminal emulator (libvterm), so tests read
// the screen as a user would see it. Columns and rows count from 1, as on the program's screen.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace telvyra::e2e {

constexpr double DEADLINE_SECONDS = 10.0;

// build/telvyra-sim with the given options and --control: the test holds its control input
// (its end, when the test ends however it ends, ends the simulator too) and reads what it prints.
// It prints the device for the program first.
class Simulator {
  public:
    explicit Simulator(const std::vector<std::string>& options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool started() const { return !device_.empty(); }
    const std::string& device() const { return device_; }
    // With --listen: the program's name for its TCP port (its second line), such as
    // "tcp:127.0.0.1:40123"; else empty.
    const std::string& listening() const { return listening_; }

    // One control command, such as "squelch open" or "dtmf 123"; false when it could not be
    // handed over. The simulator carries out its commands in their order.
    bool command(const std::string& line);
    // The report of "status", from its "identity:" line to its "frames:" line; empty when none
    // came before the deadline.
    std::string status(double seconds = DEADLINE_SECONDS);
    // The latest report that status() returned, for messages.
    const std::string& last_status() const { return last_status_; }
    // Ends it with SIGTERM (SIGKILL after the deadline); the exit status as Program::wait_exit
    // gives it. The destructor does the same.
    int stop(double seconds = DEADLINE_SECONDS);

  private:
    pid_t pid_ = -1;
    int control_ = -1;
    int output_ = -1;
    std::string device_;
    std::string listening_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable printed_more_;
    std::string printed_; // everything after the device's line
    bool printing_ended_ = false;
    std::string last_status_;
};

// How the program's terminal is set up.
struct ProgramSetup {
    std::vector<std::string> environment; // NAME=VALUE entries that are added or replaced
    int columns = 80, rows = 25;
    // Standard output goes to a pipe that the test reads (as in `telvyra | head`), not to the
    // terminal; standard input and standard error stay on it.
    bool output_to_pipe = false;
    // What runs in the terminal instead of build/telvyra (such as a shell that starts it).
    std::vector<std::string> command;
    // Words on build/telvyra's command line, such as a device to start on.
    std::vector<std::string> arguments;
};

// build/telvyra in a pseudo-terminal (TERM=xterm-256color, LANG=C.UTF-8; 80 x 25 unless the
// setup says otherwise) with TELVYRA_COM1 set to com1; extra_environment adds or replaces
// NAME=VALUE entries.
class Program {
  public:
    explicit Program(const std::string& com1,
                     const std::vector<std::string>& extra_environment = {});
    Program(const std::string& com1, const ProgramSetup& setup);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void send(const std::string& bytes);
    // Writes to the program's terminal as another program sharing it would (a speech program's
    // error output, say): the bytes land on the screen behind the program's back.
    void write_over(const std::string& bytes);
    // Reads the program's output until predicate() holds, the deadline passes or the program
    // has ended and said all it will; returns whether predicate() held.
    bool wait_until(const std::function<bool()>& predicate, double seconds = DEADLINE_SECONDS);
    bool wait_for_text(int column, int row, const std::string& text,
                       double seconds = DEADLINE_SECONDS);
    // Reads output for a while, for checks that something does not happen.
    void settle(double seconds);

    // The screen as the terminal shows it, as UTF-8: a cell drawn in its background colour (as
    // a field blanks itself) shows as a blank. screen() is all of it, row by row, for messages.
    std::string text(int column, int row, int length) const;
    std::string row_text(int row) const;
    std::string screen() const;
    // The cell's colour as an indexed terminal colour (0-255); -1 for the terminal's default.
    int foreground(int column, int row) const;
    int background(int column, int row) const;
    // What stands out in the cell besides its colours.
    struct Attributes {
        bool bold = false, underline = false, reverse = false;
    };
    Attributes attributes(int column, int row) const;
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    void resize(int columns, int rows);
    void signal(int signal_number);
    // To the terminal's foreground process group, as the terminal's own keys would send it.
    void signal_foreground(int signal_number);
    // Closes the terminal's other end, as when its window is closed.
    void hang_up();
    // The terminal stops reading what the program writes: its buffer is filled up (with NUL
    // bytes, which a terminal ignores) and nothing more is read until resume_reading().
    // Returns how many bytes filled it.
    std::size_t stop_reading();
    void resume_reading();
    // With output_to_pipe, as `head` does: reads what the program wrote there, at least
    // `bytes` of it or whatever came before the deadline, shows it on the terminal, and closes
    // the pipe's reading end. Returns what it read.
    std::string pass_on_output_pipe_and_close(std::size_t bytes, double seconds = DEADLINE_SECONDS);
    bool running();
    // The exit status (0-255) once the program has ended, -N when signal N killed it, and
    // -1000 when it is still running at the deadline.
    int wait_exit(double seconds = DEADLINE_SECONDS);

    // Everything the program wrote to its terminal, as received.
    const std::string& output() const { return output_; }
    // The terminal's mode as the program found it, and as it is now.
    const termios& mode_at_start() const { return mode_at_start_; }
    termios mode_now() const;

  private:
    void pump(int timeout_ms);
    static void write_back(const char* bytes, size_t length, void* self);

    pid_t pid_ = -1;
    int master_ = -1;
    int slave_ = -1; // held open, so the terminal never hangs up and its mode stays readable
    int output_pipe_ = -1;
    bool reading_ = true;
    bool exited_ = false;
    int status_ = 0;
    int columns_ = 80, rows_ = 25;
    termios mode_at_start_{};
    std::string output_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
};

// build/telvyra with the given arguments and no terminal at all, as a service runs it: standard
// input from /dev/null, standard output and standard error read by the test. extra_environment
// adds or replaces NAME=VALUE entries.
class Headless {
  public:
    explicit Headless(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& extra_environment = {});
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // Reads its output until predicate() holds or the deadline passes; whether it held.
    bool wait_until(const std::function<bool()>& predicate, double seconds = DEADLINE_SECONDS);
    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }
    void signal(int signal_number);
    // As Program::wait_exit.
    int wait_exit(double seconds = DEADLINE_SECONDS);

  private:
    void pump(int timeout_ms);

    pid_t pid_ = -1;
    int output_fd_ = -1, errors_fd_ = -1;
    bool exited_ = false;
    int status_ = 0;
    std::string output_, errors_;
};

// What the file holds now; empty when it cannot be read.
std::string file_text(const std::string& path);

// A directory of its own under /tmp, for links and traces; removed with all it holds.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The path of a file named name in it, and its own.
    std::string file(const std::string& name) const;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// One line of the simulator's --trace file: a frame and what the simulator made of it.
struct TraceFrame {
    double at = 0;             // seconds since the simulator started
    bool from_program = false; // "<-"; else "->", a frame to the program
    std::string hex;           // the bytes as the trace writes them: "FE FE 80 E0 7F 05 FD"
    std::vector<int> bytes;
    std::string note; // "refused", "echo", "no answer: outage", ...; empty for none
};

// The frames of a trace file so far; a line that is still being written is left out.
std::vector<TraceFrame> read_trace(const std::string& path);

// Title box, then COM1 in the port dialog: what a user does to reach the search.
bool pass_title_and_choose_com1(Program& program);

// From the start to the operating screen: the title, COM1, and the receiver found. The
// operating screen is there once its labels stand, the DTMF label drawn last among them, and
// the first refresh has shown the frequency.
bool reach_operating_screen(Program& program);

// Opens the frequency entry with F and types text one key at a time, each once the entry line
// shows the one before (the program holds one key at a time), then Enter; returns whether
// every key before Enter was taken.
bool type_frequency(Program& program, const std::string& text);

// Waits, reading the program's output meanwhile, until the simulator's status report matches
// pattern (a regular expression, searched for); sim.last_status() holds the report looked at last.
bool wait_for_status(Program& program, Simulator& sim, const std::string& pattern,
                     double seconds = DEADLINE_SECONDS);

// The checks that the terminal is as it was: the alternate screen left, the cursor shown
// again, keypad mode ended, and the line discipline back in the mode found at start.
std::string terminal_restore_problems(const Program& program);
// The last of those alone: the line discipline, for a program whose output went elsewhere or
// could not be delivered.
std::string terminal_mode_problems(const Program& program);

} // namespace telvyra::e2e
