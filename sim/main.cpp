// telvyra-sim: a simulated Telvyra receiver on a pseudo-terminal.
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "line_loop.h"
#include "model/peer.h"
#include "pseudo_terminal.h"
#include "sim_options.h"
#include "tcp_listener.h"

namespace {

// Sets the simulator up from its options, hands everything to run_line_loop and cleans up when
// that returns. The pieces are joined in a LoopSetup that holds only pointers, so the terminal,
// watch, listener and peer must live in main until the loop ends. A stop signal travels through
// this flag: the handler stores the signal's number and the loop, which reads it through
// LoopSetup::stop, returns. The device name is printed only once the link and the TCP port are in
// place, so a program that waits for that line finds both ready.
volatile std::sig_atomic_t stop_signal = 0;

void on_stop_signal(int signal) {
    stop_signal = signal;
}

} // namespace

int main(int argc, char** argv) {
    using namespace telvyra::sim;
    SimOptions options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "telvyra-sim: %s\nTry 'telvyra-sim --help' for more information.\n",
                     error.c_str());
        return 2;
    }
    if (options.help) {
        print_help();
        return 0;
    }
    if (options.version) {
        std::printf("telvyra-sim (Telvyra Control Software) %s\n"
                    "Copyright (C) 2026 The Telvyra Control Software developers\n"
                    "License MIT: <https://opensource.org/licenses/MIT>.\n"
                    "This is free software: you are free to change and redistribute it.\n"
                    "There is NO WARRANTY, to the extent permitted by law.\n",
                    TELVYRA_VERSION);
        return 0;
    }

    std::FILE* trace = nullptr;
    if (options.trace) {
        // An empty path sends the trace to stderr, which is why the cleanup at the end checks for
        // stderr before it closes the file.
        trace = options.trace_path.empty() ? stderr : std::fopen(options.trace_path.c_str(), "w");
        if (trace == nullptr) {
            std::perror(options.trace_path.c_str());
            return 1;
        }
    }

    // The stop signals are held back except while the loop sleeps, so none is lost between
    // the loop's look at the flag and its sleep.
    sigset_t stop_signals, sleep_mask;
    sigemptyset(&stop_signals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stop_signals, signal);
    // The old mask is kept in sleep_mask: it is the one from before the block, so the stop signals
    // get through while the loop sleeps with it.
    sigprocmask(SIG_BLOCK, &stop_signals, &sleep_mask);
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // Writing to a connection or pipe whose reader has gone then fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A background process that reads its terminal would be stopped by this signal; when it is
    // ignored, the read fails instead.
    std::signal(SIGTTIN, SIG_IGN);

    PseudoTerminal terminal;
    if (!open_pseudo_terminal(terminal, error)) {
        std::fprintf(stderr, "telvyra-sim: %s\n", error.c_str());
        return 1;
    }
    if (!options.link_path.empty() && !make_link(options.link_path, terminal.slave_path, error)) {
        std::fprintf(stderr, "telvyra-sim: %s\n", error.c_str());
        return 1;
    }
    TcpListener listener;
    if (options.listen && !listener.start(options.listen_host, options.listen_port, error)) {
        std::fprintf(stderr, "telvyra-sim: %s\n", error.c_str());
        // This return skips the cleanup at the end of main, so the link made just above has to go
        // here.
        if (!options.link_path.empty()) remove_link(options.link_path, terminal.slave_path);
        return 1;
    }
    if (trace != nullptr) {
        std::fprintf(trace, "# telvyra-sim on %s, scenario %s, seed %llu\n",
                     terminal.slave_path.c_str(), scenario_name(options.model.scenario),
                     static_cast<unsigned long long>(options.model.seed));
        std::fflush(trace);
    }
    std::printf("%s\n", terminal.slave_path.c_str());
    if (options.listen) std::printf("%s\n", listener.device_name().c_str());
    // Into a pipe, stdout is buffered in full; without the flush a program that started the
    // simulator would not see the name while the loop runs.
    std::fflush(stdout);

    SlaveWatch watch;
    bool watching = watch.start(terminal);
    Peer peer(options.model, options.line, options.faults);
    LoopSetup setup;
    setup.terminal = &terminal;
    // A watch that fails to start is not fatal: the null pointer tells the loop to do without it.
    setup.watch = watching ? &watch : nullptr;
    setup.listener = options.listen ? &listener : nullptr;
    setup.peer = &peer;
    setup.trace = trace;
    // Someone at a terminal controls it from there; a program that starts it (and reads its
    // output) does so only when it says so.
    bool at_terminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    // The option wins over the terminal check, so with it standard input is read as a stream even
    // when someone sits at a terminal.
    setup.control = options.control ? ControlInput::stream
                    : at_terminal   ? ControlInput::terminal
                                    : ControlInput::none;
    setup.stop = &stop_signal;
    setup.sleep_mask = &sleep_mask;
    run_line_loop(setup);

    if (!options.link_path.empty()) remove_link(options.link_path, terminal.slave_path);
    if (trace != nullptr && trace != stderr) std::fclose(trace);
    close(terminal.slave);
    close(terminal.master);
    return 0;
}
