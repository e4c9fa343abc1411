// A real mosquitto broker for a test or a benchmark, on a free port of 127.0.0.1 with a
// configuration of its own: plain or TLS (a certificate authority and a server certificate made
// with openssl at the time), anonymous or with a password file (mosquitto_passwd). It keeps its
// sessions across a stop and a start, so a subscriber of QoS 1 misses nothing of an outage.
// The broker's own clients stand beside it: mosquitto_sub writing to a file, mosquitto_pub.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace telvyra::peers {

struct BrokerSetup {
    bool tls = false;
    // The server certificate's subject alternative name, as openssl writes it.
    std::string certificate_name = "IP:127.0.0.1";
    // With a user: only that user, with that password, may connect.
    std::string user, password;
};

class MosquittoBroker {
  public:
    MosquittoBroker(const std::string& directory, BrokerSetup setup = {});
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    uint16_t port() const { return port_; }
    // mqtt://[USER@]127.0.0.1:PORT or mqtts://..., without a prefix.
    std::string url() const;
    // With TLS: the test authority's certificate, for --mqtt-ca.
    const std::string& ca_file() const { return ca_file_; }
    // The options the broker's own clients need to reach it (host, port, TLS, login).
    std::vector<std::string> client_options() const;

    void stop();
    // Starts it again on the same port; whether it listens.
    bool start();

  private:
    bool make_certificates();

    std::string directory_, config_;
    BrokerSetup setup_;
    std::string ca_file_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// mosquitto_sub on topic (wildcards allowed), QoS 1, writing "RETAIN TOPIC PAYLOAD" lines to a
// file; with a client id its session outlives a broker's restart.
class MqttSubscriber {
  public:
    MqttSubscriber(const MosquittoBroker& broker, const std::string& directory,
                   const std::string& topic, const std::string& client_id = {});
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    // The lines received so far; a line still being written is left out.
    std::vector<std::string> lines() const;
    // Waits until a line contains text; whether one came before the deadline.
    bool wait_for(const std::string& text, double seconds = 10.0) const;
    // Lines that contain text.
    std::vector<std::string> matching(const std::string& text) const;

  private:
    std::string file_;
    pid_t pid_ = -1;
};

// mosquitto_pub of one message at QoS 1; whether the broker took it.
bool mqtt_publish(const MosquittoBroker& broker, const std::string& topic,
                  const std::string& payload, bool retain = false);
// mosquitto_pub -l: each line of the file a message of QoS 1, as fast as the broker takes them.
bool mqtt_publish_lines(const MosquittoBroker& broker, const std::string& topic,
                        const std::string& path);

} // namespace telvyra::peers
