// The receiver's picture as the event source sees it.
#include "app/picture_snapshot.h"

namespace telvyra {

ReceiverSnapshot snapshot_of(const ReceiverPicture& picture, const std::string& dtmf) {
    ReceiverSnapshot s;
    s.frequency_hz = picture.frequency_hz;
    s.modulation = picture.modulation;
    s.squelch_open = picture.squelch_status != 0;
    s.scanning = picture.scan_mode != 0;
    s.emulation = picture.identity == Identity::emulation;
    s.dtmf = dtmf;
    s.dtmf_lost = picture.dtmf_overrun != 0;
    // The cycle reads the signal and the decoders only while the squelch is open, and each
    // decoder only while it reports; the texts of earlier reads stay in the picture.
    if (!s.squelch_open) return s;
    const std::string signal = picture.signal_strength;
    if (!signal.empty() && signal.find_first_not_of("0123456789") == std::string::npos)
        s.signal_dbm = -std::stoi(signal);
    if (picture.ctcss_active != 0) s.ctcss = picture.ctcss;
    if (picture.nrz_active != 0 && picture.decoder == DataDecoder::dcs) s.dcs = picture.dcs;
    if (picture.nrz_active != 0 && picture.decoder == DataDecoder::ltr)
        s.ltr = {picture.ltr_area, picture.ltr_goto, picture.ltr_home, picture.ltr_id,
                 picture.ltr_free};
    return s;
}

} // namespace telvyra
