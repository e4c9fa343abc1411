// The simulator's loop: the line paced both ways, the frames handed to the receiver, the control
// channel read, the trace written.
#include "line_loop.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <deque>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "model/bus.h"
#include "model/control_commands.h"
#include "model/frame_assembler.h"
#include "model/line_intake.h"
#include "model/line_pacer.h"
#include "trace/trace_format.h"

namespace telvyra::sim {

namespace {

constexpr std::size_t CONTROL_LINE_LIMIT = 1024;
constexpr double FOREGROUND_LOOK = 0.5; // seconds
using bus::END_OF_FRAME;

// The monotonic clock does not jump when the system's date is set, which would otherwise stall the
// pacing or rush it.
double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class LineLoop {
  public:
    explicit LineLoop(const LoopSetup& setup)
        : setup_(setup), start_(monotonic_seconds()), reply_fd_(setup.terminal->master) {}

    void run() {
        while (*setup_.stop == 0 && !quit_) {
            double now = elapsed();
            take_arrived(now);
            send_due(now);
            if (quit_) break;
            // The time is read afresh here because the work above took some; with the older value
            // the sleep would be too long by that much.
            sleep_until_something(elapsed());
        }
    }

  private:
    double elapsed() const { return monotonic_seconds() - start_; }

    void trace(double at, Direction direction, const std::vector<uint8_t>& bytes,
               const std::string& note) {
        if (setup_.trace == nullptr) return;
        std::string line =
            format_trace_line(at, direction, bytes.data(), bytes.size(), note.c_str());
        std::fprintf(setup_.trace, "%s\n", line.c_str());
        std::fflush(setup_.trace);
    }

    void take_arrived(double now) {
        Arriving next{};
        while (intake_.take_arrived(now, next)) {
            if (!assembler_.push(next.byte)) continue;
            std::vector<Outgoing> outgoing = setup_.peer->on_frame(assembler_.frame(), next.at);
            const char* unanswered = setup_.peer->unanswered();
            trace(next.at, Direction::from_program, assembler_.frame(),
                  unanswered != nullptr ? std::string("no answer: ") + unanswered : "");
            for (Outgoing& out : outgoing)
                sending_.push_back(std::move(out));
        }
    }

    // The time the head byte of the send queue is due on the line; computed once per byte.
    double head_due() {
        // NAN means not yet computed. Whatever finishes or drops the head byte must set it back to
        // NAN, or the next byte would go out at the old time. The queue must not be empty here.
        if (std::isnan(head_due_)) head_due_ = send_pacer_.next(sending_.front().not_before);
        return head_due_;
    }

    void send_due(double now) {
        while (!sending_.empty() && head_due() <= now) {
            Outgoing& chunk = sending_.front();
            if (sent_in_chunk_ == 0)
                trace(head_due_ - BYTE_SECONDS, Direction::to_program, chunk.bytes, chunk.note);
            ssize_t written = write(reply_fd_, &chunk.bytes[sent_in_chunk_], 1);
            if (written < 0) {
                // The program's side is full (nobody reads): wait until it drains.
                waiting_to_write_ = errno == EAGAIN || errno == EINTR;
                if (!waiting_to_write_) drop_chunk();
                return;
            }
            waiting_to_write_ = false;
            head_due_ = NAN;
            if (++sent_in_chunk_ >= chunk.bytes.size()) drop_chunk();
        }
    }

    void drop_chunk() {
        sending_.pop_front();
        sent_in_chunk_ = 0;
        head_due_ = NAN;
    }

    bool reading_control() const {
        switch (setup_.control) {
        case ControlInput::none:
            return false;
        case ControlInput::stream:
            return true;
        case ControlInput::terminal:
            return tcgetpgrp(STDIN_FILENO) == getpgrp();
        }
        return false;
    }

    void sleep_until_something(double now) {
        // Only the byte that ends a frame makes anything happen; the others wait for it.
        const double frame_end = intake_.when_through(END_OF_FRAME);
        double wake = frame_end >= 0 ? frame_end : INFINITY;
        if (!sending_.empty() && !waiting_to_write_) wake = std::min(wake, head_due());

        enum Slot { line_slot, watch_slot, control_slot, listener_slot, client_slot, slot_count };
        pollfd fds[slot_count] = {};
        fds[line_slot].fd = setup_.terminal->master;
        fds[client_slot].fd = setup_.listener != nullptr ? setup_.listener->client() : -1;
        fds[listener_slot].fd = setup_.listener != nullptr ? setup_.listener->descriptor() : -1;
        fds[listener_slot].events = POLLIN;
        for (const int end : {line_slot, client_slot}) {
            const bool waiting = waiting_to_write_ && fds[end].fd == reply_fd_;
            fds[end].events = static_cast<short>(POLLIN | (waiting ? POLLOUT : 0));
        }
        fds[watch_slot].fd = setup_.watch != nullptr ? setup_.watch->descriptor() : -1;
        fds[watch_slot].events = POLLIN;
        bool control_waits = !control_ended_ && setup_.control != ControlInput::none;
        bool control_now = control_waits && reading_control();
        fds[control_slot].fd = control_now ? STDIN_FILENO : -1;
        // Nothing tells a background job that it was brought to the foreground: look now and then.
        if (control_waits && !control_now) wake = std::min(wake, now + FOREGROUND_LOOK);
        fds[control_slot].events = POLLIN;
        timespec timeout{};
        timespec* timeout_pointer = nullptr;
        if (std::isfinite(wake)) {
            double seconds = std::max(0.0, wake - now);
            timeout.tv_sec = static_cast<time_t>(seconds);
            timeout.tv_nsec =
                static_cast<long>((seconds - static_cast<double>(timeout.tv_sec)) * 1e9);
            timeout_pointer = &timeout;
        }
        int ready = ppoll(fds, slot_count, timeout_pointer, setup_.sleep_mask);
        if (ready <= 0) return;
        // Opens and closes first: bytes read after a fresh open belong to the new user.
        if ((fds[watch_slot].revents & POLLIN) && setup_.watch->service()) forget_line();
        if ((fds[listener_slot].revents & POLLIN) && setup_.listener->accept_waiting()) {
            forget_line();
            reply_fd_ = setup_.listener->client();
        }
        if (fds[line_slot].revents & POLLIN) read_line(fds[line_slot].fd);
        if ((fds[client_slot].revents & (POLLIN | POLLHUP | POLLERR)) &&
            !read_line(fds[client_slot].fd)) {
            // The client has gone: the line is the pseudo-terminal's alone again.
            setup_.listener->drop_client();
            forget_line();
            reply_fd_ = setup_.terminal->master;
        }
        if (fds[control_slot].revents & (POLLIN | POLLHUP | POLLERR)) read_control();
    }

    // A new user of the line: the reply that was on its way to the last one is lost with it.
    void forget_line() {
        // Chunk, position and due time must go together: a position kept from the old chunk would
        // start the next reply in its middle.
        intake_.clear();
        assembler_ = FrameAssembler();
        sending_.clear();
        sent_in_chunk_ = 0;
        head_due_ = NAN;
        waiting_to_write_ = false;
    }

    // Takes what one end of the line sent; false when that end has closed.
    bool read_line(int fd) {
        uint8_t bytes[512];
        // Whatever does not fit the buffer stays in the descriptor, and the next ppoll reports it
        // at once.
        ssize_t count = read(fd, bytes, sizeof bytes);
        if (count == 0) return false;
        if (count < 0) return errno == EAGAIN || errno == EINTR;
        reply_fd_ = fd;
        intake_.take(bytes, static_cast<std::size_t>(count), elapsed());
        return true;
    }

    void read_control() {
        char chunk[512];
        ssize_t count = read(STDIN_FILENO, chunk, sizeof chunk);
        if (count < 0) {
            // EIO: a background job reading its terminal; try again in the foreground.
            if (errno != EINTR && errno != EAGAIN && errno != EIO) control_ended_ = true;
            return;
        }
        // At the end of input a last line without its newline is still run. The quit flag is set
        // after that, because running a line overwrites it.
        if (count == 0) {
            if (!control_line_.empty()) run_control_line();
            control_ended_ = true;
            quit_ = true;
            return;
        }
        for (ssize_t i = 0; i < count; ++i) {
            char c = chunk[i];
            if (c != '\n') {
                // Characters 1 to 1024 are kept; the next one marks the line as overlong, and the
                // rest is swallowed up to the newline so that it is not taken for a command. A
                // line may also be spread over several reads.
                if (control_line_.size() < CONTROL_LINE_LIMIT)
                    control_line_ += c;
                else
                    overlong_line_ = true;
                continue;
            }
            run_control_line();
            if (quit_) return;
        }
    }

    void run_control_line() {
        if (overlong_line_) {
            std::fprintf(stderr, "telvyra-sim: control line too long, ignored\n");
        } else {
            ControlReply reply = run_control_command(*setup_.peer, control_line_, elapsed());
            std::FILE* out = reply.ok ? stdout : stderr;
            // A good reply is printed as it stands and brings its own line ends; a failure gets
            // the program's name and a newline.
            if (!reply.text.empty())
                std::fprintf(out, reply.ok ? "%s" : "telvyra-sim: %s\n", reply.text.c_str());
            std::fflush(out);
            quit_ = reply.quit;
        }
        control_line_.clear();
        overlong_line_ = false;
    }

    // Held by reference, so the setup and what it points to must outlive the loop.
    const LoopSetup& setup_;
    double start_;
    int reply_fd_; // the end of the line that replies go to
    LineIntake intake_;
    LinePacer send_pacer_;
    FrameAssembler assembler_;
    std::deque<Outgoing> sending_;
    std::size_t sent_in_chunk_ = 0;
    double head_due_ = NAN;
    bool waiting_to_write_ = false;
    std::string control_line_;
    bool overlong_line_ = false;
    bool control_ended_ = false;
    bool quit_ = false;
};

} // namespace

void run_line_loop(const LoopSetup& setup) {
    LineLoop(setup).run();
}

} // namespace telvyra::sim
