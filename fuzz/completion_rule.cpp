// Bytes from the receiver, one a pass, through the link's completion rule. Beside the code runs
// the rule as the link's documentation states it: the bytes since the last FE, at most a buffer
// full; complete on an FD when the frame is addressed to the program and either has the
// expected length or, for a data request, is a refusal. Both must agree on every byte, and
// response must hold exactly those bytes. The first byte is the expected length.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <optional>

#include "fuzz_check.h"
#include "link/link.h"
#include "platform_doubles.h"
#include "program_state.h"

namespace {

using namespace telvyra;

struct StatedRule {
    int expected;
    std::vector<uint8_t> held;

    bool take(uint8_t byte) {
        if (held.size() < Link::FRAME_BUFFER_SIZE)
            held.push_back(byte);
        else if (byte == 0xFE)
            held.clear();
        if (!held.empty() && held.back() == 0xFE) held.clear();
        if (held.empty() || held.back() != 0xFD || held[0] != 0xE0) return false;
        const std::size_t n = held.size();
        return static_cast<int>(n) == expected || (expected != 4 && n >= 2 && held[n - 2] == 0xFA);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::reset_program(false);
    static const uint8_t STATUS_QUERY[] = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x05, 0xFD};
    LinkObserver quiet;
    std::optional<Link> link;
    StatedRule rule{data[0], {}};
    // Each attempt starts collecting afresh: a new link, as good as one whose attempt begins.
    const auto next_attempt = [&] {
        link.emplace(test::rig().port, quiet);
        link->load_frame(STATUS_QUERY, sizeof STATUS_QUERY, rule.expected);
        rule.held.clear();
    };
    next_attempt();
    for (std::size_t i = 1; i < size; ++i) {
        serial_double_to_program(&data[i], 1);
        const bool complete = link->take_byte();
        FUZZ_CHECK(complete == rule.take(data[i]), "byte %zu (%02X): link says %s", i, data[i],
                   complete ? "complete" : "not complete");
        FUZZ_CHECK(link->reply_length() == static_cast<int>(rule.held.size()) &&
                       std::memcmp(link->reply(), rule.held.data(), rule.held.size()) == 0,
                   "byte %zu: %d bytes held, %zu by the rule", i, link->reply_length(),
                   rule.held.size());
        if (complete) next_attempt();
    }
    return 0;
}
