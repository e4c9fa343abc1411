// Every unit test runs on the platform's test doubles: no terminal, no device, a manual clock.
#include <gtest/gtest.h>

#include "platform/doubles.h"

namespace {

class DoublesEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { telvyra::platform_use_doubles(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new DoublesEnvironment);

} // namespace
