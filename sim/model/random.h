// A small seeded generator (splitmix64): the same seed gives the same run on every machine.
#pragma once
#include <cstdint>

namespace telvyra::sim {

class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double between(double low, double high) { return low + (high - low) * unit(); }
    // Uniform in [low, high].
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<uint64_t>(high - low + 1));
    }
    bool chance(double probability) { return unit() < probability; }

  private:
    uint64_t state_;
};

// A stateless hash of two numbers, for small variations that must not depend on how often
// they are looked at (a signal level wobbling over time).
inline uint64_t mix(uint64_t a, uint64_t b) {
    Random r(a * 0x9E3779B97F4A7C15ULL ^ b);
    return r.next();
}

} // namespace telvyra::sim
