// A connection's bytes cut into lines, sans-IO: each line without its line end ("\n", or "\r\n"),
// and a line longer than the limit reported once as too long, the rest up to its newline
// discarded, so no client can make the program hold more than the limit for it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace telvyra {

class LineReader {
  public:
    static constexpr std::size_t LINE_BYTES_MAX = 64 * 1024;

    enum class Kind { line, too_long };
    // Calls take(Kind, std::string_view line) for each line the bytes complete.
    template <typename Take> void feed(std::string_view bytes, Take take);
    // Bytes of a line not yet ended.
    std::size_t held() const { return partial_.size(); }

  private:
    std::string partial_;
    bool discarding_ = false; // the line went over the limit: dropped up to its newline
};

template <typename Take> void LineReader::feed(std::string_view bytes, Take take) {
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, newline);
        if (!discarding_) {
            if (partial_.size() + piece.size() > LINE_BYTES_MAX) {
                partial_.clear();
                discarding_ = true;
                take(Kind::too_long, std::string_view());
            } else {
                partial_.append(piece);
            }
        }
        if (newline == std::string_view::npos) return;
        bytes.remove_prefix(newline + 1);
        if (discarding_) {
            discarding_ = false;
            continue;
        }
        std::string_view line = partial_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        take(Kind::line, line);
        partial_.clear();
    }
}

} // namespace telvyra
