// Bytes from the network into the telnet side of an RFC 2217 line, and serial data out through
// its escaping. Checked: the session reads the same whether the bytes come at once or one by
// one (the same data, the same answers, the same state); what it sends is well-formed telnet
// that agrees to no option but binary transmission, suppress-go-ahead and the COM-PORT-OPTION;
// the data it passes on is never longer than what came; a failure says why; and escaped serial
// data holds no lone IAC. The first byte is the line's rate index and its modem lines.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "line/telnet_session.h"

namespace {

using namespace telvyra;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WILL = 251, SB = 250, SE = 240;
constexpr long RATES[] = {9600, 4800, 2400, 1200, 300, 115200, 50, 0};

bool agreeable(uint8_t option) {
    return option == 0 || option == 3 || option == 44;
}

// Every IAC starts a command: a doubled IAC, a verb and its option, or a sub-negotiation that
// ends with IAC SE; none offers or asks for an option outside the three.
void check_sent(const Bytes& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != IAC) continue;
        FUZZ_CHECK(i + 1 < out.size(), "an IAC at the end of what was sent");
        const uint8_t command = out[++i];
        if (command == IAC) continue;
        if (command >= WILL && command <= DONT) {
            FUZZ_CHECK(i + 1 < out.size(), "a verb without its option");
            const uint8_t option = out[++i];
            FUZZ_CHECK((command != WILL && command != DO) || agreeable(option),
                       "agrees to option %d", option);
            continue;
        }
        FUZZ_CHECK(command == SB, "command %d sent", command);
        bool ended = false;
        while (!ended && ++i + 1 < out.size())
            if (out[i] == IAC) ended = out[++i] == SE;
        FUZZ_CHECK(ended, "a sub-negotiation without its end");
    }
}

struct Run {
    TelnetSession session;
    Bytes data, out;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
    if (size < 1) return 0;
    const long baud = RATES[input[0] & 0x07];
    const bool dtr = (input[0] & 0x08) != 0, rts = (input[0] & 0x10) != 0;
    const uint8_t* bytes = input + 1;
    const std::size_t count = size - 1;

    Run whole, piecewise;
    whole.session.start(baud, dtr, rts, whole.out);
    piecewise.session.start(baud, dtr, rts, piecewise.out);
    whole.session.receive(bytes, count, whole.data, whole.out);
    for (std::size_t i = 0; i < count; ++i)
        piecewise.session.receive(bytes + i, 1, piecewise.data, piecewise.out);
    FUZZ_CHECK(whole.data == piecewise.data && whole.out == piecewise.out &&
                   whole.session.state() == piecewise.session.state(),
               "read differently byte by byte: %zu/%zu data, %zu/%zu sent", whole.data.size(),
               piecewise.data.size(), whole.out.size(), piecewise.out.size());
    check_sent(whole.out);
    FUZZ_CHECK(whole.data.size() <= count, "%zu bytes of data from %zu", whole.data.size(), count);
    const bool failed = whole.session.state() == NegotiationState::failed;
    FUZZ_CHECK(failed == !whole.session.failure().empty(), "state and failure \"%s\" disagree",
               whole.session.failure().c_str());

    Bytes escaped;
    whole.session.escape(bytes, count, escaped);
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != IAC) continue;
        FUZZ_CHECK(i + 1 < escaped.size() && escaped[i + 1] == IAC, "a lone IAC in the data");
        ++i;
    }
    FUZZ_CHECK(escaped.size() >= count, "escaping lost bytes");
    return 0;
}
