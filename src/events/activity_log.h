// The activity log: one CSV line (RFC 4180) for each transmission, under a heading line when the
// file holds nothing yet.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "events/event_sink.h"
#include "host/line_output.h"

namespace telvyra {

class ActivityLog final : public EventSink {
  public:
    static constexpr const char* HEADING =
        "start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,ltr_goto,"
        "ltr_home,ltr_id,ltr_free,dtmf,scanning\r\n";
    // With labels: the label after the other columns.
    static constexpr const char* LABELLED_HEADING =
        "start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,ltr_goto,"
        "ltr_home,ltr_id,ltr_free,dtmf,scanning,label\r\n";

    explicit ActivityLog(std::unique_ptr<LineOutput> output, bool label_column = false)
        : output_(std::move(output)), label_column_(label_column) {}
    void on_event(const Event& event) override;
    LineOutput* output() override { return output_.get(); }
    TroubleSource trouble_source() const override { return TroubleSource::log; }

  private:
    std::unique_ptr<LineOutput> output_;
    bool label_column_;
};

// The log's line for one transmission, its CRLF included.
std::string activity_log_line(const Transmission& transmission, bool label_column = false);
// Whether a log that already holds this first line (without its line end) has the label
// column; none: a line that is neither heading, or none at all.
std::optional<bool> log_label_column(const std::string& first_line);

} // namespace telvyra
