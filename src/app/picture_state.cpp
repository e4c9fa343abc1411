// The picture's texts read as numbers.
#include "app/picture_state.h"

#include <cstdlib>

namespace telvyra {

namespace {

// A text wholly of decimal digits (a point allowed where fraction is), as a number.
std::optional<double> number_of(const char* text, bool fraction = false) {
    if (*text == 0) return std::nullopt;
    bool point = false;
    for (const char* c = text; *c != 0; ++c) {
        if (*c == '.' && fraction && !point) {
            point = true;
            continue;
        }
        if (*c < '0' || *c > '9') return std::nullopt;
    }
    return std::strtod(text, nullptr);
}

std::optional<int> whole_of(const char* text) {
    const std::optional<double> value = number_of(text);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

ReceiverState state_of(const ReceiverPicture& picture, const std::optional<std::string>& label) {
    ReceiverState s;
    s.frequency_hz = picture.frequency_hz;
    s.modulation = picture.modulation;
    s.squelch_open = picture.squelch_status;
    // A level is a number once a reply gave one; its text says so.
    if (whole_of(picture.volume_setting)) s.volume = picture.volume;
    if (whole_of(picture.squelch_setting)) s.squelch = picture.squelch;
    s.remote = picture.remote_control;
    s.speaker = picture.speaker_control;
    s.tape = picture.tape_control;
    s.decoder = picture.decoder;
    s.scanning = picture.scan_mode;
    s.emulation = picture.identity == Identity::emulation;
    s.label = label;
    // The cycle reads the signal and the decoders only while the squelch is open, and each
    // decoder only while it reports; the texts of earlier reads stay in the picture.
    if (!s.squelch_open) return s;
    if (picture.signal_dbm) s.signal_dbm = *picture.signal_dbm;
    if (picture.ctcss_active) s.ctcss_hz = number_of(picture.ctcss, true);
    if (picture.nrz_active && picture.decoder == DataDecoder::dcs && picture.dcs[0] != 0)
        s.dcs = std::string(picture.dcs);
    if (picture.nrz_active && picture.decoder == DataDecoder::ltr) {
        const auto area = whole_of(picture.ltr_area), go_to = whole_of(picture.ltr_goto),
                   home = whole_of(picture.ltr_home), id = whole_of(picture.ltr_id),
                   free = whole_of(picture.ltr_free);
        if (area && go_to && home && id && free)
            s.ltr = LtrNumbers{*area, *go_to, *home, *id, *free};
    }
    return s;
}

} // namespace telvyra
