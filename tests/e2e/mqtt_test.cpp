// The receiver through a real mosquitto broker: the state and a transmission on their topics, a
// request on set tuning the simulated receiver and its answer on result, a retained request left
// alone, the will when the program is killed, the events of a broker's outage delivered after it,
// TLS with a test authority and a certificate for another name, and the password file's rules.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "mosquitto_broker.h"
#include "ser2net.h"

using namespace telvyra::e2e;
using telvyra::peers::BrokerSetup;
using telvyra::peers::MosquittoBroker;
using telvyra::peers::mqtt_publish;
using telvyra::peers::MqttSubscriber;

namespace {

// The prefix goes into the broker URL after a slash and in front of the topics that topic()
// builds. The expected lines below spell it out as site/roof, so a change here has to be made in
// those strings too.
constexpr const char* PREFIX = "site/roof";

// A broker with TLS whose certificate is for name (as openssl writes a subject alternative name).
BrokerSetup tls_broker(const char* name) {
    BrokerSetup setup;
    setup.tls = true;
    setup.certificate_name = name;
    return setup;
}

// Gives a broker that knows one user. Neither name nor password is handed to the program by
// run_program(); a test that wants a login passes the password file itself.
BrokerSetup login_broker(const char* user, const char* password) {
    BrokerSetup setup;
    setup.user = user;
    setup.password = password;
    return setup;
}

// Holds the broker, the simulated receiver and the program for one test. A test starts the broker
// and the simulator first, because run_program() reads the URL of the one and the device of the
// other. Subscribers belong to the test itself, and where the moment they join matters, the test
// places subscribe() before or after run_program().
class Mqtt : public ::testing::Test {
  protected:
    // An ASSERT in a helper leaves only the helper, not the test that called it. Callers therefore
    // wrap this and start_sim() in ASSERT_NO_FATAL_FAILURE, or they would go on to use a broker or
    // simulator that did not start.
    void start_broker(BrokerSetup setup = {}) {
        broker_ = std::make_unique<MosquittoBroker>(dir_.path(), setup);
        ASSERT_TRUE(broker_->started()) << file_text(dir_.file("mosquitto.log"));
    }
    void start_sim() {
        sim_ = std::make_unique<Simulator>(
            std::vector<std::string>{"--scenario", "quiet", "--seed", "24"});
        ASSERT_TRUE(sim_->started());
    }
    // The program without a screen, on the simulated receiver, with the broker's URL and the
    // prefix of these tests.
    void run_program(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {"--headless", "--mqtt",
                                              broker_->url() + "/" + PREFIX};
        // The options go between the broker URL and the device, which stays the last argument.
        // With --mqtt-read-only the order is --headless, --mqtt, URL, --mqtt-read-only, device.
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(sim_->device());
        // The new program is started before the assignment destroys the old one. A test that runs
        // the program twice therefore waits for the first to exit, so that two do not share one
        // receiver.
        program_ = std::make_unique<Headless>(arguments);
    }
    std::unique_ptr<MqttSubscriber> subscribe(const std::string& topic,
                                              const std::string& client_id = {}) {
        return std::make_unique<MqttSubscriber>(*broker_, dir_.path(), topic, client_id);
    }
    // Waits, reading the program's output meanwhile, for a line of the subscriber.
    bool wait_for(const MqttSubscriber& sub, const std::string& text, double seconds = 10.0) {
        // Needs program_, so it serves only while the fixture's own program is in use. Tests that
        // drive a local Program wait through that object, and after the program has ended the
        // subscriber's own wait_for() is used.
        return program_->wait_until([&] { return !sub.matching(text).empty(); }, seconds);
    }
    std::string topic(const std::string& name) const { return std::string(PREFIX) + "/" + name; }
    std::string lines(const MqttSubscriber& sub) const {
        std::string all;
        for (const std::string& line : sub.lines()) all += line + "\n";
        return all;
    }

    // Declared first and so destroyed last: members go in reverse order, the program before the
    // simulator and the broker, and the directory they write to after all of them.
    const ScratchDirectory dir_;
    std::unique_ptr<MosquittoBroker> broker_;
    std::unique_ptr<Simulator> sim_;
    std::unique_ptr<Headless> program_;
};

TEST_F(Mqtt, TheStateAndATransmissionArriveOnTheirTopics) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    // Subscribed before the program starts, so its messages come as live ones, with 0 in front of
    // the topic. A subscriber that joins later gets the kept copies with 1 in front.
    const auto sub = subscribe(std::string(PREFIX) + "/#");
    run_program();
    EXPECT_TRUE(wait_for(*sub, "site/roof/status online")) << lines(*sub);
    EXPECT_TRUE(wait_for(*sub, "site/roof/event/receiver_found {\"v\":1,\"event\":\"receiver_found\""))
        << lines(*sub);
    EXPECT_TRUE(wait_for(*sub, "site/roof/state {\"v\":1,\"event\":\"state\"")) << lines(*sub);
    EXPECT_TRUE(wait_for(*sub, "\"frequency_hz\":146520000,\"mode\":\"NFM\"")) << lines(*sub);
    // The status and the state are retained: a dashboard that subscribes later has them at once.
    const auto later = subscribe(std::string(PREFIX) + "/#");
    EXPECT_TRUE(wait_for(*later, "1 site/roof/status online")) << lines(*later);
    EXPECT_TRUE(wait_for(*later, "1 site/roof/state {\"v\":1,\"event\":\"state\"")) << lines(*later);

    // The level is set before the squelch opens, so that the transmission has it from its
    // beginning. Signal 62 stands for minus 62 dBm, which is the reading expected in the state and
    // as peak_dbm at the end.
    ASSERT_TRUE(sim_->command("signal 62"));
    ASSERT_TRUE(sim_->command("squelch open"));
    EXPECT_TRUE(wait_for(*sub, "0 site/roof/event/transmission_start {")) << lines(*sub);
    EXPECT_TRUE(wait_for(*sub, "\"squelch_open\":true,\"signal_dbm\":-62")) << lines(*sub);
    ASSERT_TRUE(sim_->command("squelch closed"));
    EXPECT_TRUE(wait_for(*sub, "0 site/roof/event/transmission_end {")) << lines(*sub);
    const std::vector<std::string> ended = sub->matching("event/transmission_end");
    // Asserted, not merely expected, because ended[0] is read next: with no end message that would
    // reach past an empty vector. Two would mean that one transmission was reported twice.
    ASSERT_EQ(ended.size(), 1u) << lines(*sub);
    EXPECT_NE(ended[0].find("\"frequency_hz\":146520000,\"mode\":\"NFM\""), std::string::npos)
        << ended[0];
    EXPECT_NE(ended[0].find("\"peak_dbm\":-62"), std::string::npos) << ended[0];

    // A clean end says offline, once the broker has taken it.
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->wait_exit(), 0) << program_->errors();
    // The flag is 0 although the status is retained: a broker sets it only on the copy it hands to
    // a new subscription, and this one already stood.
    EXPECT_TRUE(sub->wait_for("0 site/roof/status offline")) << lines(*sub);
    // The offline line alone does not prove a clean end, since the will leaves the same text on
    // the same topic. The broker's log tells the two apart.
    EXPECT_EQ(file_text(dir_.file("mosquitto.log")).find("disconnected due to"), std::string::npos)
        << "not a clean disconnection: " << file_text(dir_.file("mosquitto.log"));
    EXPECT_EQ(program_->errors(), "");
}

TEST_F(Mqtt, OnTheScreenARequestIsCarriedOutAndCtrlXSaysOffline) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    const auto sub = subscribe(std::string(PREFIX) + "/#");
    ProgramSetup setup;
    setup.arguments = {"--mqtt", broker_->url() + "/" + PREFIX};
    // This Program has a screen and is local to the test, so program_ stays empty and the
    // fixture's wait_for() cannot be used. Waiting goes through p, which also keeps its screen
    // read.
    Program p(sim_->device(), setup);
    ASSERT_TRUE(reach_operating_screen(p)) << p.screen();
    // The request is published only once a state has arrived. By then the program is connected and
    // has read the receiver, so a mode change has something to act on.
    EXPECT_TRUE(p.wait_until([&] { return !sub->matching("site/roof/state {").empty(); }))
        << lines(*sub);
    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"), R"({"id": 1, "cmd": "mode", "mode": "AM"})"));
    EXPECT_TRUE(p.wait_until([&] { return !sub->matching(R"({"id":1,"ok":true})").empty(); }))
        << lines(*sub);
    EXPECT_TRUE(wait_for_status(p, *sim_, "frequency: 146\\.520000 MHz AM\n")) << sim_->last_status();
    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_TRUE(sub->wait_for("0 site/roof/status offline")) << lines(*sub);
}

TEST_F(Mqtt, ARequestOnSetTunesTheReceiverAndItsAnswerArrivesOnResult) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    const auto results = subscribe(topic("result"));
    run_program();
    // Subscribing after the start loses nothing here, as the last state is retained and arrives at
    // once. Its frequency of 146.52 MHz is the starting point that the tune to 145.5 MHz must
    // change.
    const auto state = subscribe(topic("state"));
    EXPECT_TRUE(wait_for(*state, "\"frequency_hz\":146520000")) << lines(*state);

    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"),
                             R"({"id": 7, "cmd": "tune", "frequency_hz": 145500000})"));
    EXPECT_TRUE(wait_for(*results, R"(site/roof/result {"id":7,"ok":true})")) << lines(*results);
    // The answer on result is not taken as proof: the simulator is asked as well, until it reports
    // the new frequency itself. Only then is the published state checked, so the three views must
    // agree.
    EXPECT_TRUE(program_->wait_until([&] {
        return sim_->status().find("frequency: 145.500000 MHz NFM\n") != std::string::npos;
    })) << sim_->last_status();
    EXPECT_TRUE(wait_for(*state, "\"frequency_hz\":145500000")) << lines(*state);

    // What the control socket refuses is refused here too, and changes nothing.
    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"), "not json"));
    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"),
                             R"({"id": "far", "cmd": "tune", "frequency_hz": 9999000000})"));
    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"), R"({"id": 9, "cmd": "volume", "value": 50})"));
    // The pad of 70000 characters makes the request too long while it remains well-formed JSON, so
    // it is the length that is refused. The check below looks for the message about the limit and
    // not for an id.
    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"),
                             R"({"id": "huge", "cmd": "get", "pad": ")" + std::string(70000, 'x') +
                                 "\"}"));
    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"), R"({"id": 10, "cmd": "reboot"})"));
    // Text that is not JSON has no id to give back, so its answer carries null. The five answers
    // may arrive in any order, because each wait searches all lines received so far.
    EXPECT_TRUE(wait_for(*results, R"({"id":null,"ok":false,"error":"bad_request")"))
        << lines(*results);
    EXPECT_TRUE(wait_for(*results, R"({"id":"far","ok":false,"error":"invalid_frequency")"))
        << lines(*results);
    EXPECT_TRUE(wait_for(*results, R"({"id":9,"ok":false,"error":"not_now")")) << lines(*results);
    EXPECT_TRUE(wait_for(*results, R"("error":"bad_request","message":"a request line is at most)"))
        << lines(*results);
    EXPECT_TRUE(wait_for(*results, R"({"id":10,"ok":false,"error":"unknown_command")"))
        << lines(*results);
    // Looked at only after the last refusal has been waited for. The receiver must still be on
    // 145.5 MHz, where the accepted request left it, and not on the 9999 MHz that was asked for.
    EXPECT_NE(sim_->status().find("frequency: 145.500000 MHz NFM\n"), std::string::npos)
        << sim_->last_status();
}

TEST_F(Mqtt, AFloodOfRequestsIsEachAnsweredAndTheReceiverIsOperatedOn) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    const auto results = subscribe(topic("result"));
    run_program();
    const auto state = subscribe(topic("state"));
    EXPECT_TRUE(wait_for(*state, "\"frequency_hz\":146520000")) << lines(*state);
    constexpr int FLOOD = 5000;
    const std::string flood = dir_.file("flood");
    {
        // The inner block closes the file before it is published, so its buffered end is on disk.
        // Each line becomes one request, with ids from 0 to 4999.
        std::ofstream out(flood);
        for (int i = 0; i < FLOOD; ++i) out << R"({"id":)" << i << R"(,"cmd":"get"})" << "\n";
    }
    ASSERT_TRUE(mqtt_publish_lines(*broker_, topic("set"), flood));
    // Counts answers of both kinds, as a refusal is an answer too. Thirty seconds instead of the
    // usual ten leave time for all 5000 to make the round trip.
    EXPECT_TRUE(program_->wait_until([&] { return results->lines().size() >= FLOOD; }, 30.0))
        << results->lines().size() << " answers";
    // What the hub could not hold was answered busy at once; the rest carried out.
    const std::size_t busy = results->matching(R"("error":"busy")").size();
    const std::size_t ok = results->matching(R"("ok":true)").size();
    // The two kinds must add up to the whole flood, for instance 1200 busy and 3800 ok. A lost
    // answer, a doubled one or one with another error would upset the sum.
    EXPECT_EQ(busy + ok, static_cast<std::size_t>(FLOOD));
    // The sum would also hold if all 5000 had been turned away as busy, so at least one must have
    // been carried out.
    EXPECT_GT(ok, 0u);
    // And the receiver is operated on: a request after the flood is carried out.
    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"),
                             R"({"id": "after", "cmd": "tune", "frequency_hz": 145500000})"));
    EXPECT_TRUE(wait_for(*results, R"({"id":"after","ok":true})")) << results->lines().size();
    EXPECT_TRUE(program_->wait_until([&] {
        return sim_->status().find("frequency: 145.500000 MHz NFM\n") != std::string::npos;
    })) << sim_->last_status();
}

TEST_F(Mqtt, ARetainedRequestIsAnsweredAndNeverCarriedOut) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    // Published with the retain flag and before the program runs, so the broker delivers it as
    // soon as the program subscribes to set. A tune left there would otherwise be repeated at each
    // start.
    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"),
                             R"({"id": "kept", "cmd": "tune", "frequency_hz": 145500000})", true));
    const auto results = subscribe(topic("result"));
    run_program();
    EXPECT_TRUE(wait_for(*results,
                         R"({"id":"kept","ok":false,"error":"bad_request","message":"a retained)"))
        << lines(*results);
    const auto state = subscribe(topic("state"));
    EXPECT_TRUE(wait_for(*state, "\"frequency_hz\":146520000")) << lines(*state);
    // The condition is never true, so this simply lets a second pass while the program's output is
    // still read. It gives a wrongly accepted tune time to reach the receiver before the checks
    // that nothing changed.
    program_->wait_until([] { return false; }, 1.0);
    EXPECT_NE(sim_->status().find("frequency: 146.520000 MHz NFM\n"), std::string::npos)
        << sim_->last_status();
    EXPECT_TRUE(state->matching("\"frequency_hz\":145500000").empty()) << lines(*state);
}

TEST_F(Mqtt, ReadOnlyTakesNoRequests) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    const auto sub = subscribe(std::string(PREFIX) + "/#");
    run_program({"--mqtt-read-only"});
    // The state shows that the program has reached the broker. A request sent earlier could go
    // unanswered merely because nobody was connected yet, and the test would prove nothing.
    EXPECT_TRUE(wait_for(*sub, "site/roof/state")) << lines(*sub);
    ASSERT_TRUE(mqtt_publish(*broker_, topic("set"),
                             R"({"id": 1, "cmd": "tune", "frequency_hz": 145500000})"));
    program_->wait_until([] { return false; }, 1.5);
    // The subscription covers the whole prefix and so sees the request on set as well. Only the
    // result topic is checked, which must stay empty: no refusal is sent either.
    EXPECT_TRUE(sub->matching("site/roof/result").empty()) << lines(*sub);
    EXPECT_NE(sim_->status().find("frequency: 146.520000 MHz NFM\n"), std::string::npos)
        << sim_->last_status();
}

TEST_F(Mqtt, AHostNameIsLookedUpAndConnectedTo) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    const auto status = subscribe(topic("status"));
    // Built by hand because run_program() uses the broker's own URL. Here the host is localhost, a
    // name that has to be resolved before the connection can be made.
    program_ = std::make_unique<Headless>(std::vector<std::string>{
        "--headless", "--mqtt", "mqtt://localhost:" + std::to_string(broker_->port()) + "/" + PREFIX,
        sim_->device()});
    EXPECT_TRUE(wait_for(*status, "site/roof/status online")) << lines(*status)
                                                             << program_->errors();
}

TEST_F(Mqtt, TheWillSaysOfflineWhenTheProgramIsKilled) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    const auto status = subscribe(topic("status"));
    run_program();
    EXPECT_TRUE(wait_for(*status, "site/roof/status online")) << lines(*status);
    // SIGKILL cannot be caught, so the program has no chance to publish anything itself. The
    // offline that follows can come only from the broker, which holds the will. The exit is
    // reported as minus the signal number, here -9.
    program_->signal(SIGKILL);
    EXPECT_EQ(program_->wait_exit(), -SIGKILL);
    EXPECT_TRUE(status->wait_for("site/roof/status offline")) << lines(*status);
    // Retained: a dashboard that looks later sees it too.
    const auto later = subscribe(topic("status"));
    EXPECT_TRUE(later->wait_for("1 site/roof/status offline")) << lines(*later);
}

TEST_F(Mqtt, EventsMadeWhileTheBrokerWasStoppedArriveAfterItStartsAgain) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    // A session of its own at the broker, so that it misses nothing of the outage either.
    const auto events = subscribe(topic("event/#"), "outage-watcher");
    run_program();
    EXPECT_TRUE(wait_for(*events, "event/receiver_found")) << lines(*events);

    broker_->stop();
    // The outage must be noticed before the transmission begins, so that its events are made with
    // the connection known to be lost and have to be kept.
    EXPECT_TRUE(program_->wait_until([&] {
        return program_->errors().find("telvyra: MQTT: ") != std::string::npos;
    })) << program_->errors();
    ASSERT_TRUE(sim_->command("signal 55"));
    ASSERT_TRUE(sim_->command("squelch open"));
    // Waits until the program has reported the signal before the squelch closes again. Closing at
    // once could let the whole transmission pass between two readings, and there would be no event
    // to deliver.
    ASSERT_TRUE(program_->wait_until([&] {
        return program_->output().find("signal minus 55 dBm") != std::string::npos;
    })) << program_->output();
    ASSERT_TRUE(sim_->command("squelch closed"));
    ASSERT_TRUE(program_->wait_until(
        [&] { return program_->output().find("closed after") != std::string::npos; }))
        << program_->output();
    // Still operated while the broker is away: a second outage reason is not told again.
    program_->wait_until([] { return false; }, 2.0);

    ASSERT_TRUE(broker_->start());
    // Twice the usual wait, since both the program and the subscriber must first find the broker
    // again. The end is then looked for separately and must be there once, not sent again after
    // the reconnection.
    EXPECT_TRUE(wait_for(*events, "event/transmission_start", 20.0)) << lines(*events);
    EXPECT_TRUE(wait_for(*events, "event/transmission_end", 10.0)) << lines(*events);
    EXPECT_EQ(events->matching("event/transmission_end").size(), 1u) << lines(*events);
    const std::string errors = program_->errors();
    // The first and the last occurrence are at the same place only if the text occurs once. That
    // it occurs at all was seen when the broker stopped.
    EXPECT_EQ(errors.find("telvyra: MQTT: "), errors.rfind("telvyra: MQTT: "))
        << "told more than once: " << errors;
}

TEST_F(Mqtt, ABrokerThatAnswersNothingIsToldAndTheReceiverIsOperatedOn) {
    // A port that takes connections (the kernel completes them) and never says a word.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = telvyra::peers::loopback_address(0);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    // Port 0 let the kernel choose a free port, so the real number is known only after bind and is
    // read back here for the URL below.
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_NO_FATAL_FAILURE(start_sim());
    Headless program({"--headless", "--mqtt",
                      "mqtt://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x",
                      sim_->device()});
    EXPECT_TRUE(program.wait_until([&] {
        return program.output().find("receiver found") != std::string::npos;
    })) << program.output();
    // The wait is longer than the usual ten seconds because the program must first give up on an
    // answer by its own timing. The receiver has been found by then, so the silent broker does not
    // hold it up.
    EXPECT_TRUE(program.wait_until(
        [&] {
            return program.errors().find("telvyra: MQTT: the broker does not answer\n") !=
                   std::string::npos;
        },
        15.0))
        << program.errors();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_exit(), 0);
    close(silent);
}

TEST_F(Mqtt, TlsWithTheTestAuthorityConnects) {
    // The certificate has to name the host as the program reaches it, here an address and not a
    // DNS name.
    ASSERT_NO_FATAL_FAILURE(start_broker(tls_broker("IP:127.0.0.1")));
    ASSERT_NO_FATAL_FAILURE(start_sim());
    const auto status = subscribe(topic("status"));
    run_program({"--mqtt-ca", broker_->ca_file()});
    EXPECT_TRUE(wait_for(*status, "site/roof/status online")) << lines(*status)
                                                             << program_->errors();
    EXPECT_EQ(program_->errors(), "");
}

TEST_F(Mqtt, TlsRefusesACertificateForAnotherName) {
    // The authority is still the one given with --mqtt-ca, so only the name is wrong. The word
    // mismatch is checked below to show that this, and not an unknown authority, was the reason
    // for refusing.
    ASSERT_NO_FATAL_FAILURE(start_broker(tls_broker("DNS:elsewhere.invalid")));
    ASSERT_NO_FATAL_FAILURE(start_sim());
    const auto status = subscribe(topic("status"));
    run_program({"--mqtt-ca", broker_->ca_file()});
    EXPECT_TRUE(program_->wait_until([&] {
        return program_->errors().find("telvyra: MQTT: certificate refused: ") != std::string::npos;
    })) << program_->errors();
    EXPECT_NE(program_->errors().find("mismatch"), std::string::npos) << program_->errors();
    // And the receiver is operated all the same.
    EXPECT_TRUE(program_->wait_until([&] {
        return program_->output().find("receiver found") != std::string::npos;
    })) << program_->output();
    EXPECT_TRUE(status->matching("online").empty()) << lines(*status);
}

TEST_F(Mqtt, DiscoveryAnnouncesTheReceiverToHomeAssistantAndForgetRemovesIt) {
    ASSERT_NO_FATAL_FAILURE(start_broker());
    ASSERT_NO_FATAL_FAILURE(start_sim());
    // The client id becomes part of the discovery topics, as in
    // homeassistant/select/roof-vhf/mode/config. The later --mqtt-forget run must give the same id
    // to find the same entries.
    run_program({"--mqtt-discovery", "--mqtt-client-id", "roof-vhf"});
    const auto state = subscribe(topic("state"));
    EXPECT_TRUE(wait_for(*state, "site/roof/state")) << lines(*state);
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->wait_exit(), 0);

    // Retained, for a Home Assistant that starts later.
    const auto configs = subscribe("homeassistant/#");
    EXPECT_TRUE(configs->wait_for("1 homeassistant/switch/roof-vhf/tape/config {")) << lines(*configs);
    const std::vector<std::string> mode = configs->matching("homeassistant/select/roof-vhf/mode/config");
    ASSERT_EQ(mode.size(), 1u) << lines(*configs);
    // The command template is JSON inside a JSON string, hence the escaped quotes. Home Assistant
    // puts the chosen mode in place of value, which yields a request of the same form as the
    // others sent to set.
    for (const char* part : {R"("state_topic":"site/roof/state")",
                             R"("command_topic":"site/roof/set")",
                             R"("availability_topic":"site/roof/status")",
                             R"("options":["NFM","WFM","AM"])",
                             R"("command_template":"{\"id\":\"home-assistant\",\"cmd\":\"mode\",\"mode\":\"{{ value }}\"}")"})
        EXPECT_NE(mode[0].find(part), std::string::npos) << part << " in " << mode[0];
    const std::size_t entities = configs->lines().size();
    EXPECT_GE(entities, 14u) << lines(*configs);

    // This run ends by itself, without a signal, so its exit code is waited for directly. Only
    // then is a fresh subscription made to see what the broker still keeps.
    Headless forget({"--mqtt", broker_->url() + "/" + PREFIX, "--mqtt-client-id", "roof-vhf",
                     "--mqtt-forget", sim_->device()});
    EXPECT_EQ(forget.wait_exit(), 0) << forget.errors();
    const auto after = subscribe("homeassistant/#");
    // No such line is expected: the wait gives the broker a second to hand over whatever it still
    // retains. Checked at once, the list would be empty in any case.
    after->wait_for("never", 1.0);
    EXPECT_TRUE(after->lines().empty()) << lines(*after);
    // The receiver's own status is not touched by the tidying up.
    const auto status = subscribe(topic("status"));
    EXPECT_TRUE(status->wait_for("1 site/roof/status offline")) << lines(*status);
}

TEST_F(Mqtt, APasswordFileOthersMayReadIsRefusedAndAPrivateOneLogsIn) {
    ASSERT_NO_FATAL_FAILURE(start_broker(login_broker("roof", "s3cret word")));
    ASSERT_NO_FATAL_FAILURE(start_sim());
    const std::string password_file = dir_.file("password");
    std::ofstream(password_file) << "s3cret word\n";
    // The mode is set outright because that of a new file depends on the umask. With 0644 the
    // group and others may read it, and the program must end with code 1 and this one message
    // instead of logging in.
    chmod(password_file.c_str(), 0644);
    run_program({"--mqtt-password-file", password_file});
    EXPECT_EQ(program_->wait_exit(), 1);
    EXPECT_EQ(program_->errors(), "telvyra: MQTT: " + password_file + ": others may read it (chmod 600 " +
                                      password_file + ")\n");

    chmod(password_file.c_str(), 0600);
    const auto status = subscribe(topic("status"));
    run_program({"--mqtt-password-file", password_file});
    // The file ends in a newline that is not part of the broker's password, so this login also
    // shows that the line end is dropped and the space inside is kept.
    EXPECT_TRUE(wait_for(*status, "site/roof/status online")) << lines(*status)
                                                             << program_->errors();

    // A wrong password: refused, said once, the program goes on.
    std::ofstream(password_file) << "wrong\n";
    const auto other = subscribe(topic("status"));
    // The running program logged in with the right password, so it is ended before a new one reads
    // the changed file. Writing to an existing file keeps its mode of 0600, so this time it is the
    // broker that refuses and not the check of the file.
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->wait_exit(), 0);
    run_program({"--mqtt-password-file", password_file});
    EXPECT_TRUE(program_->wait_until([&] {
        return program_->errors().find("telvyra: MQTT: the broker refused: ") != std::string::npos;
    })) << program_->errors();
    // A refused login does not end the program, unlike the readable file above: the receiver must
    // still be found.
    EXPECT_TRUE(program_->wait_until([&] {
        return program_->output().find("receiver found") != std::string::npos;
    })) << program_->output();
}

} // namespace
