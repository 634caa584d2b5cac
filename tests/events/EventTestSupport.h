/*
 * Gives event tests their common ground: SetUp installs an empty in-memory Pref as the shared
 * instance, then builds and starts a server from serverOptions(), which derived fixtures override
 * to change it.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/Pref.h"
#include "events/SocketIoClient.h"
#include "fakes/SocketIoServer.h"
#include "support/TestSupport.h"

namespace vorn::test {

// A fresh Socket.IO server and settings store per test.
class EventServerTest : public ::testing::Test {
protected:
    virtual SocketIoServer::Options serverOptions() const { return {}; }
    void SetUp() override {
        Pref::install(Pref::inMemory());
        server = std::make_unique<SocketIoServer>(serverOptions());
        ASSERT_TRUE(server->start()) << server->errors().toStdString();
    }
    void TearDown() override { server->stop(); }

    // A client that fails to connect within 10 seconds fails the test but is still returned, so
    // the caller never gets null.
    std::unique_ptr<events::SocketIoClient> connectedClient() {
        auto c = std::make_unique<events::SocketIoClient>(server->url());
        EXPECT_TRUE(waitUntil([&] { return c->isConnected(); }, 10000));
        return c;
    }

    std::unique_ptr<SocketIoServer> server;
};

}  // namespace vorn::test
