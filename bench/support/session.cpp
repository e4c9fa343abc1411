// The measured run: the simulator, the program on its pseudo-terminal, the relay and its clock.
#include "session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "delay_proxy.h"
#include "ser2net.h"

namespace bench {

// The frequency frame's body: command 05 and the frequency in BCD, lowest digits first.
std::vector<uint8_t> frequency_body(long hz) {
    std::vector<uint8_t> body = {0x05};
    // Each step takes two decimal digits, so 145500000 Hz becomes 05 00 00 50 45 01. Five pairs
    // hold ten digits; higher ones would be dropped.
    for (int i = 0; i < 5; ++i) {
        const int pair = static_cast<int>(hz % 100);
        body.push_back(static_cast<uint8_t>((pair / 10) << 4 | (pair % 10)));
        hz /= 100;
    }
    return body;
}

double now_seconds() {
    timespec t{};
    // The monotonic clock does not jump when the wall clock is set, and its readings can be
    // compared between threads and processes on the machine.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

namespace {

void make_raw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
}

void write_all(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        // A short write goes round again with the rest. An error other than the two retried below
        // drops what is left without telling the caller.
        const ssize_t w = write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
}

// Writes what the descriptor takes now and keeps the rest for later: a flooded side never holds
// up the other.
void write_some(int fd, std::vector<uint8_t>& pending) {
    if (fd < 0 || pending.empty()) return;
    // A full or failing descriptor returns -1 and leaves pending whole, to be tried again in the
    // relay's next round.
    const ssize_t w = write(fd, pending.data(), pending.size());
    if (w > 0) pending.erase(pending.begin(), pending.begin() + w);
}

void set_nonblocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

std::string make_scratch() {
    char pattern[] = "/tmp/telvyra-bench-XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern has to be a writable array.
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    return pattern;
}

} // namespace

// Makes the pseudo-terminal pair between relay and program. The link com1 keeps one name for the
// program while each replug brings a new pair. The constructor calls this before the relay thread
// exists; later callers must hold the mutex.
void Session::open_program_line() {
    char line_name[128];
    if (openpty(&program_line_fd_, &program_line_slave_, line_name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty");
    make_raw(program_line_slave_);
    make_raw(program_line_fd_);
    set_nonblocking(program_line_fd_);
    // The program must not inherit our end: closing it is what hangs its device up.
    fcntl(program_line_fd_, F_SETFD, FD_CLOEXEC);
    // This process keeps the slave end open as well, so the master reports no hang-up while the
    // program has not opened the device yet.
    fcntl(program_line_slave_, F_SETFD, FD_CLOEXEC);
    const std::string link = scratch_ + "/com1";
    unlink(link.c_str());
    if (symlink(line_name, link.c_str()) != 0) throw std::runtime_error("symlink " + link);
}

void Session::close_program_line() {
    // The name goes first, so an attempt to open com1 fails from here on. The -1 left in both
    // descriptors is what relay() and replug() take as unplugged.
    unlink((scratch_ + "/com1").c_str());
    for (int* fd : {&program_line_slave_, &program_line_fd_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void Session::unplug() {
    // relay() reads and writes the program's descriptor under this mutex, so it cannot be closed
    // in the middle of a transfer.
    std::lock_guard<std::mutex> lock(mutex_);
    close_program_line();
}

void Session::replug() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (program_line_fd_ < 0) open_program_line();
}

void Session::stop_recording() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Bytes already kept remain, but frame_times() and wait_for_frame() see nothing sent after
    // this.
    recording_ = false;
}

bool Session::program_running(int& status) {
    // A child can be reaped only once, so the result is remembered. The destructor checks the same
    // flag, or it would signal a pid that may belong to another process by then. The status means
    // something only when this returns false.
    if (!program_ended_ && waitpid(program_pid_, &program_status_, WNOHANG) == program_pid_)
        program_ended_ = true;
    status = program_status_;
    return !program_ended_;
}

Session::Session(const std::vector<std::string>& sim_arguments,
                 const std::vector<std::string>& program_arguments)
    : Session([&] {
          SessionSetup setup;
          setup.sim_arguments = sim_arguments;
          setup.program_arguments = program_arguments;
          return setup;
      }()) {}

Session::Session(const SessionSetup& setup) {
    const bool listen = setup.route == Route::listen;
    std::vector<std::string> sim_arguments = setup.sim_arguments;
    // Port 0 asks for a free port; the simulator reports the one it got in its second line.
    if (listen) sim_arguments.insert(sim_arguments.end(), {"--listen", "0"});
    // The simulator prints the device to open as its first line, its TCP port as the second.
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    sim_pid_ = fork();
    if (sim_pid_ == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TELVYRA_SIM_BIN));
        for (const auto& a : sim_arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TELVYRA_SIM_BIN, argv.data());
        // If execv fails, leaving closes the pipe, so the parent reads an empty device name and
        // throws. _exit also skips the exit handlers and output buffers copied from the parent.
        _exit(127);
    }
    // With the write end still open here, the reads below would not see the end of the pipe if the
    // simulator died.
    close(out[1]);
    std::string device, listening;
    char c;
    // Reading byte by byte takes nothing beyond the newline, so the second line is still in the
    // pipe for the next loop.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        device += c;
    while (listen && read(out[0], &c, 1) == 1 && c != '\n')
        listening += c;
    close(out[0]);
    if (device.empty()) throw std::runtime_error("the simulator printed no device");

    // The port is whatever follows the last colon, so a line ending in ":5001" gives 5001; text
    // that is no number makes stoi throw.
    if (listen) {
        // The wire is the TCP stream into the simulator: the proxy time-stamps it.
        const uint16_t port =
            static_cast<uint16_t>(std::stoi(listening.substr(listening.rfind(':') + 1)));
        proxy_ = std::make_unique<DelayProxy>(
            port, setup.added_round_trip_seconds,
            [this](double t, const uint8_t* bytes, size_t n, bool from_program) {
                record(t, bytes, n, from_program);
            });
        device_ = "tcp:127.0.0.1:" + std::to_string(proxy_->port());
    } else {
        sim_line_fd_ = open(device.c_str(), O_RDWR | O_NOCTTY);
        if (sim_line_fd_ < 0) throw std::runtime_error("cannot open " + device);
        make_raw(sim_line_fd_);
        set_nonblocking(sim_line_fd_);
        fcntl(sim_line_fd_, F_SETFD, FD_CLOEXEC);
        scratch_ = make_scratch();
        open_program_line();
        device_ = scratch_ + "/com1";
        if (setup.filter != nullptr) filter_ = setup.filter;
        // The thread uses the simulator's descriptor and filter_ at once, so it starts only after
        // both are set.
        relay_thread_ = std::thread([this] { relay(); });
    }
    if (setup.route == Route::ser2net_raw || setup.route == Route::ser2net_rfc2217) {
        // ser2net opens the pseudo-terminal itself, under its own name.
        device_ = std::filesystem::read_symlink(device_).string();
        const bool raw = setup.route == Route::ser2net_raw;
        ser2net_ = std::make_unique<telvyra::peers::Ser2net>(
            scratch_, device_,
            raw ? telvyra::peers::Ser2netMode::raw : telvyra::peers::Ser2netMode::rfc2217, 0,
            setup.ser2net_char_delay ? telvyra::peers::CharDelay::on
                                     : telvyra::peers::CharDelay::off,
            setup.ser2net_no_delay ? telvyra::peers::NoDelay::on : telvyra::peers::NoDelay::off);
        if (!ser2net_->started()) throw std::runtime_error("ser2net did not start");
        uint16_t port = ser2net_->port();
        // The delay sits between the program and ser2net. No observer is passed: relay() already
        // records these routes on the serial side, and a second record would count the bytes
        // twice.
        if (setup.added_round_trip_seconds > 0) {
            proxy_ = std::make_unique<DelayProxy>(port, setup.added_round_trip_seconds);
            port = proxy_->port();
        }
        device_ = std::string(raw ? "tcp" : "rfc2217") + ":127.0.0.1:" + std::to_string(port);
    }

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    program_pid_ = forkpty(&terminal_fd_, nullptr, nullptr, &size);
    if (program_pid_ == 0) {
        if (program_line_slave_ >= 0) close(program_line_slave_);
        setenv("TELVYRA_COM1", device_.c_str(), 1);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        // The benchmark's own choices only: no configuration file of the user running it.
        setenv("XDG_CONFIG_HOME", "/nonexistent/telvyra-bench", 1);
        // putenv keeps the pointer it is given, hence the copy. These entries come after the fixed
        // ones above and so can override them.
        for (const std::string& entry : setup.program_environment)
            putenv(strdup(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(setup.program.c_str()));
        for (const std::string& a : setup.program_arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(setup.program.c_str(), argv.data());
        _exit(127);
    }
    // Draining starts right away, because a program whose terminal buffer is full blocks in its
    // writes.
    terminal_thread_ = std::thread([this] { drain_terminal(); });
}

Session::~Session() {
    // The children are ended while the relay and terminal threads still run, so output written
    // during exit is still taken. A program already reaped by program_running() is skipped.
    if (program_pid_ > 0 && !program_ended_) {
        kill(program_pid_, SIGTERM);
        waitpid(program_pid_, nullptr, 0);
    }
    if (sim_pid_ > 0) {
        kill(sim_pid_, SIGTERM);
        waitpid(sim_pid_, nullptr, 0);
    }
    {
        // The lock must be released before the joins: both threads need it to see stopping_.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    if (relay_thread_.joinable()) relay_thread_.join();
    terminal_thread_.join();
    proxy_.reset();
    ser2net_.reset();
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    // Closed only after the threads have ended, so none of them can poll a descriptor number that
    // has been reused.
    for (const int fd : {sim_line_fd_, program_line_slave_, program_line_fd_, terminal_fd_})
        if (fd >= 0) close(fd);
}

// Moves bytes between the two pseudo-terminals in rounds: poll, record, filter, write. Bytes are
// recorded before the filter gets them, so line_ holds what each side sent, even where the filter
// drops or changes it.
void Session::relay() {
    uint8_t buffer[4096];
    std::vector<uint8_t> to_sim, to_program;
    for (;;) {
        // The descriptor is copied under the lock and polled without it, so an unplug need not
        // wait for the poll; the comparison afterwards catches the change.
        int program_fd = -1;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            program_fd = program_line_fd_;
        }
        // While the device is unplugged, what the program should get is gone with it.
        if (program_fd < 0) to_program.clear();
        pollfd fds[2] = {{sim_line_fd_, POLLIN, 0}, {program_fd, POLLIN, 0}};
        // POLLOUT is asked for only with bytes waiting; an idle line is nearly always writable and
        // would make poll return at once.
        if (!to_sim.empty()) fds[0].events |= POLLOUT;
        if (!to_program.empty()) fds[1].events |= POLLOUT;
        // The 10 ms limit keeps tick() running on a silent line and gets stopping_ noticed. While
        // unplugged only the simulator is polled, and the second revents stays 0.
        poll(fds, program_fd < 0 ? 1 : 2, 10);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (program_fd != program_line_fd_) continue; // unplugged or replugged meanwhile
            const double t = now_seconds();
            if (fds[1].revents & POLLIN) {
                const ssize_t n = read(program_fd, buffer, sizeof buffer);
                if (n > 0) {
                    keep(t, buffer, static_cast<size_t>(n), true);
                    filter_->from_program(buffer, static_cast<size_t>(n), t, to_sim);
                }
            }
            if (fds[0].revents & POLLIN) {
                const ssize_t n = read(sim_line_fd_, buffer, sizeof buffer);
                if (n > 0) {
                    keep(t, buffer, static_cast<size_t>(n), false);
                    filter_->from_simulator(buffer, static_cast<size_t>(n), t, to_program);
                }
            }
            // Called with or without traffic, so a filter can send the program bytes of its own or
            // ones it held back.
            filter_->tick(t, to_program);
            write_some(sim_line_fd_, to_sim);
            write_some(program_fd, to_program);
        }
        // A side that hung up wakes poll at once: the pause is taken outside the lock, or a
        // thread waiting for it (the destructor, an unplug) can wait for many seconds while this
        // one takes it again and again.
        if ((fds[0].revents | fds[1].revents) & (POLLHUP | POLLERR)) usleep(10000);
    }
}

void Session::record(double time, const uint8_t* bytes, size_t count, bool from_program) {
    // For callers outside the lock, such as the proxy's observer. relay() already holds the mutex
    // and calls keep() directly, since locking it twice would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    keep(time, bytes, count, from_program);
}

void Session::keep(double time, const uint8_t* bytes, size_t count, bool from_program) {
    if (!recording_) return;
    for (size_t k = 0; k < count; ++k)
        line_.push_back(LineByte{time, bytes[k], from_program});
}

void Session::drain_terminal() {
    uint8_t buffer[4096];
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        pollfd fd{terminal_fd_, POLLIN, 0};
        // The 50 ms limit bounds how long the destructor waits for this thread to see stopping_.
        if (poll(&fd, 1, 50) <= 0) continue;
        const ssize_t n = read(terminal_fd_, buffer, sizeof buffer);
        // Once the program has gone, Linux fails reads on the master at once; the pause keeps this
        // loop from spinning until the session ends.
        if (n <= 0) {
            usleep(10000);
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        terminal_bytes_ += static_cast<uint64_t>(n);
    }
}

void Session::send_keys(const std::string& keys) {
    write_all(terminal_fd_, reinterpret_cast<const uint8_t*>(keys.data()), keys.size());
}

// A key pressed before the program has drawn may be dropped with the terminal's set-up (a slow
// start under valgrind): each key waits for the screen it answers to have been drawn and to rest.
void Session::wait_for_drawing_to_rest() const {
    const double deadline = now_seconds() + 60;
    uint64_t seen = terminal_bytes();
    // Rest means 0.3 s without new bytes once something has been drawn. A screen that keeps
    // drawing runs into the deadline, and the caller goes on without being told.
    double quiet_since = now_seconds();
    while (now_seconds() < deadline) {
        usleep(50000);
        const uint64_t now = terminal_bytes();
        if (now != seen) {
            seen = now;
            quiet_since = now_seconds();
        } else if (now > 0 && now_seconds() - quiet_since >= 0.3) {
            return;
        }
    }
}

void Session::pass_title_and_port() {
    wait_for_drawing_to_rest();
    send_keys(" ");
    // Gives the program time to begin its answer; otherwise the old screen's quiet could pass for
    // the new one at rest.
    usleep(300000);
    wait_for_drawing_to_rest();
    send_keys("\r");
}

bool Session::wait_for_frame(const std::vector<uint8_t>& body, double timeout_seconds) {
    const double deadline = now_seconds() + timeout_seconds;
    while (now_seconds() < deadline) {
        // Searching from time 0 means a frame recorded before this call counts too.
        if (!frame_times(body, 0).empty()) return true;
        usleep(20000);
    }
    return false;
}

Window Session::measure(double seconds) const {
    Window w{};
    w.start = now_seconds();
    const double cpu = program_cpu_seconds();
    const uint64_t bytes = terminal_bytes();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    w.end = now_seconds();
    w.cpu_seconds = program_cpu_seconds() - cpu;
    w.terminal_bytes = terminal_bytes() - bytes;
    return w;
}

double Session::program_cpu_seconds() const {
    // schedstat's first field is the CPU time in nanoseconds, finer than utime and stime.
    std::ifstream in("/proc/" + std::to_string(program_pid_) + "/schedstat");
    // Stays 0 when the file cannot be opened, for instance after the process has been reaped.
    double ns = 0;
    in >> ns;
    return ns / 1e9;
}

uint64_t Session::terminal_bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return terminal_bytes_;
}

std::vector<LineByte> Session::line_bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, so callers can scan it without holding up the relay.
    return line_;
}

std::vector<double> Session::frame_times(const std::vector<uint8_t>& body, double t0,
                                         double t1) const {
    const std::vector<LineByte> bytes = line_bytes();
    std::vector<double> times;
    std::vector<uint8_t> frame;
    double start = 0;
    // Frames are cut at FD alone and timed by their first byte. For the body 7F 05 a match is 7
    // bytes long; the two addresses are not compared. The range includes t0 but not t1, so windows
    // that meet do not count a frame twice.
    for (const LineByte& b : bytes) {
        if (!b.from_program) continue;
        if (frame.empty()) start = b.time;
        frame.push_back(b.byte);
        if (b.byte != 0xFD) continue;
        // FE FE dst src <body> FD
        if (frame.size() == body.size() + 5 &&
            std::equal(body.begin(), body.end(), frame.begin() + 4) && start >= t0 && start < t1)
            times.push_back(start);
        frame.clear();
    }
    return times;
}

} // namespace bench
