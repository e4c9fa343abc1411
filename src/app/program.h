// The program as one object: it owns every piece of the running program's state and runs the
// title, the port dialog, the device search and the operating loop, on the screen or without it.
#pragma once
#include <memory>
#include <string>

#include "app/broker_service.h"
#include "app/command_executor.h"
#include "app/command_line.h"
#include "app/label_file.h"
#include "app/recording_observer.h"
#include "app/records.h"
#include "app/wait_pass_observer.h"
#include "control/control_hub.h"
#include "control/control_socket.h"
#include "events/transmission_history.h"
#include "events/troubles.h"
#include "host/append_file.h"
#include "host/clock.h"
#include "host/poll_wait.h"
#include "keyboard/frequency_entry.h"
#include "keyboard/key_buffer.h"
#include "keyboard/operator_actions.h"
#include "line/serial_device.h"
#include "link/link.h"
#include "children/child_processes.h"
#include "events/troubles.h"
#include "link/serial_port.h"
#include "receiver/memory_channels.h"
#include "receiver/receiver.h"
#include "screen/operating_screen.h"
#include "screen/problem_line.h"
#include "terminal/keyboard.h"
#include "terminal/terminal_waits.h"

namespace telvyra {

class Program {
  public:
    // Builds the operating screen's fields, so they are in place before the title is drawn, and
    // opens the files of the records the options ask for.
    explicit Program(const ProgramOptions& options = {});
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Runs until the operator leaves with CTRL-X (without a screen: until a signal ends it);
    // the exit status.
    int run();
    // --read-memories: no title and no screen; the channels into the file as CSV. The exit
    // status: 0 with all of them read, 1 when no receiver answered or the link failed.
    int read_memories();

  private:
    // The search screen, repeated identity queries until a known receiver answers: true when the
    // operator asked to leave instead.
    bool search();
    // The troubles of the records for the search screen's problem line; without a screen, those
    // and the port's on standard error.
    void show_problems();
    // Without a screen, SIGHUP: the files this run writes and reads are opened again by name.
    void reopen_files();
    // The lines the record files lost in the whole run, on standard error.
    void tell_losses();
    int run_headless();
    // The title, the port dialog, then the search and the operating loop by turns until CTRL-X.
    // A signal or the terminal's hang-up ends it early by a TerminalEnd.
    void operate_on_screen();
    // Gives the terminal back, writes the records' ends, removes the control socket, releases
    // the lines and tells the records' losses; returns the status given.
    int finish(int status);
    // The port the command line chose (a DEVICE named stands behind COM1), 0 to 3; -1: none.
    int chosen_com();
    // The control socket the command line asked for; false, with why on standard error, when
    // it cannot be had.
    bool open_control_socket();
    // Once the port is chosen, the broker the command line asked for.
    void connect_broker();
    // The clean end of what the run keeps and serves.
    void end_records();
    // The label file's first reading: 0 when read (or none is named), else the exit status,
    // its reason told on standard error.
    int read_labels_at_start();

    ProgramOptions options_;
    // The clock and the one poll loop, before every client that waits in it.
    HostClock clock_;
    HostCalendar calendar_;
    PollLoop loop_;
    Troubles troubles_; // of the outputs and inputs beside the line, for the trouble row
    std::unique_ptr<LabelFile> labels_;     // with --labels
    std::unique_ptr<ChildProcesses> children_; // with an action asked for
    Terminal terminal_;
    TerminalWaits terminal_waits_;
    TransmissionHistory history_; // before the records, which tell it
    MemoryChannels memory_;
    SerialDevices lines_;
    SerialPort port_;
    TerminalKeyboard keyboard_;
    KeyBuffer keys_;
    WaitPassObserver wait_pass_;
    Records records_;
    RecordingObserver recording_;
    Link link_;
    Receiver receiver_;
    OperatingScreen screen_;
    FrequencyEntry entry_;
    ProblemLine problem_line_;
    OperatorActions actions_;
    ControlHub control_hub_;
    CommandExecutor commands_;
    std::unique_ptr<ControlSocket> control_socket_;
    std::unique_ptr<BrokerService> broker_;
    std::string record_problem_;         // on the problem line until the receiver answers
    std::unique_ptr<AppendFile> errors_; // standard error, without a screen
    std::string port_problem_told_;
};

} // namespace telvyra
