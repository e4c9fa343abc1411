// The receiver's picture as the event source is given it: only what the poll cycle read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/picture_snapshot.h"

using namespace telvyra;

namespace {

// Every decoder text is filled in, the LTR ones too although the decoder is set to DCS. A text
// missing from a snapshot was therefore held back by a flag, not absent from the picture.
ReceiverPicture heard() {
    ReceiverPicture p;
    p.frequency_hz = 146520000;
    p.modulation = Modulation::wide_fm;
    p.squelch_status = true;
    p.ctcss_active = true;
    p.nrz_active = true;
    p.decoder = DataDecoder::dcs;
    std::strcpy(p.signal_strength, "55");
    p.signal_dbm = -55;
    std::strcpy(p.ctcss, "71.9");
    std::strcpy(p.dcs, "023");
    std::strcpy(p.ltr_area, "1");
    std::strcpy(p.ltr_goto, "05");
    std::strcpy(p.ltr_home, "06");
    std::strcpy(p.ltr_id, "123");
    std::strcpy(p.ltr_free, "12");
    return p;
}

TEST(PictureSnapshotTest, AnOpenSquelchWithItsDecoders) {
    // The DTMF digits are not part of the picture; they come in as the second argument.
    const ReceiverSnapshot s = snapshot_of(heard(), "2#");
    EXPECT_EQ(s.frequency_hz, 146520000u);
    EXPECT_EQ(s.modulation, Modulation::wide_fm);
    EXPECT_TRUE(s.squelch_open);
    EXPECT_EQ(s.signal_dbm, -55);
    EXPECT_EQ(s.ctcss, "71.9");
    EXPECT_EQ(s.dcs, "023");
    EXPECT_TRUE(s.ltr.empty()) << "the LTR decoder is not the one selected";
    EXPECT_EQ(s.dtmf, "2#");
    EXPECT_FALSE(s.scanning);
    EXPECT_FALSE(s.emulation);
}

TEST(PictureSnapshotTest, TheLtrDecoderInPlaceOfTheDcs) {
    ReceiverPicture p = heard();
    p.decoder = DataDecoder::ltr;
    // The texts "71.9" and "023" stay in the picture. Turning the flag off and changing the
    // decoder must be enough to keep them out of the snapshot.
    p.ctcss_active = false;
    p.scan_mode = true;
    p.identity = Identity::emulation;
    const ReceiverSnapshot s = snapshot_of(p, "");
    EXPECT_EQ(s.dcs, "");
    EXPECT_EQ(s.ctcss, "") << "the tone's text is from an earlier read";
    EXPECT_EQ(s.ltr.area, "1");
    EXPECT_EQ(s.ltr.go_to, "05");
    EXPECT_EQ(s.ltr.home, "06");
    EXPECT_EQ(s.ltr.id, "123");
    EXPECT_EQ(s.ltr.free, "12");
    EXPECT_TRUE(s.scanning);
    EXPECT_TRUE(s.emulation);
}

TEST(PictureSnapshotTest, AClosedSquelchCarriesNoneOfTheTextsLeftInThePicture) {
    ReceiverPicture p = heard();
    // The tone flag, the decoder and the -55 dBm reading all stay as they were, so the closed
    // squelch alone has to suppress them.
    p.squelch_status = false;
    const ReceiverSnapshot s = snapshot_of(p, "");
    EXPECT_FALSE(s.squelch_open);
    EXPECT_FALSE(s.signal_dbm.has_value());
    EXPECT_EQ(s.ctcss, "");
    EXPECT_EQ(s.dcs, "");
    EXPECT_TRUE(s.ltr.empty());
}

TEST(PictureSnapshotTest, ASignalNotYetReadIsNoSample) {
    ReceiverPicture p = heard();
    // The squelch is open here and the text "55" is still in signal_strength, so the missing
    // sample shows that the number is not made up from the text.
    p.signal_dbm.reset();
    EXPECT_FALSE(snapshot_of(p, "").signal_dbm.has_value());
    p.signal_dbm = -103;
    EXPECT_EQ(snapshot_of(p, "").signal_dbm, -103);
}

} // namespace
