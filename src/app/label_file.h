// The label file named by --labels: read at start, looked at about once a second from the poll
// cycle while the program runs (and read again on request, as on SIGHUP without a screen). A good new version
// replaces the labels at once; a bad one, or one that cannot be read, is a trouble of the
// labels while the labels read before stay.
#pragma once
#include <string>

#include "events/troubles.h"
#include "labels/label_table.h"
#include "host/whole_file.h"

namespace telvyra {

enum class LabelStart { read, unreadable, faulty };

class LabelFile {
  public:
    static constexpr double LOOK_SECONDS = 1.0;
    static constexpr uint64_t LARGEST_BYTES = 16 * 1024 * 1024;

    LabelFile(std::string path, Troubles& troubles);
    LabelFile(const LabelFile&) = delete;
    LabelFile& operator=(const LabelFile&) = delete;

    // The first reading; problem() then says what went wrong ("FILE: REASON" or
    // "FILE:LINE: what is wrong").
    LabelStart start();
    // After each poll cycle: read again when it has changed, at most once a second (a stat).
    void look(double now_seconds);
    const std::string& problem() const { return problem_; }
    // Reads it again now, changed or not.
    void reload();

    // The labels in force; the same object for as long as this lives.
    const LabelTable& table() const { return table_; }

  private:
    // Anything but read leaves the labels as they were and says why in problem_.
    LabelStart read();

    std::string path_;
    Troubles& troubles_;
    LabelTable table_;
    FileStamp stamp_; // of the version last looked at
    std::string problem_;
    double next_look_ = 0.0; // monotonic seconds
};

} // namespace telvyra
