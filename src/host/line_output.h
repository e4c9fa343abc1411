// Where a record goes, one line at a time: the seam between the sinks of the events and the
// files they write, so that the sinks can be tried against lines kept in memory.
#pragma once
#include <string>
#include <string_view>

namespace telvyra {

class LineOutput {
  public:
    virtual ~LineOutput() = default;
    // Appends line (its line end included), preceded by heading when the output holds nothing
    // yet; false when it could not be written now (then it is lost, unless it was begun, when
    // its rest goes out ahead of the next line). Never waits.
    virtual bool append(std::string_view line, std::string_view heading = {}) = 0;
    // The reason of a trouble that has not been told yet, once; empty when there is none.
    virtual std::string take_problem() = 0;
};

} // namespace telvyra
