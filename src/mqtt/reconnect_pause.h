// How long to wait before connecting to the broker again: 1 s after the first failure, doubled
// after each further one up to 60 s, and back to 1 s once a connection has held for a minute,
// so that a broker that drops every connection at once is not hammered.
#pragma once

namespace telvyra {

class ReconnectPause {
  public:
    static constexpr double FIRST_SECONDS = 1.0, LONGEST_SECONDS = 60.0;
    static constexpr double HELD_SECONDS = 60.0;

    // A connection attempt failed or a connection ended at now: the pause before the next.
    double after_failure(double now);
    void connected(double now) { connected_at_ = now; }
    // Whether the connection that ends at now held for a minute: the end of an outage.
    bool connection_held(double now) const {
        return connected_at_ >= 0.0 && now - connected_at_ >= HELD_SECONDS;
    }

  private:
    double next_ = FIRST_SECONDS;
    double connected_at_ = -1.0; // monotonic seconds; negative while not connected
};

} // namespace telvyra
