// Reading the label file at start and again when it changes.
#include "app/label_file.h"

#include "labels/label_reader.h"
#include "host/clock.h"

namespace telvyra {

LabelFile::LabelFile(std::string path, Troubles& troubles)
    : path_(std::move(path)), troubles_(troubles) {}

LabelFile::~LabelFile() {
    if (registered_) poll_clients().remove(*this);
}

LabelStart LabelFile::read() {
    WholeFile file = read_whole_file(path_, LARGEST_BYTES);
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
    table_ = std::move(reading.table);
    problem_.clear();
    return LabelStart::read;
}

LabelStart LabelFile::start() {
    const LabelStart outcome = read();
    if (outcome != LabelStart::read) return outcome;
    next_look_ = monotonic_seconds() + LOOK_SECONDS;
    poll_clients().add(*this);
    registered_ = true;
    return outcome;
}

void LabelFile::reload() {
    if (read() == LabelStart::read)
        troubles_.clear(TroubleSource::labels);
    else
        troubles_.set(TroubleSource::labels, "Labels: " + problem_);
}

void LabelFile::poll_ready(Readiness) {
    next_look_ = monotonic_seconds() + LOOK_SECONDS;
    if (file_stamp(path_) == stamp_) return;
    reload();
}

double LabelFile::poll_due_in() const {
    const double due = next_look_ - monotonic_seconds();
    return due > 0.0 ? due : 0.0;
}

} // namespace telvyra
