// Bytes typed at the terminal, through ncurses' decoding of escape sequences and UTF-8 into PC
// key codes, with the terminal set up as the program sets it up (raw, keypad, short Esc delay).
// Checked: no more keys than bytes; every key one the mapping can give, never "no key"; and
// where the input holds no escape sequence and is whole UTF-8, exactly one key per character,
// the one the mapping gives it, in order.
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "keyboard/key_buffer.h"
#include "terminal/terminal.h"
#include "terminal/terminal_curses.h"
#include "terminal/terminal_keys.h"

namespace {

using namespace telvyra;

// ncurses holds keys pushed back in a queue of about 137; a longer input would overflow it.
constexpr std::size_t MAX_INPUT_BYTES = 100;

// Every code the mapping gives for some character or some ncurses key.
std::set<uint16_t> possible_codes() {
    std::set<uint16_t> codes;
    for (uint32_t c = 0; c < 0x110000; ++c)
        codes.insert(pc_key_code(false, c));
    for (uint32_t key = KEY_MIN; key <= KEY_MAX; ++key)
        codes.insert(pc_key_code(true, key));
    codes.erase(0);
    return codes;
}

// The terminal under test, for the whole run of the fuzzer.
Terminal& the_terminal() {
    static Terminal terminal;
    return terminal;
}

// The program's terminal on a pseudo-terminal of our own, once per process.
bool start_terminal() {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    // libFuzzer watches for hangs with SIGALRM and reports crashes from its own handlers; the
    // terminal would take those signals as its own. All but the terminal's two go back to it.
    std::vector<std::pair<int, struct sigaction>> harness;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        struct sigaction action {};
        if (signal_number != SIGWINCH && signal_number != SIGTSTP &&
            sigaction(signal_number, nullptr, &action) == 0)
            harness.emplace_back(signal_number, action);
    }
    if (the_terminal().start() != TerminalStart::started) return false;
    for (const auto& [signal_number, action] : harness)
        sigaction(signal_number, &action, nullptr);
    // The whole input is queued before the first read: nothing is worth waiting for after it.
    set_escdelay(0);
    return true;
}

// The keys the characters of a plain text give, or false when the text holds an Esc or is not
// whole UTF-8 (then ncurses alone decides what it means).
bool plain_keys(const uint8_t* data, std::size_t size, std::vector<uint16_t>& keys) {
    std::mbstate_t state{};
    for (std::size_t at = 0; at < size;) {
        if (data[at] == 0x1B) return false;
        wchar_t c = 0;
        const std::size_t n =
            std::mbrtowc(&c, reinterpret_cast<const char*>(data + at), size - at, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) return false;
        const uint16_t code = pc_key_code(false, static_cast<uint32_t>(c));
        if (code != 0) keys.push_back(code);
        at += n == 0 ? 1 : n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool started = start_terminal();
    static const std::set<uint16_t> possible = possible_codes();
    (void)started;
    if (size > MAX_INPUT_BYTES) size = MAX_INPUT_BYTES;
    // Pushed back last byte first, so ncurses reads them in order.
    for (std::size_t i = size; i > 0; --i)
        FUZZ_CHECK(ungetch(data[i - 1]) != ERR, "ncurses took no byte %zu", i - 1);
    the_terminal().note_input();
    std::vector<uint16_t> keys;
    for (uint16_t key; (key = the_terminal().read_key()) != 0;) {
        FUZZ_CHECK(keys.size() < size, "more keys than the %zu bytes typed", size);
        FUZZ_CHECK(possible.count(key) == 1, "key code %04X the mapping never gives", key);
        FUZZ_CHECK(KeyBuffer::encode(key) != 0, "key code %04X reads as no key", key);
        keys.push_back(key);
    }
    FUZZ_CHECK(!the_terminal().key_waiting(), "a key still waits after the last was read");
    std::vector<uint16_t> expected;
    if (plain_keys(data, size, expected)) {
        FUZZ_CHECK(keys == expected, "%zu keys for %zu characters", keys.size(), expected.size());
    }
    return 0;
}
