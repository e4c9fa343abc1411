// Reading the label file at start and again when it changes.
#include "app/label_file.h"

#include "labels/label_reader.h"
#include "host/clock.h"

namespace telvyra {

LabelFile::LabelFile(std::string path, Troubles& troubles)
    : path_(std::move(path)), troubles_(troubles) {}

LabelStart LabelFile::read() {
    WholeFile file = read_whole_file(path_, LARGEST_BYTES);
    // The stamp is recorded even when reading fails, so look() does not retry the same unusable
    // file every second but waits until its stamp changes.
    stamp_ = file.read ? file.stamp : file_stamp(path_);
    if (!file.read) {
        problem_ = path_ + ": " + file.reason;
        return LabelStart::unreadable;
    }
    LabelReading reading = read_labels(file.text);
    if (!reading.good) {
        problem_ = label_fault_text(path_, reading);
        return LabelStart::faulty;
    }
    // Reached only with a good reading, so a fault above leaves the old labels in force. Assigning
    // into the member keeps references from table() valid.
    table_ = std::move(reading.table);
    problem_.clear();
    return LabelStart::read;
}

LabelStart LabelFile::start() {
    next_look_ = monotonic_seconds() + LOOK_SECONDS;
    return read();
}

void LabelFile::reload() {
    if (read() == LabelStart::read)
        troubles_.clear(TroubleSource::labels);
    else
        troubles_.set(TroubleSource::labels, "Labels: " + problem_);
}

void LabelFile::look(double now_seconds) {
    if (now_seconds < next_look_) return;
    // Counted from now, not from the missed deadline: a look due at 11.0 but made at 14.2 sets the
    // next for 15.2, without catching up.
    next_look_ = now_seconds + LOOK_SECONDS;
    if (file_stamp(path_) == stamp_) return;
    reload();
}

} // namespace telvyra
