// A file that lines are appended to without ever holding the program up: opened without following
// a symbolic link planted in a shared directory, created 0644 less the umask, never truncated,
// and written without waiting, so a full disk, a FIFO with no reader or a reader that stops
// reading loses lines, never time. While it cannot be written it is opened again about once a
// second (a reader that comes back, a disk with room again, a file removed under it).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "host/line_output.h"

namespace telvyra {

class AppendFile final : public LineOutput {
  public:
    // The file is opened at once, and again on later appends while that fails.
    explicit AppendFile(std::string path, double retry_seconds = 1.0);
    // Standard output or another descriptor the program was given: written through a copy of it,
    // looked at before each write, as its flags belong to whoever shares it.
    static std::unique_ptr<AppendFile> descriptor(int fd, std::string name);
    ~AppendFile() override;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool append(std::string_view line, std::string_view heading = {}) override;
    std::string take_problem() override;

  private:
    enum class Written { all, busy, reader_gone, failed };

    AppendFile(std::string name, int borrowed_fd);
    void open_file(double now);
    void close_file();
    bool replaced_under_us();
    Written write_out(std::string_view bytes, std::size_t& written);
    void note_problem(const std::string& reason);

    std::string path_;      // also the name in the reasons
    bool borrowed_ = false; // a descriptor given to the program: never opened again
    double retry_seconds_;
    int fd_ = -1;
    int error_ = 0; // of the last write that failed
    bool regular_ = false;
    bool holds_nothing_ = true;
    unsigned long long device_ = 0, inode_ = 0;
    double next_open_ = 0.0, next_look_ = 0.0; // monotonic seconds
    std::string unwritten_; // the rest of a line cut short, written before the next one
    std::string last_told_, untold_;
};

} // namespace telvyra
