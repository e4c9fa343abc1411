// A value read again and again that is believed to have changed only when two reads in a row
// agree on the new one, so that one damaged read never counts.
#pragma once
#include <optional>

namespace telvyra {

template <typename T> class AgreedValue {
  public:
    // Taken as it is, as a value the program set itself.
    void believe(const T& value) {
        believed_ = value;
        candidate_.reset();
    }
    // One read; true when it made the believed value change.
    bool read(const T& value) {
        if (value == believed_) {
            candidate_.reset();
            return false;
        }
        if (candidate_ == value) {
            believe(value);
            return true;
        }
        candidate_ = value;
        return false;
    }
    const T& believed() const { return believed_; }
    // No read waits for its second: the latest read is the value believed.
    bool settled() const { return !candidate_; }

  private:
    T believed_{};
    std::optional<T> candidate_;
};

} // namespace telvyra
