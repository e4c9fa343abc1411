// The program's run: title, port dialog, frame, then search and operating loop in turn; without
// a screen the same search and operating loop, until a signal ends it.
#include "app/program.h"

#include "app/operating_loop.h"
#include "app/port_choice.h"
#include "app/search.h"
#include "screen/console_exit.h"
#include "screen/search_view.h"
#include "screen/title_box.h"
#include "terminal/console.h"
#include "terminal/terminal.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_signals.h"

namespace telvyra {

namespace {

constexpr int STANDARD_ERROR = 2;

RecordFiles record_files(const ProgramOptions& options) {
    return {options.log_path,    options.trace_path,
            options.announce_path, options.headless,
            options.events_path, !options.control_socket_path.empty() || options.mqtt.wanted};
}

} // namespace

Program::Program(const ProgramOptions& options)
    : options_(options), terminal_waits_(poll_clients()), lines_(poll_clients()), port_(lines_),
      wait_pass_(keys_), records_(record_files(options)),
      recording_(wait_pass_, records_.sinks()),
      link_(port_, records_.active() ? static_cast<LinkObserver&>(recording_) : wait_pass_),
      receiver_(link_), actions_(receiver_, entry_, screen_), control_hub_(records_.events()),
      commands_(control_hub_, actions_) {
    link_.fix_network_window(options_.reply_window_ms);
    if (options_.headless) {
        errors_ = AppendFile::descriptor(STANDARD_ERROR, "standard error");
        records_.tell_troubles_on(*errors_);
    }
}

int Program::chosen_com() {
    if (!options_.device.empty()) {
        lines_.device_names().name(0, options_.device);
        return 0;
    }
    return options_.port - 1;
}

void Program::show_problems() {
    if (errors_ == nullptr) {
        // Each trouble of a record's file is taken once and stays on the line until another
        // comes or the receiver answers.
        const std::string record_problem = records_.take_problem();
        if (!record_problem.empty()) record_problem_ = record_problem;
        return;
    }
    const SerialPort& port = link_.port();
    const std::string port_problem =
        port_problem_text(PortProblem{port.name(), port.line().problem_name(), port.line().problem_reason()});
    if (port_problem != port_problem_told_ && !port_problem.empty())
        errors_->append("telvyra: " + port_problem + "\n");
    port_problem_told_ = port_problem;
    records_.tell_troubles();
}

bool Program::open_control_socket() {
    if (options_.control_socket_path.empty()) return true;
    control_socket_ = std::make_unique<ControlSocket>(control_hub_);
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
                                              &control_hub_, troubles_, errors_.get());
}

void Program::end_records() {
    records_.program_ended();
    control_socket_.reset();
    if (broker_ != nullptr) broker_->close();
}

bool Program::search() {
    entry_.editor().reset_position();
    link_.restart_failure_count();
    draw_search_screen();
    records_.searching(lines_.device_names().device(link_.port().com()));
    for (;;) {
        show_problems();
        commands_.answer_without_receiver();
        const SearchOutcome outcome =
            search_for_product(receiver_, keys_, problem_line_, record_problem_.c_str());
        if (outcome == SearchOutcome::exit) return true;
        const Identity identity = receiver_.picture.identity;
        if (outcome == SearchOutcome::answered && identity != Identity::unknown) {
            record_problem_.clear();
            return false;
        }
    }
}

// The order of the end, however it comes: the terminal given back, the records written, the
// control socket removed, the broker told "offline", the lines released.
void Program::finish() {
    terminal_stop();
    end_records();
    lines_.release_all();
}

int Program::run() {
    if (!open_control_socket()) return 1;
    terminal_set_release_handler([this] { lines_.release_all(); });
    if (options_.headless) return run_headless();
    // A transmission in progress is written also when a signal ends the program.
    terminal_set_end_handler([this](int signal_number) {
        end_records();
        return 128 + signal_number;
    });
    terminal_start();
    if (options_.title) {
        display_title();
        console_read_key();
    } else {
        // The title box hides the cursor for the whole run; without it the run hides it here.
        console_hide_cursor();
    }
    // Any key leaves the title; on every screen after it CTRL-L redraws.
    terminal_take_redraw_key();
    set_up_port_and_frame(port_, chosen_com());
    connect_broker();
    for (;;) {
        if (search()) break;
        OperatingLoop loop(receiver_, keys_, entry_, screen_, &records_, &commands_);
        if (loop.run() == KeyOutcome::exit) break;
        records_.link_lost();
    }
    restore_console_at_exit();
    finish();
    return 0;
}

// No title, no port dialog, no keys: the port the command line chose, or COM1.
int Program::run_headless() {
    signals_install();
    terminal_set_end_handler([this](int signal_number) {
        end_records();
        return is_stop_request(signal_number) ? 0 : 128 + signal_number;
    });
    const int com = chosen_com();
    port_.choose(com < 0 ? 0 : com);
    port_.initialize();
    records_.tell_troubles();
    connect_broker();
    for (;;) {
        search();
        OperatingLoop loop(receiver_, keys_, entry_, screen_, &records_, &commands_);
        loop.run();
        records_.link_lost();
    }
}

} // namespace telvyra
