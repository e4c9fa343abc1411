// Bytes a control client sends (the whole input, cut into lines as the socket cuts them): each
// line is answered once, with an answer that is one line of valid JSON with its "id" and "ok";
// a command read from a line reads the same again from the arguments it was read into; no
// line holds more than the reader's limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "control/control_hub.h"
#include "control/line_reader.h"
#include "fuzz_check.h"

namespace {

using namespace telvyra;

struct Client final : ControlClient {
    int answers = 0;
    void on_answer(const ControlAnswer&, std::string_view line) override {
        ++answers;
        FUZZ_CHECK(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1,
                   "an answer is one line: %.*s", static_cast<int>(line.size()), line.data());
        const Json object = Json::parse(line, nullptr, false);
        FUZZ_CHECK(object.is_object() && object.contains("id") && object["ok"].is_boolean(),
                   "an answer is an object with id and ok: %.*s", static_cast<int>(line.size()),
                   line.data());
    }
    void on_event_line(const EventLine&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    EventStream events;
    ControlHub hub(events);
    Client client;
    const ClientId id = hub.attach(client, "fuzz");
    LineReader reader;
    int lines = 0;
    reader.feed(bytes, [&](LineReader::Kind kind, std::string_view line) {
        ++lines;
        FUZZ_CHECK(line.size() <= LineReader::LINE_BYTES_MAX, "a line of %zu bytes", line.size());
        if (kind == LineReader::Kind::too_long) {
            hub.line_too_long(id);
            return;
        }
        const ParsedRequest parsed = parse_request(line);
        if (parsed.error == ControlError::none) {
            Json again = arguments_of(parsed.command);
            again["cmd"] = name_of(parsed.command.name);
            const ParsedRequest reread = parse_request(again.dump());
            FUZZ_CHECK(reread.error == ControlError::none &&
                           arguments_of(reread.command) == arguments_of(parsed.command),
                       "read again differently: %s", again.dump().c_str());
        }
        hub.request(id, line);
    });
    while (hub.has_waiting())
        hub.answer(hub.take(), {}, {});
    FUZZ_CHECK(client.answers == lines, "%d lines, %d answers", lines, client.answers);
    FUZZ_CHECK(reader.held() <= LineReader::LINE_BYTES_MAX, "holds %zu bytes", reader.held());
    return 0;
}
