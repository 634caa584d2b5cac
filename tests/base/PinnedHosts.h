#pragma once
#include <QByteArray>
#include <gtest/gtest.h>

#include "base/Config.h"

namespace vorn::test {

// Runs a test without VORN_SERVER and with hosts the test pins; afterwards every host, the variable and
// the flavour are as before.
class PinnedHostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = qgetenv("VORN_SERVER");
        qunsetenv("VORN_SERVER");
    }
    void TearDown() override {
        for (int k = 0; k <= static_cast<int>(ServerKind::BrandEvent); ++k) Config::setHost(static_cast<ServerKind>(k), {});
        if (!saved_.isEmpty()) qputenv("VORN_SERVER", saved_);
        Config::setAppFlavor(Flavor::VORN);
    }

private:
    QByteArray saved_;
};

}  // namespace vorn::test
