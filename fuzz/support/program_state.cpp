// Reset and checks of the program's state, shared by the fuzz targets that run its code.
#include "program_state.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "fuzz_check.h"
#include "terminal/console.h"
#include "terminal/screen_model.h"

namespace telvyra::fuzz {

namespace {

// Terminated within the array, of one of the lengths allowed, every character in [low, high].
template <std::size_t N>
void check_text(const char (&text)[N], const char* name, std::initializer_list<std::size_t> lengths,
                char low, char high) {
    // strnlen stops at N, so an array without a terminator gives length N and is never read beyond
    // its end. That test comes first because the later messages print text with %s, which needs
    // the terminator.
    const std::size_t length = strnlen(text, N);
    FUZZ_CHECK(length < N, "%s is not terminated", name);
    bool allowed = false;
    for (const std::size_t l : lengths)
        allowed = allowed || l == length;
    FUZZ_CHECK(allowed, "%s \"%s\" has length %zu", name, text, length);
    for (std::size_t i = 0; i < length; ++i)
        FUZZ_CHECK(text[i] >= low && text[i] <= high, "%s \"%s\"", name, text);
}

// "dddd.dddd MHz" with its leading zeros blanked, or empty before the first reading.
void check_frequency_text(const char (&text)[20]) {
    // Four digits, a point, four digits and " MHz" make 13 characters. Once this passes, the text
    // is empty or exactly 13 long, so the loop below stays inside it. The range up to 'z' is only
    // a coarse sieve; the loop judges each position.
    check_text(text, "frequency", {0, 13}, ' ', 'z');
    if (text[0] == '\0') return;
    for (int i = 0; i < 13; ++i) {
        const char c = text[i];
        // Position 4 is the point and 9 to 12 spell " MHz". A blank may stand only at 0, or at 1
        // when 0 is blank too: "  88.1000 MHz" passes, "1 88.1000 MHz" fails at position 1.
        // Everything else must be a digit.
        const bool ok = i == 4              ? c == '.'
                        : i >= 9            ? c == " MHz"[i - 9]
                        : i < 2 && c == ' ' ? i == 0 || text[0] == ' '
                                            : c >= '0' && c <= '9';
        FUZZ_CHECK(ok, "frequency \"%s\"", text);
    }
}

// The last column is inclusive: 13 characters from column 8 are columns 8 to 20. length must be at
// least 1, or the last column would fall before the first; out has room for a full row and its
// terminator.
std::string screen_text_at(const Console& console, int row, int column, std::size_t length) {
    char out[SCREEN_COLUMNS + 1];
    console.text(row, column, column + static_cast<int>(length) - 1, out, sizeof out);
    return out;
}

} // namespace

void recognise_identity(test::ProgramRig& rig, bool emulation) {
    rig.rx.picture.identity = emulation ? Identity::emulation : Identity::native;
}

void check_link_state(const Link& link) {
    const int held = link.reply_length();
    // A full buffer is allowed, since held is a count and the highest index read below is held -
    // 1.
    FUZZ_CHECK(held >= 0 && held <= Link::FRAME_BUFFER_SIZE, "%d bytes held", held);
    FUZZ_CHECK(link.failed_attempts() >= 0 && link.failed_attempts() <= Link::FAILURE_LIMIT,
               "%d failed attempts", link.failed_attempts());
    for (int i = 0; i < held; ++i)
        FUZZ_CHECK(link.reply_byte(i) != 0xFE, "FE held at %d of %d", i, held);
}

void check_receiver_state(const ReceiverPicture& p) {
    check_frequency_text(p.frequency_text);
    // Texts decoded from BCD nibbles: "0" to "9", or ":" to "?" from a nibble above 9 when a
    // rejected reply left its text behind.
    check_text(p.volume_setting, "volume_setting", {0, 2}, '0', '?');
    check_text(p.squelch_setting, "squelch_setting", {0, 2}, '0', '?');
    check_text(p.signal_strength, "signal_strength", {0, 2, 3}, '0', '?');
    // '.' sorts below '0', so the lower bound drops to it to let a decimal point through.
    check_text(p.ctcss, "ctcss", {0, 4, 5}, '.', '?');
    check_text(p.dcs, "dcs", {0, 3}, '0', '?');
    check_text(p.ltr_area, "ltr_area", {0, 1}, '0', '?');
    check_text(p.ltr_goto, "ltr_goto", {0, 2}, '0', '?');
    check_text(p.ltr_home, "ltr_home", {0, 2}, '0', '?');
    check_text(p.ltr_id, "ltr_id", {0, 3}, '0', '?');
    check_text(p.ltr_free, "ltr_free", {0, 2}, '0', '?');
    const DtmfLine& dtmf = p.dtmf_line;
    const std::size_t line = strnlen(dtmf.text, DTMF_LINE_SIZE);
    FUZZ_CHECK(dtmf.text[DTMF_LINE_MAX] == '\0' && dtmf.length >= 0 &&
                   dtmf.length <= DTMF_LINE_MAX && line == static_cast<std::size_t>(dtmf.length),
               "DTMF line of %zu characters, length %d", line, dtmf.length);
    // strchr would also match a zero byte, but i stays below line, so none reaches it.
    for (std::size_t i = 0; i < line; ++i)
        FUZZ_CHECK(std::strchr("0123456789ABCD*# ", dtmf.text[i]) != nullptr, "DTMF line \"%s\"",
                   dtmf.text);
    // An enum variable can hold a value that none of its enumerators has, so the accepted ones are
    // compared by name.
    const Modulation m = p.modulation;
    FUZZ_CHECK(m == Modulation::narrow_fm || m == Modulation::wide_fm || m == Modulation::am,
               "modulation %d", static_cast<int>(m));
    FUZZ_CHECK(p.decoder == DataDecoder::dcs || p.decoder == DataDecoder::ltr, "decoder %d",
               static_cast<int>(p.decoder));
    FUZZ_CHECK(p.identity == Identity::native || p.identity == Identity::emulation, "identity %d",
               static_cast<int>(p.identity));
}

void check_screen_shows_state(const test::ProgramRig& rig) {
    const ReceiverPicture& p = rig.rx.picture;
    // An empty text is skipped, as it has no cells to read back.
    if (!rig.entry.is_open() && p.frequency_text[0] != '\0') {
        const std::string shown = screen_text_at(rig.console, 13, 8, std::strlen(p.frequency_text));
        FUZZ_CHECK(shown == p.frequency_text, "frequency field \"%s\", frequency \"%s\"",
                   shown.c_str(), p.frequency_text);
    }
    if (p.dtmf_line.length > 0) {
        // Only as many cells as the text has characters are compared, so whatever stands to the
        // right of it on the row is not judged. strlen relies on the termination that
        // check_receiver_state checks.
        const std::string shown = screen_text_at(rig.console, 22, 9, std::strlen(p.dtmf_line.text));
        FUZZ_CHECK(shown == p.dtmf_line.text, "DTMF row \"%s\", line \"%s\"", shown.c_str(),
                   p.dtmf_line.text);
    }
}

} // namespace telvyra::fuzz
