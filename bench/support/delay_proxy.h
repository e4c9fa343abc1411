// A TCP proxy on loopback that holds every chunk for half the added round trip in each
// direction, as a longer network would, and can time-stamp the bytes it hands on.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace bench {

class DelayProxy {
  public:
    // Each chunk the program sends, with the time it was handed on (CLOCK_MONOTONIC).
    using Observer =
        std::function<void(double time, const uint8_t* bytes, size_t count, bool from_program)>;

    // Listens on a free port of 127.0.0.1 and forwards each client to upstream_port.
    DelayProxy(uint16_t upstream_port, double round_trip_seconds, Observer observer = nullptr);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    uint16_t port() const { return port_; }

  private:
    void run();

    uint16_t upstream_port_;
    double one_way_;
    Observer observer_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace bench
