// The activity log: one CSV line (RFC 4180) for each transmission, under a heading line when the
// file holds nothing yet.
#pragma once
#include <memory>

#include "events/event_sink.h"
#include "host/line_output.h"

namespace telvyra {

class ActivityLog final : public EventSink {
  public:
    static constexpr const char* HEADING =
        "start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,ltr_goto,"
        "ltr_home,ltr_id,ltr_free,dtmf,scanning\r\n";

    explicit ActivityLog(std::unique_ptr<LineOutput> output) : output_(std::move(output)) {}
    void on_event(const Event& event) override;
    std::string take_problem() override;

  private:
    std::unique_ptr<LineOutput> output_;
};

// The log's line for one transmission, its CRLF included.
std::string activity_log_line(const Transmission& transmission);

} // namespace telvyra
