/*
 * Checks that the managers handed out by sharedNetworkClient are destroyed before the application
 * object is gone. The parent test runs its own executable again, filtered to the child test,
 * because the moment of interest comes after a test body has returned. The child makes one request
 * per purpose and prints a line as each manager dies; the parent reads those lines and the exit
 * state.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QProcess>
#include <cstdio>

#include "core/HttpText.h"
#include "core/SharedNetwork.h"
#include "fakes/RawHttpServer.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {
const char* const kPurposes[] = {"first", "second"};
}

// The child half of the test below: only inside the child process it starts, whose application object
// then ends with the shared managers still holding their connections.
TEST(SharedNetworkChild, UsesItsManagersAndLetsTheApplicationEnd) {
    // In an ordinary run of the suite the variable is unset, so this half is skipped.
    if (qgetenv("VORN_SHARED_NETWORK_CHILD").isEmpty()) GTEST_SKIP() << "runs only as the lifetime test's child";
    // Never ended: it outlives the application, as a peer that keeps its connections open would.
    auto* server = new test::RawHttpServer([](const QByteArray&) {
        return std::vector<test::RawHttpServer::Chunk>{{0, test::RawHttpServer::reply(200, "{}")}};
    });
    ASSERT_NE(server->listen(), 0);
    for (const char* purpose : kPurposes) {
        QNetworkAccessManager& manager = sharedNetworkClient(purpose);
        ASSERT_EQ(&manager, &sharedNetworkClient(purpose));
        // The lambda runs during the manager's destruction, after this body has returned, so it
        // captures only a pointer to a string literal. QCoreApplication::instance() is null once
        // the application has been destroyed.
        QObject::connect(&manager, &QObject::destroyed, [purpose]() {
            std::printf("%s %s\n", purpose, QCoreApplication::instance() ? "ended-while-the-application-stood" : "ended-too-late");
            std::fflush(stdout);
        });
        HttpTextRequest r;
        r.url = QUrl(server->url(QStringLiteral("/ping")));
        r.timeoutMs = 5000;
        std::optional<Result<std::string>> out;
        // The coroutine reaches its captures through this lambda object, so the lambda must
        // outlive the task; waitFor returns only when it has finished.
        auto run = [&]() -> QCoro::Task<void> { out.emplace(co_await httpText(&manager, std::move(r))); };
        QCoro::waitFor(run());
        ASSERT_TRUE(out && *out) << purpose;
    }
    EXPECT_NE(&sharedNetworkClient(kPurposes[0]), &sharedNetworkClient(kPurposes[1]));
}

TEST(SharedNetwork, EveryManagerEndsWhileTheApplicationStillStands) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORN_SHARED_NETWORK_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SharedNetworkChild.*")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A skipped child also exits with 0, so the printed lines are what prove the order.
    for (const char* purpose : kPurposes)
        EXPECT_TRUE(out.contains(QByteArray(purpose) + " ended-while-the-application-stood")) << out.toStdString();
}
