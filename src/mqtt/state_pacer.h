// The pace of the retained state: at most 4 publications a second, a change in between held
// and published when its turn comes, so that the last state is always the one the broker keeps.
#pragma once
#include <optional>
#include <string>

namespace telvyra {

class StatePacer {
  public:
    static constexpr double INTERVAL_SECONDS = 0.25;

    // A new state at now; the payload to publish now, or nothing when it must wait (or is the
    // one published last).
    std::optional<std::string> offer(std::string payload, double now);
    // The held state once its turn has come.
    std::optional<std::string> take_due(double now);
    // Seconds until the held state is due; negative when none is held.
    double due_in(double now) const;
    // The latest state, for a new connection to start from; empty before the first.
    const std::string& latest() const { return latest_; }
    // A new connection published latest() at now.
    void published(double now);

  private:
    std::string latest_, published_;
    bool held_ = false;
    double last_at_ = -1e9;
};

} // namespace telvyra
