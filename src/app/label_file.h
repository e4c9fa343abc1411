// The label file named by --labels: read at start, looked at about once a second while the
// program runs (and read again on request, as on SIGHUP without a screen). A good new version
// replaces the labels at once; a bad one, or one that cannot be read, is a trouble of the
// labels while the labels read before stay.
#pragma once
#include <string>

#include "events/troubles.h"
#include "labels/label_table.h"
#include "host/poll_client.h"
#include "host/whole_file.h"

namespace telvyra {

enum class LabelStart { read, unreadable, faulty };

class LabelFile final : public PollClient {
  public:
    static constexpr double LOOK_SECONDS = 1.0;
    static constexpr uint64_t LARGEST_BYTES = 16 * 1024 * 1024;

    LabelFile(std::string path, Troubles& troubles);
    ~LabelFile() override;
    LabelFile(const LabelFile&) = delete;
    LabelFile& operator=(const LabelFile&) = delete;

    // The first reading; problem() then says what went wrong ("FILE: REASON" or
    // "FILE:LINE: what is wrong"). Once read, it is looked at from the poll loop.
    LabelStart start();
    const std::string& problem() const { return problem_; }
    // Reads it again now, changed or not.
    void reload();

    // The labels in force; the same object for as long as this lives.
    const LabelTable& table() const { return table_; }

    int poll_descriptor() const override { return -1; }
    Readiness poll_wanted() const override { return Readiness::none; }
    void poll_ready(Readiness reported) override;
    double poll_due_in() const override;

  private:
    // Anything but read leaves the labels as they were and says why in problem_.
    LabelStart read();

    std::string path_;
    Troubles& troubles_;
    LabelTable table_;
    FileStamp stamp_; // of the version last looked at
    std::string problem_;
    double next_look_ = 0.0;
    bool registered_ = false;
};

} // namespace telvyra
