// Lines on the simulator's control channel, as an operator or a test types them. After each one
// the receiver's state stays in range, a failed command says why, the state report is whole,
// and every query the program makes is still answered with a reply it can take.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "model/control_commands.h"
#include "model_checks.h"

namespace {

using namespace telvyra;

constexpr double SECONDS_PER_LINE = 0.05;

// The queries of the program's poll cycle, its search and its start.
const fuzz::Bytes QUERIES[] = {
    {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x05, 0xFD}, {0xFE, 0xFE, 0x80, 0xE0, 0x03, 0xFD},
    {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x14, 0xFD}, {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x16, 0xFD},
    {0xFE, 0xFE, 0x80, 0xE0, 0x04, 0xFD},       {0xFE, 0xFE, 0x80, 0xE0, 0x15, 0x02, 0xFD},
    {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x06, 0xFD}, {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x07, 0xFD},
    {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x12, 0xFD}, {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x08, 0xFD},
    {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x09, 0xFD}, {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x19, 0x00, 0xFD},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    sim::ModelOptions options;
    options.scenario = sim::Scenario::quiet;
    sim::Peer peer(options, {}, {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    double now = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        now += SECONDS_PER_LINE;
        const sim::ControlReply reply = sim::run_control_command(peer, line, now);
        FUZZ_CHECK(reply.ok || !reply.text.empty(), "\"%.*s\" failed without a word",
                   static_cast<int>(line.size()), line.data());
        fuzz::check_model_state(peer.model());
        const std::string state = sim::describe_state(peer);
        FUZZ_CHECK(!state.empty() && state.back() == '\n' && state.rfind("identity: ", 0) == 0,
                   "state report \"%s\"", state.c_str());
        if (reply.quit) break;
        for (const fuzz::Bytes& query : QUERIES) {
            now += 0.01;
            fuzz::check_peer_answer(peer, query, now);
        }
    }
    return 0;
}
