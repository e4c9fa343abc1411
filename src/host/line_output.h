// Where a record goes, one line at a time: the seam between the sinks of the events and the
// files they write, so that the sinks can be tried against lines kept in memory.
#pragma once
#include <string>
#include <string_view>

namespace telvyra {

// How an output fares: the trouble that lasts, and the lines it cost.
struct OutputHealth {
    std::string reason;                   // of the trouble that lasts now; empty when all is well
    unsigned long long lines_lost = 0;    // to the present trouble, or to the latest one
    unsigned long long lost_in_all = 0;   // in the whole run
};

class LineOutput {
  public:
    virtual ~LineOutput() = default;
    // Appends line (its line end included), preceded by heading when the output holds nothing
    // yet; false when it could not be written now (then it is lost, unless it was begun, when
    // its rest goes out ahead of the next line). Never waits.
    virtual bool append(std::string_view line, std::string_view heading = {}) = 0;
    virtual OutputHealth health() const = 0;
    // The name its troubles are told under: the path, or "standard output".
    virtual const std::string& name() const = 0;
    // Between lines: tries again, when it is due, what a trouble keeps from working, so that a
    // trouble that has gone is seen to go.
    virtual void look() {}
    // Lets go of what it writes and opens it again by its name, as after a log rotation.
    virtual void reopen() {}
};

} // namespace telvyra
