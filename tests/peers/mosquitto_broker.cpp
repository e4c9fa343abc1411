// Starting mosquitto and its clients for a test: configuration, certificates, password file.
#include "mosquitto_broker.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "loopback.h"

namespace telvyra::peers {

namespace {

constexpr const char* MOSQUITTO = "/usr/sbin/mosquitto";
constexpr const char* MOSQUITTO_SUB = "/usr/bin/mosquitto_sub";
constexpr const char* MOSQUITTO_PUB = "/usr/bin/mosquitto_pub";
constexpr const char* MOSQUITTO_PASSWD = "/usr/bin/mosquitto_passwd";
constexpr const char* OPENSSL = "/usr/bin/openssl";
constexpr int START_TRIES = 5;

// Returns the child's pid without waiting, or -1 if fork fails. A program that cannot be executed
// still yields a valid pid and shows itself by exit status 127. Output is appended to its file,
// and standard error is discarded.
pid_t spawn(const std::vector<std::string>& command, const std::string& output = "/dev/null",
            const std::string& input = "/dev/null") {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null_fd = open("/dev/null", O_RDWR);
        const int in_fd = open(input.c_str(), O_RDONLY);
        const int out_fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // A file that cannot be opened is replaced by /dev/null, so the child never inherits the
        // test's own input or output.
        dup2(in_fd >= 0 ? in_fd : null_fd, STDIN_FILENO);
        dup2(out_fd >= 0 ? out_fd : null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
        // run and flush a second time.
        _exit(127);
    }
    return pid;
}

// Runs command to its end; whether it succeeded.
bool run(const std::vector<std::string>& command, const std::string& input = "/dev/null") {
    const pid_t pid = spawn(command, "/dev/null", input);
    int status = 0;
    // The pid check comes first because waitpid on -1 would wait for any child. Death by a signal
    // counts as failure, as does a nonzero status.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Asks politely first, then waits up to 150 times 20 ms, about 3 seconds, while exited() polls and
// reaps. A pid of zero or less is ignored, since kill would address whole process groups with it.
void end(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int wait = 0; wait < 150 && !exited(pid); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Signal 0 only tests whether the pid exists. A child that exited() reaped is gone, so only
    // one not yet reaped gets the SIGKILL and the blocking wait.
    if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

std::string own_user() {
    const passwd* entry = getpwuid(geteuid());
    return entry != nullptr ? entry->pw_name : "root";
}

} // namespace

// Any failure leaves pid_ at -1 and throws nothing, so callers have to ask started() before using
// the broker.
MosquittoBroker::MosquittoBroker(const std::string& directory, BrokerSetup setup)
    : directory_(directory), setup_(std::move(setup)) {
    if (setup_.tls && !make_certificates()) return;
    std::string password_file;
    if (!setup_.user.empty()) {
        password_file = directory_ + "/broker-passwords";
        if (!run({MOSQUITTO_PASSWD, "-b", "-c", password_file, setup_.user, setup_.password}))
            return;
    }
    // The port from free_loopback_port() can be taken before mosquitto binds it, so each attempt
    // picks a new port and writes a new configuration named after it.
    for (int attempt = 0; attempt < START_TRIES && pid_ <= 0; ++attempt) {
        port_ = free_loopback_port();
        config_ = directory_ + "/mosquitto-" + std::to_string(port_) + ".conf";
        std::ofstream config(config_);
        // As root the broker would become the user "mosquitto", who cannot read the test's files.
        config << "user " << own_user() << "\n"
               << "persistence true\npersistence_location " << directory_ << "/\n"
               << "log_dest file " << directory_ << "/mosquitto.log\n"
               // A subscriber that writes to a file may fall behind a flood: the broker keeps
               // all of it for the subscriber, not the 1,000 of its default.
               << "max_queued_messages 0\n"
               << "listener " << port_ << " 127.0.0.1\n";
        if (password_file.empty())
            config << "allow_anonymous true\n";
        else
            config << "allow_anonymous false\npassword_file " << password_file << "\n";
        if (setup_.tls)
            config << "cafile " << ca_file_ << "\ncertfile " << directory_
                   << "/server.crt\nkeyfile " << directory_ << "/server.key\n";
        // Flushes the file to disk before start() launches the broker that reads it.
        config.close();
        if (!start()) port_ = 0;
    }
}

MosquittoBroker::~MosquittoBroker() {
    stop();
}

// Makes a self-signed authority, then a server key with a signing request, and last the server
// certificate signed by that authority. The steps are chained with && because the signing needs
// the files of both earlier ones. Keys carry no passphrase, so nothing prompts.
bool MosquittoBroker::make_certificates() {
    const std::string d = directory_ + "/";
    ca_file_ = d + "ca.crt";
    // The temporary stream closes at the end of this statement, so the file is complete when
    // openssl reads it. The alternative name enters the certificate at signing, through -extfile,
    // not through the request.
    std::ofstream(d + "server.ext") << "subjectAltName=" << setup_.certificate_name << "\n";
    const std::vector<std::string> key = {"-newkey", "ec", "-pkeyopt",
                                          "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> ca = {OPENSSL, "req", "-x509"};
    ca.insert(ca.end(), key.begin(), key.end());
    ca.insert(ca.end(), {"-keyout", d + "ca.key", "-out", ca_file_, "-days", "2", "-subj",
                         "/CN=Telvyra test authority", "-addext",
                         "basicConstraints=critical,CA:TRUE", "-addext",
                         "keyUsage=critical,keyCertSign,cRLSign"});
    std::vector<std::string> request = {OPENSSL, "req"};
    request.insert(request.end(), key.begin(), key.end());
    request.insert(request.end(), {"-keyout", d + "server.key", "-out", d + "server.csr",
                                   "-subj", "/CN=telvyra test broker"});
    return run(ca) && run(request) &&
           run({OPENSSL, "x509", "-req", "-in", d + "server.csr", "-CA", ca_file_, "-CAkey",
                d + "ca.key", "-CAcreateserial", "-out", d + "server.crt", "-days", "2",
                "-extfile", d + "server.ext"});
}

// Does nothing if a broker is already held. Otherwise polls up to 200 times at 25 ms, about 5
// seconds, until the port accepts a connection; a broker that ends early stops the wait at once,
// and one that never listens is stopped.
bool MosquittoBroker::start() {
    if (pid_ > 0) return true;
    pid_ = spawn({MOSQUITTO, "-c", config_});
    if (pid_ < 0) return false;
    for (int wait = 0; wait < 200; ++wait) {
        if (exited(pid_)) {
            pid_ = -1;
            return false;
        }
        if (listening(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    stop();
    return false;
}

// Leaves port_ and config_ alone, which is what lets a later start() come back on the same port
// with the same stored sessions.
void MosquittoBroker::stop() {
    end(pid_);
    pid_ = -1;
}

std::string MosquittoBroker::url() const {
    return std::string(setup_.tls ? "mqtts://" : "mqtt://") +
           (setup_.user.empty() ? "" : setup_.user + "@") + "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> MosquittoBroker::client_options() const {
    std::vector<std::string> options = {"-h", "127.0.0.1", "-p", std::to_string(port_)};
    if (setup_.tls) options.insert(options.end(), {"--cafile", ca_file_});
    if (!setup_.user.empty())
        options.insert(options.end(), {"-u", setup_.user, "-P", setup_.password});
    return options;
}

MqttSubscriber::MqttSubscriber(const MosquittoBroker& broker, const std::string& directory,
                               const std::string& topic, const std::string& client_id) {
    static int count = 0;
    // The pid and the counter keep the names of several subscribers apart in one directory, which
    // matters because spawn() appends to an existing file.
    file_ = directory + "/subscriber-" + std::to_string(getpid()) + "-" +
            std::to_string(++count);
    std::vector<std::string> command = {MOSQUITTO_SUB};
    const std::vector<std::string> reach = broker.client_options();
    command.insert(command.end(), reach.begin(), reach.end());
    command.insert(command.end(), {"-t", topic, "-q", "1", "-F", "%r %t %p"});
    // -c asks the broker to keep the session, which it can only find again under a fixed client
    // id, hence the two go together.
    if (!client_id.empty()) command.insert(command.end(), {"-c", "-i", client_id});
    pid_ = spawn(command, file_);
    // mosquitto_sub says nothing once subscribed: give it a moment to be.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

MqttSubscriber::~MqttSubscriber() {
    end(pid_);
}

std::vector<std::string> MqttSubscriber::lines() const {
    std::ifstream in(file_);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by a newline is taken: "a\nb\nc" gives "a" and "b", and "c" appears in a
    // later call once its newline is written.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start))
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<std::string> MqttSubscriber::matching(const std::string& text) const {
    std::vector<std::string> found;
    for (const std::string& line : lines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

// Rereads the whole file every 20 ms, so a line that arrived before the call counts too. With zero
// seconds it returns false without looking.
bool MqttSubscriber::wait_for(const std::string& text, double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        if (!matching(text).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool mqtt_publish(const MosquittoBroker& broker, const std::string& topic,
                  const std::string& payload, bool retain) {
    std::vector<std::string> command = {MOSQUITTO_PUB};
    const std::vector<std::string> reach = broker.client_options();
    command.insert(command.end(), reach.begin(), reach.end());
    command.insert(command.end(), {"-t", topic, "-m", payload, "-q", "1"});
    if (retain) command.push_back("-r");
    return run(command);
}

bool mqtt_publish_lines(const MosquittoBroker& broker, const std::string& topic,
                        const std::string& path) {
    std::vector<std::string> command = {MOSQUITTO_PUB};
    const std::vector<std::string> reach = broker.client_options();
    command.insert(command.end(), reach.begin(), reach.end());
    // With -l the client reads its messages from standard input, which run() connects to the file
    // at path.
    command.insert(command.end(), {"-t", topic, "-q", "1", "-l"});
    return run(command, path);
}

} // namespace telvyra::peers
