// The program's run: title, port dialog, frame, then search and operating loop in turn; without
// a screen the same search and operating loop, until a signal ends it.
#include "app/program.h"

#include <cstdio>

#include "app/operating_loop.h"
#include "app/port_choice.h"
#include "app/search.h"
#include "app/memory_export.h"
#include "events/activity_log_reader.h"
#include "screen/console_exit.h"
#include "screen/search_view.h"
#include "screen/title_box.h"
#include "terminal/console.h"
#include "terminal/standard_streams.h"
#include "terminal/terminal.h"
#include "terminal/terminal_end.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_signals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace telvyra {

namespace {

constexpr int STANDARD_ERROR = 2;

RecordFiles record_files(const ProgramOptions& options, EventSink& history) {
    // Without a screen nobody looks at the history.
    const bool views = !options.headless && options.action == ProgramAction::operate;
    return {options.log_path,    options.trace_path,
            options.announce_path, options.headless,
            options.events_path, !options.control_socket_path.empty() || options.mqtt.wanted,
            views ? &history : nullptr, !options.labels_path.empty()};
}

ActionCommands action_commands(const ProgramOptions& options) {
    return {options.on_transmission,  options.on_watch,
            options.record_command,   options.record_watched,
            options.tape_on_watch,    !options.headless && !options.labels_path.empty()};
}

std::unique_ptr<TransmissionActions> actions_for(const ProgramOptions& options,
                                                 ChildProcesses* children, Troubles& troubles) {
    if (children == nullptr) return nullptr;
    return std::make_unique<TransmissionActions>(action_commands(options), *children, troubles);
}

} // namespace

Program::Program(const ProgramOptions& options)
    : options_(options), loop_(clock_),
      labels_(options.labels_path.empty()
                  ? nullptr
                  : std::make_unique<LabelFile>(options.labels_path, troubles_)),
      children_(!action_commands(options).any()
                    ? nullptr
                    : std::make_unique<ChildProcesses>(
                          options.headless ? ChildOutput::standard_error : ChildOutput::discarded,
                          [this](const ChildEnded& ended) {
                              if (records_.actions() != nullptr)
                                  records_.actions()->child_ended(ended);
                          },
                          loop_.clients())),
      terminal_waits_(loop_.clients(), terminal_), lines_(loop_.clients()), port_(lines_),
      keyboard_(terminal_, loop_), keys_(keyboard_), wait_pass_(keys_, terminal_.console(), calendar_),
      records_(record_files(options, history_), troubles_, loop_.clients(), labels_.get(),
               actions_for(options, children_.get(), troubles_)),
      recording_(wait_pass_, records_.sinks()),
      link_(port_, records_.active() ? static_cast<LinkObserver&>(recording_) : wait_pass_,
            clock_, loop_),
      receiver_(link_), screen_(terminal_.console()), entry_(terminal_.console()),
      problem_line_(terminal_.console()), actions_(receiver_, entry_, screen_),
      control_hub_(records_.events()),
      commands_(control_hub_, actions_,
                [this](uint32_t frequency_hz) { return records_.current_label(frequency_hz); }) {
    link_.fix_network_window(options_.reply_window_ms);
    // The history goes on from the log's last rows.
    if (records_.keeps_history() && !options_.log_path.empty())
        history_.add_earlier(
            read_activity_log_tail(options_.log_path, TransmissionHistory::CAPACITY));
    if (options_.headless) {
        errors_ = AppendFile::descriptor(STANDARD_ERROR, "standard error");
        records_.tell_troubles_on(*errors_);
    }
}

void Program::reopen_files() {
    records_.reopen();
    if (labels_) labels_->reload();
}

void Program::tell_losses() {
    for (const std::string& loss : records_.losses())
        std::fputs(("telvyra: " + loss + "\n").c_str(), stderr);
}

int Program::chosen_com() {
    if (!options_.device.empty()) {
        lines_.device_names().name(0, options_.device);
        return 0;
    }
    return options_.port - 1;
}

void Program::show_problems() {
    records_.report();
    if (errors_ == nullptr) {
        // A trouble stays on the line until another comes or the receiver answers.
        const std::string& newest = troubles_.newest();
        if (!newest.empty()) record_problem_ = newest;
        return;
    }
    const SerialPort& port = link_.port();
    const std::string port_problem =
        port_problem_text(PortProblem{port.name(), port.line().problem_name(), port.line().problem_reason()});
    if (port_problem != port_problem_told_ && !port_problem.empty())
        errors_->append("telvyra: " + port_problem + "\n");
    port_problem_told_ = port_problem;
}

bool Program::open_control_socket() {
    if (options_.control_socket_path.empty()) return true;
    control_socket_ = std::make_unique<ControlSocket>(control_hub_, loop_.clients());
    std::string reason;
    if (control_socket_->listen(options_.control_socket_path, options_.control_group, reason) ==
        ListenResult::listening)
        return true;
    control_socket_.reset();
    AppendFile::descriptor(STANDARD_ERROR, "standard error")
        ->append("telvyra: control socket " + options_.control_socket_path + ": " + reason +
                 "\n");
    return false;
}

void Program::connect_broker() {
    if (!options_.mqtt.wanted || broker_ != nullptr) return;
    broker_ = std::make_unique<BrokerService>(options_.mqtt,
                                              lines_.device_names().device(link_.port().com()),
                                              records_.events(),
                                              &control_hub_, troubles_, errors_.get(),
                                              loop_.clients());
}

void Program::end_records() {
    records_.program_ended();
    control_socket_.reset();
    if (broker_ != nullptr) broker_->close();
}

bool Program::search() {
    entry_.editor().reset_position();
    link_.restart_failure_count();
    draw_search_screen(terminal_.console());
    records_.searching(lines_.device_names().device(link_.port().com()));
    for (;;) {
        show_problems();
        commands_.answer_without_receiver();
        const SearchOutcome outcome = search_for_product(terminal_.console(), receiver_, keys_,
                                                         problem_line_, record_problem_.c_str());
        if (outcome == SearchOutcome::exit) return true;
        const Identity identity = receiver_.picture.identity;
        if (outcome == SearchOutcome::answered && identity != Identity::unknown) {
            record_problem_.clear();
            return false;
        }
    }
}

int Program::read_labels_at_start() {
    if (!labels_) return 0;
    const LabelStart start = labels_->start();
    if (start == LabelStart::read) return 0;
    std::fprintf(stderr, "telvyra: %s\n", labels_->problem().c_str());
    return start == LabelStart::unreadable ? 1 : 2;
}

// The order of the end, however it comes (CTRL-X, a signal, the terminal's hang-up): the
// terminal given back, the records written, the control socket removed, the broker told
// "offline", the lines released, the records' losses told.
int Program::finish(int status) {
    terminal_.stop();
    end_records();
    lines_.release_all();
    tell_losses();
    return status;
}

int Program::run() {
    // As tee and tcpdump -w do: a record that cannot be kept is known before the run begins.
    if (!records_.refusal().empty()) {
        std::fputs(("telvyra: " + records_.refusal() + "\n").c_str(), stderr);
        return 1;
    }
    if (const int status = read_labels_at_start()) return status;
    if (!open_control_socket()) return 1;
    if (options_.headless) return run_headless();
    if (terminal_.start() != TerminalStart::started) return 1;
    // A signal or a hang-up ends the run in the same order as CTRL-X: a transmission in
    // progress is written then too.
    try {
        operate_on_screen();
    } catch (const TerminalEnd& end) {
        return finish(end.status);
    }
    return finish(0);
}

void Program::operate_on_screen() {
    if (options_.title) {
        display_title(terminal_.console());
        keyboard_.wait_key();
    } else {
        // The title box hides the cursor for the whole run; without it the run hides it here.
        terminal_.console().hide_cursor();
    }
    // Any key leaves the title; on every screen after it CTRL-L redraws.
    terminal_.take_redraw_key();
    set_up_port_and_frame(terminal_.console(), port_, keyboard_, chosen_com());
    connect_broker();
    for (;;) {
        if (search()) break;
        const ViewSources views{history_, memory_};
        OperatingLoop loop(receiver_, keys_, entry_, screen_, terminal_.console(), &records_,
                           &commands_, &views, options_.step_hz, &troubles_, &terminal_);
        if (loop.run() == KeyOutcome::exit) break;
        records_.link_lost();
    }
    terminal_.stop();
    restore_console_at_exit(terminal_.console());
}

int Program::read_memories() {
    // Identity queries of one attempt each: about 5 s on a local line, time for a receiver
    // just switched on to answer.
    constexpr int SEARCH_ATTEMPTS = 25;
    const int com = chosen_com();
    port_.choose(com < 0 ? 0 : com);
    port_.initialize();
    bool found = false;
    link_.restart_failure_count();
    for (int attempt = 0; attempt < SEARCH_ATTEMPTS && !found; ++attempt) {
        const SearchOutcome outcome =
            search_for_product(terminal_.console(), receiver_, keys_, problem_line_);
        found = outcome == SearchOutcome::answered &&
                receiver_.picture.identity != Identity::unknown;
    }
    const SerialPort& port = link_.port();
    if (!found) {
        // Why the line could not be used, when that is the reason.
        const std::string problem = port_problem_text(
            PortProblem{port.name(), port.line().problem_name(), port.line().problem_reason()});
        if (problem.empty())
            std::fprintf(stderr, "telvyra: no receiver answered on %s\n", port.name());
        else
            std::fprintf(stderr, "telvyra: %s\n", problem.c_str());
        return 1;
    }
    // Opened once the receiver has answered, so a file of an earlier read stays as it was
    // when none does.
    const bool to_standard_output = options_.memories_path == "-";
    std::FILE* out =
        to_standard_output ? stdout : std::fopen(options_.memories_path.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "telvyra: %s: %s\n", options_.memories_path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const MemoryExport written =
        export_memory_channels(receiver_, out, standard_error_is_terminal());
    const bool closed = to_standard_output ? std::fflush(out) == 0 : std::fclose(out) == 0;
    if (!closed || written.write_failed) {
        std::fprintf(stderr, "telvyra: %s: cannot write the channels\n",
                     options_.memories_path.c_str());
        return 1;
    }
    if (written.link_failed) {
        std::fprintf(stderr,
                     "telvyra: the link failed after %d of %d memory channels; %d written\n",
                     written.channels, MEMORY_CHANNEL_COUNT, written.channels);
        return 1;
    }
    return 0;
}

// No title, no port dialog, no keys: the port the command line chose, or COM1.
int Program::run_headless() {
    signals_install();
    signals_hang_up_reopens();
    wait_pass_.on_hang_up([this] { reopen_files(); });
    const int com = chosen_com();
    port_.choose(com < 0 ? 0 : com);
    port_.initialize();
    records_.report();
    try {
        connect_broker();
        for (;;) {
            search();
            OperatingLoop loop(receiver_, keys_, entry_, screen_, terminal_.console(), &records_,
                               &commands_);
            loop.run();
            records_.link_lost();
        }
    } catch (const TerminalEnd& end) {
        // A service manager's stop is the run's ordinary end.
        return finish(end.stop_request ? 0 : end.status);
    }
}

} // namespace telvyra
