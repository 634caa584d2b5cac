/*
 * Runs the tests confined to loopback; the variable is set before the application object exists,
 * and VORN_TEST_LOG turns on log echo.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/NetGuard.h"

int main(int argc, char** argv) {
    qputenv("VORN_LOOPBACK_ONLY", "1");
    QCoreApplication app(argc, argv);
    vorn::NetGuard::setLoopbackOnly(true);
    vorn::Log::setEchoToStderr(qEnvironmentVariableIsSet("VORN_TEST_LOG"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
