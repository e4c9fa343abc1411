// The troubles of the program's outputs and inputs beside the line (record files, the label file,
// commands, the event stream, the control socket, the broker) while they last: the operating
// screen shows the newest on its trouble row, a run without a screen tells each on standard error.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace telvyra {

enum class TroubleSource { log, trace, announce, labels, command, events, control, mqtt };
constexpr int TROUBLE_SOURCES = 8;

class Troubles {
  public:
    // text: the whole line as shown, its prefix included ("Log: FILE: REASON, 3 lines lost").
    void set(TroubleSource source, std::string text);
    void clear(TroubleSource source);
    // The newest trouble that still lasts; empty when there is none.
    const std::string& newest() const;
    const std::string& of(TroubleSource source) const;
    // Changes whenever what newest() gives may have changed.
    uint32_t generation() const { return generation_; }

  private:
    std::array<std::string, TROUBLE_SOURCES> texts_;
    std::array<uint64_t, TROUBLE_SOURCES> set_at_{}; // the order they came in; 0: none
    uint64_t sequence_ = 0;
    uint32_t generation_ = 0;
};

} // namespace telvyra
