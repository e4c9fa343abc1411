// The receiver's typed state, made from the picture's typed values.
#include "app/picture_state.h"

namespace telvyra {

ReceiverState state_of(const ReceiverPicture& picture, const std::optional<std::string>& label) {
    ReceiverState s;
    s.frequency_hz = picture.frequency_hz;
    s.modulation = picture.modulation;
    s.squelch_open = picture.squelch_status;
    // A level is a number once a reply gave one.
    if (picture.volume_read) s.volume = picture.volume;
    if (picture.squelch_read) s.squelch = picture.squelch;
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
    if (picture.ctcss_active && picture.ctcss_tenths) s.ctcss_hz = *picture.ctcss_tenths / 10.0;
    if (picture.nrz_active && picture.decoder == DataDecoder::dcs && picture.dcs[0] != 0)
        s.dcs = std::string(picture.dcs);
    if (picture.nrz_active && picture.decoder == DataDecoder::ltr && picture.ltr) {
        const LtrValues& ltr = *picture.ltr;
        s.ltr = LtrNumbers{ltr.area, ltr.go_to, ltr.home, ltr.id, ltr.free};
    }
    return s;
}

} // namespace telvyra
