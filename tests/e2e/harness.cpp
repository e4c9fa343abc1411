// The end-to-end harness: the simulator and the program started on pseudo-terminals, the
// program's screen read through libvterm, and the waits for what it shows.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

// Starts child processes for the tests and turns what they print into something a test can wait on
// with a time limit. The simulator's output is gathered by a reader thread and shared under a
// mutex, so a status request can sleep until its report arrives. The terminal program and the
// headless program have no such thread: their output moves, and their end is noticed, only while
// pump() runs, which the waits call over and over. For the terminal program pump() feeds the same
// bytes to a raw log and to the emulator; screen checks read the emulator, restore checks read the
// log.
extern char** environ;

namespace telvyra::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Deadlines use the steady clock, so a change of the system time can neither cut a wait short nor
// stretch it.
Clock::time_point after(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The result points into the strings of words, so that vector must stay alive and unchanged until
// exec. The closing null is how exec finds the end of the list. Callers build these arrays before
// fork(), which leaves the child nothing to allocate.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (std::string& word : words)
        out.push_back(word.data());
    out.push_back(nullptr);
    return out;
}

// An entry without '=' is its own name: find() gives npos and substr() then takes the whole
// string.
std::string name_of(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The environment the program starts with: ours, without anything that would change its
// terminal, locale or devices, plus the given entries.
std::vector<std::string> program_environment(const std::vector<std::string>& entries) {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = name_of(entry);
        // rfind(prefix, 0) == 0 tests for a prefix, so LC_ALL and LC_CTYPE both go, and so does
        // TELVYRA_COM with any number after it. Inherited entries are dropped rather than followed
        // by a second one, because with two entries of one name the reader could find the old
        // value first.
        bool replaced = name == "TERM" || name == "LANG" || name.rfind("LC_", 0) == 0 ||
                        name == "LINES" || name == "COLUMNS" || name.rfind("TELVYRA_COM", 0) == 0;
        for (const std::string& given : entries)
            replaced = replaced || name == name_of(given);
        if (!replaced) out.push_back(entry);
    }
    out.insert(out.end(), entries.begin(), entries.end());
    return out;
}

// The guard matters: kill() with 0 would signal the test's own process group, and with -1 every
// process it may signal. The loop also ends when waitpid() fails, as for a child already reaped.
// After five seconds SIGKILL is sent and the wait blocks, so no zombie is left.
void end_child(pid_t pid, int first_signal) {
    if (pid <= 0) return;
    kill(pid, first_signal);
    const auto deadline = after(5.0);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        usleep(10000);
    }
}

// Encodes one code point by its size. The box corner U+2554 takes the three-byte branch: 0xE0 | 2
// is E2, 0x80 | 0x15 is 95, 0x80 | 0x14 is 94.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One cell per character: count the bytes that start a UTF-8 sequence.
int cells_of(const std::string& text) {
    int cells = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++cells;
    return cells;
}

// The status as Program::wait_exit gives it.
int exit_status(int status) {
    // A normal exit gives 0 to 255 and a signal its negated number, so SIGKILL reads as -9. -1000
    // lies outside both ranges and stands for no usable status, here as in stop() and the
    // wait_exit() methods.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1000;
}

// Palette colours give their index, 0 or more; the negative results are not indexes and must not
// be compared as if they were.
int colour_index(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2; // a direct colour: the program never sends one
}

// Text in its own background colour: there, but nobody sees it.
bool unseen(const VTermScreenCell& cell) {
    // The test for 0 or more is needed because a default foreground and a default background both
    // give -1; without it ordinary uncoloured text would count as hidden.
    const int foreground = colour_index(cell.fg, true);
    return foreground >= 0 && foreground == colour_index(cell.bg, false) && !cell.attrs.reverse;
}

} // namespace

// Returns once the simulator has named its device or has failed to. There is no exception: an
// empty device_ is the sign of failure.
Simulator::Simulator(const std::vector<std::string>& options) {
    std::vector<std::string> words = {TELVYRA_SIM_BIN, "--control"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv = pointers(words);
    int out[2];
    // Close-on-exec keeps these ends out of other children the test starts. A stray copy of the
    // writing end would keep the reader thread from ever seeing the end of the output. The copies
    // dup2() makes in the child do not carry the flag, so they survive exec.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    // A socket rather than a pipe: a command to a simulator that has ended then fails instead
    // of raising SIGPIPE in the test.
    int in[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[1], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        // _exit() rather than exit(): the child must not run the test process's exit handlers or
        // flush its copied stdio buffers.
        _exit(127);
    }
    // The parent gives up its copy of the writing end, or read() would not report end of file when
    // the simulator ends.
    close(out[1]);
    close(in[1]);
    output_ = out[0];
    control_ = in[0];
    // The descriptors are stored before this return, so after a failed fork() stop() still closes
    // them.
    if (pid_ < 0) return;
    // The first line names the device, the second the TCP port with --listen; a simulator
    // that says nothing in time has failed.
    bool listens = false;
    for (const std::string& option : options)
        listens = listens || option.rfind("--listen", 0) == 0;
    std::string line;
    const auto deadline = after(DEADLINE_SECONDS);
    while (Clock::now() < deadline) {
        pollfd p{output_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        // One byte at a time, so that nothing beyond the awaited line is consumed here; whatever
        // follows is left for the reader thread and lands in printed_.
        if (read(output_, &c, 1) != 1) break;
        if (c != '\n') {
            line += c;
            continue;
        }
        (device_.empty() ? device_ : listening_) = line;
        line.clear();
        if (!listens || !listening_.empty()) break;
    }
    // With --listen the device name alone is not enough: if the port line never came, the device
    // is cleared so that the start counts as failed.
    if (listens && listening_.empty()) device_.clear();
    // Started only after the first lines are in, so those need no lock. From here on the thread
    // drains the pipe all the time, which also keeps the simulator from blocking on a full one.
    reader_ = std::thread([this] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(output_, buffer, sizeof buffer)) > 0) {
            const std::lock_guard<std::mutex> lock(mutex_);
            printed_.append(buffer, static_cast<size_t>(n));
            printed_more_.notify_all();
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock and announced, so that status() stops waiting as soon as no report
        // can come any more.
        printing_ended_ = true;
        printed_more_.notify_all();
    });
}

Simulator::~Simulator() {
    stop();
}

// True means the whole line was handed to the socket, not that the simulator has acted on it. A
// send may take only part of the line, hence the loop.
bool Simulator::command(const std::string& line) {
    const std::string text = line + "\n";
    size_t done = 0;
    while (control_ >= 0 && done < text.size()) {
        const ssize_t n = send(control_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return control_ >= 0;
}

std::string Simulator::status(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The search for the report starts where the output stood before the request, so an earlier
    // report cannot be taken for the answer. The lock is released while sending, so the reader
    // thread can go on storing output.
    const size_t from = printed_.size();
    lock.unlock();
    if (!command("status")) return "";
    lock.lock();
    std::string report;
    printed_more_.wait_until(lock, after(seconds), [&] {
        const size_t start = printed_.find("identity: ", from);
        const size_t frames =
            start == std::string::npos ? start : printed_.find("\nframes: ", start);
        // A report runs from "identity: " to the end of its "frames: " line. The match at frames
        // begins with the newline before that word, so the search goes on one character later;
        // otherwise it would find that same newline and cut the last line off.
        const size_t end = frames == std::string::npos ? frames : printed_.find('\n', frames + 1);
        if (end != std::string::npos) report = printed_.substr(start, end + 1 - start);
        return end != std::string::npos || printing_ended_;
    });
    // A report that timed out is stored as an empty string, while a request that could not be sent
    // leaves the previous report in place.
    last_status_ = report;
    return report;
}

// Asks with SIGTERM, then forces with SIGKILL after the given time, in which case the result is
// -9. May be called again: pid_ is then -1, nothing is signalled and the result is -1000, which is
// why the destructor can call it after a test has.
int Simulator::stop(double seconds) {
    int status = -1000;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        const auto deadline = after(seconds);
        int raw = 0;
        pid_t ended = 0;
        while ((ended = waitpid(pid_, &raw, WNOHANG)) == 0 && Clock::now() < deadline)
            usleep(10000);
        if (ended == 0) {
            kill(pid_, SIGKILL);
            ended = waitpid(pid_, &raw, 0);
        }
        if (ended == pid_) status = exit_status(raw);
        pid_ = -1;
    }
    if (control_ >= 0) close(control_);
    control_ = -1;
    if (reader_.joinable()) reader_.join(); // the simulator's end closed its output
    // Closed only after the thread has been joined, since the thread reads from this descriptor
    // until the end.
    if (output_ >= 0) close(output_);
    output_ = -1;
    return status;
}

Program::Program(const std::string& com1, const std::vector<std::string>& extra_environment)
    : Program(com1, [&] {
          ProgramSetup setup;
          setup.environment = extra_environment;
          return setup;
      }()) {}

Program::Program(const std::string& com1, const ProgramSetup& setup)
    : columns_(setup.columns), rows_(setup.rows) {
    int output[2] = {-1, -1};
    if (setup.output_to_pipe && pipe2(output, O_CLOEXEC) != 0) return;
    output_pipe_ = output[0];
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    // The parent keeps the slave side open as well. The terminal's mode can then still be read
    // after the program has ended, and on Linux reads from the master do not fail merely because
    // the program closed its side.
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // pump() reads until nothing is left, which would hang on a blocking descriptor; send()
    // likewise relies on a full terminal refusing the write instead of stopping the test.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    // Taken before the program runs; terminal_mode_problems() compares against it.
    tcgetattr(slave_, &mode_at_start_);

    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, write_back, this);
    screen_ = vterm_obtain_screen(vt_);
    // Without this libvterm ignores the switch to the alternate screen.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    std::vector<std::string> entries;
    // No configuration file of the user running the tests: a test that wants one names its own.
    const std::string usual_entries[] = {"TERM=xterm-256color", "LANG=C.UTF-8",
                                         "TELVYRA_COM1=" + com1,
                                         "XDG_CONFIG_HOME=/nonexistent/telvyra-tests"};
    // A usual entry gives way to a test's own entry of the same name. It has to happen here,
    // because program_environment() filters only inherited variables and would pass both on.
    for (const std::string& usual : usual_entries) {
        bool given = false;
        for (const std::string& entry : setup.environment)
            given = given || name_of(entry) == name_of(usual);
        if (!given) entries.push_back(usual);
    }
    entries.insert(entries.end(), setup.environment.begin(), setup.environment.end());
    std::vector<std::string> environment = program_environment(entries);
    std::vector<char*> envp = pointers(environment);
    std::vector<std::string> words = setup.command;
    if (words.empty()) {
        words = {TELVYRA_BIN};
        words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
    }
    std::vector<char*> argv = pointers(words);
    pid_ = fork();
    if (pid_ == 0) {
        const int terminal = dup(slave_); // login_tty() closes what it is given
        // login_tty() starts a new session with this terminal as its controlling one, so that
        // window-size, foreground and hang-up signals reach the program as they would in a real
        // terminal.
        if (terminal < 0 || login_tty(terminal) != 0) _exit(126);
        // Must follow login_tty(), which points standard output at the terminal. With a pipe only
        // standard output is diverted; input and errors stay on the terminal.
        if (output[1] >= 0 && dup2(output[1], STDOUT_FILENO) < 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (output[1] >= 0) close(output[1]);
}

Program::~Program() {
    // A program already reaped is not signalled, as its process number may belong to another
    // process by now.
    if (pid_ > 0 && !exited_) end_child(pid_, SIGKILL);
    if (vt_ != nullptr) vterm_free(vt_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (output_pipe_ >= 0) close(output_pipe_);
}

void Program::write_back(const char* bytes, size_t length, void* self) {
    // The emulator's answers to the program's queries go back as typed input.
    const int master = static_cast<Program*>(self)->master_;
    [[maybe_unused]] const ssize_t n = write(master, bytes, length);
}

// The one place where terminal output is taken in and the program's end is noticed. A test that
// does not come through here, directly or by a wait, sees an old screen and an old exited_.
void Program::pump(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    // While reading is stopped or the terminal is hung up this only sleeps, but it still looks for
    // the program's end below.
    if (master_ < 0 || !reading_) {
        usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    } else if (poll(&p, 1, timeout_ms) > 0) {
        char buffer[65536];
        ssize_t n = 0;
        while ((n = read(master_, buffer, sizeof buffer)) > 0) {
            output_.append(buffer, static_cast<size_t>(n));
            vterm_input_write(vt_, buffer, static_cast<size_t>(n));
        }
    }
    // waitpid() reaps the program only once, so it is not asked again after exited_ is set;
    // status_ keeps the result for wait_exit().
    if (!exited_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
}

// Writing to the slave side puts bytes on the screen as if another process on the same terminal
// had printed them; the next pump() brings them to the emulator.
void Program::write_over(const std::string& bytes) {
    [[maybe_unused]] const ssize_t n = write(slave_, bytes.data(), bytes.size());
}

// When the terminal takes no more input, pump() runs before the next try: the program may itself
// be stuck writing output and would not read its input until that is taken. What is not accepted
// by the deadline is dropped without a report.
void Program::send(const std::string& bytes) {
    size_t done = 0;
    const auto deadline = after(DEADLINE_SECONDS);
    while (done < bytes.size() && Clock::now() < deadline) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else
            pump(10);
    }
}

bool Program::wait_until(const std::function<bool()>& predicate, double seconds) {
    const auto deadline = after(seconds);
    for (;;) {
        // Measured before pump() to tell whether this round brought anything. If a round reads 40
        // bytes and also notices the exit, the sizes differ and one more round follows, so the
        // last output is judged before giving up. The predicate is tried at least once, even with
        // a time of 0.
        const size_t seen = output_.size();
        pump(20);
        if (predicate()) return true;
        // An ended program has nothing more to say once its output has stopped.
        if (exited_ && output_.size() == seen) return false;
        if (Clock::now() > deadline) return false;
    }
}

bool Program::wait_for_text(int column, int row, const std::string& wanted, double seconds) {
    // The length is in cells, not bytes: "╔" is three bytes but one cell, and comparing three
    // cells would never match.
    const int cells = cells_of(wanted);
    return wait_until([&] { return text(column, row, cells) == wanted; }, seconds);
}

void Program::settle(double seconds) {
    const auto deadline = after(seconds);
    while (Clock::now() < deadline)
        pump(20);
}

std::string Program::text(int column, int row, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) {
        // Callers count columns and rows from 1, the emulator from 0: text(8, 13, 13) reads
        // columns 7 to 19 of row 12. At the edge of the screen the text just ends, so it can be
        // shorter than asked.
        const VTermPos pos{row - 1, column - 1 + i};
        if (pos.row < 0 || pos.row >= rows_ || pos.col < 0 || pos.col >= columns_) break;
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, pos, &cell);
        // Empty and invisible cells read as blanks, so later characters keep their column and a
        // blanked field equals a string of spaces.
        if (cell.chars[0] == 0 || unseen(cell)) {
            out += ' ';
            continue;
        }
        for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k)
            append_utf8(out, cell.chars[k]);
    }
    return out;
}

std::string Program::screen() const {
    std::string out = "\nscreen:\n";
    for (int row = 1; row <= rows_; ++row)
        out += row_text(row) + "\n";
    return out;
}

std::string Program::row_text(int row) const {
    return text(1, row, columns_);
}

int Program::foreground(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return colour_index(cell.fg, true);
}

int Program::background(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return colour_index(cell.bg, false);
}

Program::Attributes Program::attributes(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    Attributes out;
    out.bold = cell.attrs.bold != 0;
    out.underline = cell.attrs.underline != 0;
    out.reverse = cell.attrs.reverse != 0;
    return out;
}

void Program::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    // The emulator gets the new size before the terminal does, so that what the program redraws on
    // the signal meets a screen of the right size.
    vterm_set_size(vt_, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size); // the kernel tells the program with SIGWINCH
}

void Program::signal(int signal_number) {
    if (pid_ > 0 && !exited_) kill(pid_, signal_number);
}

void Program::signal_foreground(int signal_number) {
    const pid_t group = tcgetpgrp(master_);
    // The negative number addresses the whole foreground process group, as a key like Ctrl-C does,
    // while signal() reaches only the process that was started.
    if (group > 0) kill(-group, signal_number);
}

// Both sides must be closed by the parent for the terminal to be gone. Afterwards nothing more can
// be read from it, including its mode, so mode checks belong before this call.
void Program::hang_up() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    close(slave_);
    slave_ = -1;
}

std::size_t Program::stop_reading() {
    reading_ = false;
    // A description of the terminal of its own, so that only these writes do not block.
    const int terminal = open(ttyname(slave_), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminal < 0) return 0;
    // NUL bytes fill the terminal's buffer without drawing anything in the emulator. Once a write
    // would block, the program's own next output blocks too. The filler is still read after
    // resume_reading() and then appears in the raw output.
    const std::vector<char> nothing(4096, '\0');
    std::size_t filled = 0;
    ssize_t n = 0;
    while ((n = write(terminal, nothing.data(), nothing.size())) > 0)
        filled += static_cast<std::size_t>(n);
    close(terminal);
    return filled;
}

void Program::resume_reading() {
    reading_ = true;
}

// Plays a reader that takes some output and leaves: after the close, further writes by the program
// to the pipe fail. At least the given number of bytes is awaited, but a read may bring more, and
// less comes back on timeout or end of output.
std::string Program::pass_on_output_pipe_and_close(std::size_t bytes, double seconds) {
    std::string got;
    const auto deadline = after(seconds);
    while (output_pipe_ >= 0 && got.size() < bytes && Clock::now() < deadline) {
        pollfd p{output_pipe_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(output_pipe_, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    if (output_pipe_ >= 0) close(output_pipe_);
    output_pipe_ = -1;
    output_ += got;
    vterm_input_write(vt_, got.data(), got.size());
    return got;
}

bool Program::running() {
    // Looks for an exit first; otherwise a program that has just ended would still count as
    // running.
    pump(0);
    return pid_ > 0 && !exited_;
}

int Program::wait_exit(double seconds) {
    if (!wait_until([this] { return exited_; }, seconds)) return -1000;
    settle(0.2); // what it wrote last
    return exit_status(status_);
}

termios Program::mode_now() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return mode;
}

Headless::Headless(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extra_environment) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    // TERM is not set here and program_environment() removes the inherited one, so the program
    // sees none unless the test gives it.
    std::vector<std::string> entries = {"LANG=C.UTF-8", "XDG_CONFIG_HOME=/nonexistent/telvyra-tests"};
    entries.insert(entries.end(), extra_environment.begin(), extra_environment.end());
    std::vector<std::string> environment = program_environment(entries);
    std::vector<char*> envp = pointers(environment);
    std::vector<std::string> words = {TELVYRA_BIN};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointers(words);
    pid_ = fork();
    if (pid_ == 0) {
        setsid(); // no controlling terminal, as under a service manager
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing < 0 || dup2(nothing, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    output_fd_ = out[0];
    errors_fd_ = err[0];
    // pump() empties one pipe and then the other; a blocking read on a quiet output would keep the
    // errors from being read. Only the parent's ends are affected, so the program's writes still
    // block as usual.
    fcntl(output_fd_, F_SETFL, O_NONBLOCK);
    fcntl(errors_fd_, F_SETFL, O_NONBLOCK);
}

Headless::~Headless() {
    if (pid_ > 0 && !exited_) end_child(pid_, SIGKILL);
    if (output_fd_ >= 0) close(output_fd_);
    if (errors_fd_ >= 0) close(errors_fd_);
}

void Headless::pump(int timeout_ms) {
    pollfd p[2] = {{output_fd_, POLLIN, 0}, {errors_fd_, POLLIN, 0}};
    if (poll(p, 2, timeout_ms) > 0) {
        char buffer[65536];
        ssize_t n = 0;
        while ((n = read(output_fd_, buffer, sizeof buffer)) > 0)
            output_.append(buffer, static_cast<size_t>(n));
        while ((n = read(errors_fd_, buffer, sizeof buffer)) > 0)
            errors_.append(buffer, static_cast<size_t>(n));
    }
    if (pid_ > 0 && !exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
}

// An ended program does not stop this wait: the predicate is tried until it holds or the time is
// up.
bool Headless::wait_until(const std::function<bool()>& predicate, double seconds) {
    const auto deadline = after(seconds);
    for (;;) {
        pump(20);
        if (predicate()) return true;
        if (Clock::now() > deadline) return false;
    }
}

void Headless::signal(int signal_number) {
    if (pid_ > 0 && !exited_) kill(pid_, signal_number);
}

int Headless::wait_exit(double seconds) {
    if (!wait_until([this] { return exited_; }, seconds)) return -1000;
    pump(100); // what it wrote last
    return exit_status(status_);
}

std::string file_text(const std::string& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ScratchDirectory::ScratchDirectory() {
    // A writable array, because mkdtemp() puts the final name in place of the X's. On failure
    // path_ stays empty and the destructor removes nothing.
    char pattern[] = "/tmp/telvyra-e2e-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::file(const std::string& name) const {
    return path_ + "/" + name;
}

std::vector<TraceFrame> read_trace(const std::string& path) {
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<TraceFrame> frames;
    // Only lines with their newline count. The simulator may still be writing, and half a line
    // would become a frame with missing bytes; it is picked up whole at the next read.
    for (size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (line.empty() || line[0] == '#') continue;
        TraceFrame frame;
        // seconds, direction, bytes, and then perhaps "  (note)"
        const size_t note = line.find("  (");
        if (note != std::string::npos && line.back() == ')')
            frame.note = line.substr(note + 3, line.size() - note - 4);
        // For "1.25 <- FE FD  (echo)" the note becomes "echo" and only "1.25 <- FE FD" is split
        // into words, giving at 1.25, a frame from the program, and hex "FE FD". With single
        // spaces between bytes, frames can be compared as strings.
        std::istringstream words(line.substr(0, note));
        std::string direction, byte;
        words >> frame.at >> direction;
        frame.from_program = direction == "<-";
        while (words >> byte) {
            frame.hex += (frame.hex.empty() ? "" : " ") + byte;
            frame.bytes.push_back(static_cast<int>(std::strtol(byte.c_str(), nullptr, 16)));
        }
        frames.push_back(frame);
    }
    return frames;
}

// Each key is sent only after the prompt it answers is on the screen, so none is lost or taken by
// the wrong screen.
bool pass_title_and_choose_com1(Program& program) {
    if (!program.wait_for_text(22, 19, "Press any key to continue...")) return false;
    program.send(" ");
    if (!program.wait_for_text(22, 19, "Enter Selection...")) return false;
    program.send("\r");
    return program.wait_for_text(1, 1, "╔");
}

bool reach_operating_screen(Program& program) {
    // The legend, the DTMF label and a frequency must all be there in the same look, so a
    // half-drawn screen does not pass.
    return pass_title_and_choose_com1(program) && program.wait_until([&] {
        return program.text(13, 5, 16) == "Change Frequency" && program.text(3, 22, 5) == "DTMF:" &&
               program.row_text(13).find(" MHz") != std::string::npos;
    });
}

// Waits for each character to show before typing the next: "121.5" is seen as "1_", "12_", "121_",
// "121._" and "121.5_". It returns right after Enter, so callers must wait for the effect
// themselves.
bool type_frequency(Program& program, const std::string& text) {
    program.send("F");
    if (!program.wait_for_text(8, 13, "_")) return false;
    for (size_t typed = 1; typed <= text.size(); ++typed) {
        program.send(text.substr(typed - 1, 1));
        if (!program.wait_for_text(8, 13, text.substr(0, typed) + "_")) return false;
    }
    program.send("\r");
    return true;
}

bool wait_for_status(Program& program, Simulator& sim, const std::string& pattern, double seconds) {
    const std::regex wanted(pattern);
    // Each try asks for a new report, and the program's output is pumped in between. The pattern
    // may match any part of the report, so literal dots need escaping. An ended program stops the
    // wait early.
    return program.wait_until([&] { return std::regex_search(sim.status(), wanted); }, seconds);
}

// Works on the raw output, because the order of the sequences matters and not just the final
// screen. An empty result means nothing was found amiss.
std::string terminal_restore_problems(const Program& program) {
    std::string problems;
    const std::string& out = program.output();
    // Each pair: what program mode sends, what undoes it; the undoing must come last.
    const struct {
        const char *set, *reset, *what;
    } modes[] = {
        {"\x1b[?1049h", "\x1b[?1049l", "the alternate screen was not left"},
        {"\x1b[?25l", "\x1b[?25h", "the cursor was left hidden"},
        {"\x1b[?1h", "\x1b[?1l", "the keypad was left in application mode"},
    };
    if (out.find(modes[0].set) == std::string::npos)
        problems += "the alternate screen was never entered; ";
    for (const auto& m : modes) {
        // The last occurrences decide: a set at 10, a reset at 500 and another set at 900 is a
        // problem, since 900 comes after 500. A mode that was never set needs no reset.
        const size_t set = out.rfind(m.set);
        const size_t reset = out.rfind(m.reset);
        if (set != std::string::npos && (reset == std::string::npos || reset < set))
            problems += std::string(m.what) + "; ";
    }
    return problems + terminal_mode_problems(program);
}

std::string terminal_mode_problems(const Program& program) {
    std::string problems;
    const termios& before = program.mode_at_start();
    const termios now = program.mode_now();
    // Both bits must be on, so the mask is compared with itself and not with zero; one of them
    // alone is not enough.
    if ((now.c_lflag & (ICANON | ECHO)) != (ICANON | ECHO))
        problems += "the terminal is not in cooked mode (ICANON, ECHO); ";
    if (now.c_iflag != before.c_iflag || now.c_oflag != before.c_oflag ||
        now.c_cflag != before.c_cflag || now.c_lflag != before.c_lflag ||
        std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) != 0)
        problems += "the terminal's mode differs from the mode at start; ";
    return problems;
}

} // namespace telvyra::e2e
