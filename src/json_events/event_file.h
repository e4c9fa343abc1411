// The --events file: every object of the event stream, one a line, kept as the other record
// files are (a FIFO or /dev/fd/N as well; a trouble loses lines, never time).
#pragma once
#include <memory>
#include <string>

#include "host/line_output.h"
#include "json_events/event_stream.h"

namespace telvyra {

class EventFile final : public EventListener {
  public:
    explicit EventFile(std::unique_ptr<LineOutput> output) : output_(std::move(output)) {}
    void on_event_line(const EventLine& line) override { output_->append(line.line); }
    // "Events: " and the file's trouble, once for each new one; empty when all is well.
    std::string take_problem();

  private:
    std::unique_ptr<LineOutput> output_;
};

} // namespace telvyra
