// Bytes from the receiver, one a pass, through the link's completion rule. Beside the code runs
// the rule as the link's documentation states it: the bytes since the last FE, at most a buffer
// full; complete on an FD when the frame goes from the receiver to the program and is either
// four bytes long (an acknowledgement where one is wanted, or a refusal) or of the wanted
// length and repeats the query's code and sub-command. Both must agree on every byte, and the
// link must hold exactly those bytes. The first byte is the wanted length, the second chooses
// the codes a reply repeats.
#include <algorithm>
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

// The codes a data reply repeats, as the commands name them: none (a command answered with an
// acknowledgement), the frequency query, the status query, the signal query.
const std::vector<uint8_t> ECHOES[] = {{}, {0x03}, {0x7F, 0x05}, {0x15, 0x02}};

struct StatedRule {
    WantedReply wanted;
    std::vector<uint8_t> held;

    bool take(uint8_t byte) {
        if (held.size() < Link::FRAME_BUFFER_SIZE)
            held.push_back(byte);
        else if (byte == 0xFE)
            held.clear();
        if (!held.empty() && held.back() == 0xFE) held.clear();
        const std::size_t n = held.size();
        if (n < 4 || held.back() != 0xFD || held[0] != 0xE0 || held[1] != wanted.source)
            return false;
        if (n == 4) return wanted.length == 4 || held[2] == 0xFA;
        if (static_cast<int>(n) != wanted.length) return false;
        return std::equal(wanted.echoed, wanted.echoed + wanted.echoed_count, held.begin() + 2);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    test::ProgramRig rig;
    fuzz::recognise_identity(rig, false);
    static const uint8_t STATUS_QUERY[] = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x05, 0xFD};
    StatedRule rule;
    rule.wanted.length = data[0];
    rule.wanted.source = 0x80;
    const std::vector<uint8_t>& echo = ECHOES[data[1] % std::size(ECHOES)];
    std::copy(echo.begin(), echo.end(), rule.wanted.echoed);
    rule.wanted.echoed_count = static_cast<int>(echo.size());
    LinkObserver quiet;
    std::optional<Link> link;
    // Each attempt starts collecting afresh: a new link, as good as one whose attempt begins.
    const auto next_attempt = [&] {
        link.emplace(rig.port, quiet, rig.clock, rig.idle);
        link->load_frame(STATUS_QUERY, sizeof STATUS_QUERY, rule.wanted);
        rule.held.clear();
    };
    next_attempt();
    for (std::size_t i = 2; i < size; ++i) {
        rig.line.to_program(&data[i], 1);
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
