// The troubles that last: the newest is the one shown, and a cleared one gives way to the one
// before it.
#include <gtest/gtest.h>

#include "events/troubles.h"

namespace telvyra {
namespace {

TEST(Troubles, TheNewestLastingTroubleIsShown) {
    Troubles troubles;
    EXPECT_EQ(troubles.newest(), "");
    troubles.set(TroubleSource::log, "Log: a: full");
    troubles.set(TroubleSource::mqtt, "MQTT: refused");
    EXPECT_EQ(troubles.newest(), "MQTT: refused");
    const uint32_t before = troubles.generation();
    troubles.set(TroubleSource::mqtt, "MQTT: refused");
    EXPECT_EQ(troubles.generation(), before) << "the same text again is no change";
    troubles.clear(TroubleSource::mqtt);
    EXPECT_EQ(troubles.newest(), "Log: a: full");
    troubles.set(TroubleSource::log, "Log: a: gone");
    troubles.clear(TroubleSource::log);
    EXPECT_EQ(troubles.newest(), "");
    EXPECT_NE(troubles.generation(), before);
}

} // namespace
} // namespace telvyra
