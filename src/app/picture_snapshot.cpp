// The receiver's picture as the event source sees it.
#include "app/picture_snapshot.h"

namespace telvyra {

ReceiverSnapshot snapshot_of(const ReceiverPicture& picture, const std::string& dtmf) {
    ReceiverSnapshot s;
    s.frequency_hz = picture.frequency_hz;
    s.modulation = picture.modulation;
    s.squelch_open = picture.squelch_status;
    s.scanning = picture.scan_mode;
    s.emulation = picture.identity == Identity::emulation;
    s.dtmf = dtmf;
    // The cycle reads the signal and the decoders only while the squelch is open, and each
    // decoder only while it reports; the texts of earlier reads stay in the picture.
    if (!s.squelch_open) return s;
    if (picture.signal_dbm) s.signal_dbm = *picture.signal_dbm;
    if (picture.ctcss_active) s.ctcss = picture.ctcss;
    if (picture.nrz_active && picture.decoder == DataDecoder::dcs) s.dcs = picture.dcs;
    if (picture.nrz_active && picture.decoder == DataDecoder::ltr)
        s.ltr = {picture.ltr_area, picture.ltr_goto, picture.ltr_home, picture.ltr_id,
                 picture.ltr_free};
    return s;
}

} // namespace telvyra
