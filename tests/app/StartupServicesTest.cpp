/*
 * Checks how the program starts: the registry that makes services on demand, the settings and
 * certificate helpers, and the one-instance rule per data folder. The first tests call the classes
 * in this process. The later ones launch the built program as a child process with an environment
 * of their own and judge it by exit code, output or a connection to its channel. Those that leave
 * a program running wait until it is up before testing, then stop it themselves.
 */
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "app/ServiceRegistry.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "support/TestSupport.h"
#include "base/BaseSettings.h"
#include "session/SessionSettings.h"

using namespace vorn;

namespace {

struct Counted {
    static inline int made = 0;
    Counted() { ++made; }
};

TEST(ServiceRegistryTest, LazyEntriesAreMadeOnceAtTheFirstLookup) {
    ServiceRegistry r;
    // The counter is static and outlives a test, so it is reset before the registry can make
    // anything.
    Counted::made = 0;
    r.lazy<Counted>([]() { return std::make_shared<Counted>(); });
    EXPECT_FALSE(r.created<Counted>());
    EXPECT_EQ(Counted::made, 0);
    Counted* a = &r.get<Counted>();
    Counted* b = r.find<Counted>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(Counted::made, 1);
    auto s = std::make_shared<std::string>("x");
    r.put<std::string>(s, ServiceRegistry::Kind::Immediate);
    // Comparing addresses shows that the registry hands out the very object that was put in, not a
    // copy.
    EXPECT_EQ(&r.get<std::string>(), s.get());
    // For a type nobody registered, find gives null while get throws.
    EXPECT_EQ(r.find<int>(), nullptr);
    EXPECT_THROW(r.get<int>(), std::logic_error);
}

TEST(StartupTest, FlavourFromTheSettings) {
    auto p = Pref::inMemory();
    EXPECT_EQ(startup::readFlavor(*p), Flavor::VORN);
    p->set(key::SELECTED_FLAVOR, "KDS");
    EXPECT_EQ(startup::readFlavor(*p), Flavor::KDS);
    // A stored name that matches no flavour falls back to VORN, as an empty store does, even
    // though KDS was read just before.
    p->set(key::SELECTED_FLAVOR, "NOT_A_FLAVOR");
    EXPECT_EQ(startup::readFlavor(*p), Flavor::VORN);
}

TEST(StartupTest, AMissingOrUnreadableCertificateIsSilent) {
    EXPECT_FALSE(startup::addCertificateAuthority(QStringLiteral("/nonexistent/ca.pem")));
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write("-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n");
    // Written bytes may still sit in the file object's buffer; the flush puts them on disk before
    // the path is opened by name.
    f.flush();
    EXPECT_FALSE(startup::addCertificateAuthority(f.fileName()));
}

TEST(SingleInstanceTest, TheSecondClaimOfAFolderHandsOverAndOtherFoldersDoNotMeet) {
    QTemporaryDir a, b;
    EXPECT_NE(SingleInstance::channelName(a.path()), SingleInstance::channelName(b.path()));
    SingleInstance first(a.path());
    ASSERT_TRUE(first.claim());
    int raised = 0;
    // Connected before the second claim, so the request to raise cannot be missed.
    QObject::connect(&first, &SingleInstance::raiseRequested, [&]() { ++raised; });
    SingleInstance other(b.path());
    EXPECT_TRUE(other.claim());
    SingleInstance second(a.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(test::waitUntil([&]() { return raised == 1; }));
}

TEST(SingleInstanceTest, StartingTheProgramTwiceEndsTheSecondWithZero) {
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORN_DATA_DIR", data.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VORN_SERVER", "http://127.0.0.1:9");
    env.insert("VORN_LOOPBACK_ONLY", "1");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(VORN_APP_BINARY), {});
    ASSERT_TRUE(first.waitForStarted());
    // The first program is up once its channel answers.
    const QString channel = SingleInstance::channelName(data.path());
    // A started process has not necessarily claimed its folder yet. Launching the second one too
    // early could let it win the claim, so a fresh socket tries the channel until it connects.
    ASSERT_TRUE(test::waitUntil(
        [&]() {
            QLocalSocket s;
            s.connectToServer(channel);
            return s.waitForConnected(100);
        },
        15000));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(VORN_APP_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // Asks politely first and kills after five seconds; the last wait collects the process before
    // its QProcess is destroyed.
    first.terminate();
    if (!first.waitForFinished(5000)) first.kill();
    first.waitForFinished(2000);
}

TEST(CustomerDisplaySwitchTest, TheSwitchHandsOverToTheDisplayProgramWithTheOtherArguments) {
    QProcess vorn;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    vorn.setProcessEnvironment(env);
    vorn.start(QStringLiteral(VORN_APP_BINARY), {QStringLiteral("--customer-display"), QStringLiteral("--help")});
    ASSERT_TRUE(vorn.waitForFinished(15000));
    EXPECT_EQ(vorn.exitCode(), 0);
    // The display's own options, which the point of sale does not have.
    EXPECT_TRUE(vorn.readAllStandardOutput().contains("The display id the host gives."));
}

TEST(ResponsiveSwitchTest, ANarrowScreenIsLaidOutAtTheWideWidthAndScaledDown) {
    QTemporaryDir data;
    QFile settings(QDir(data.path()).filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"FORCE_RESPONSIVE": {"t": "b", "v": true}})");
    settings.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORN_DATA_DIR", data.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");  // a screen 800 px wide
    env.insert("VORN_SERVER", "http://127.0.0.1:9");
    env.insert("VORN_LOOPBACK_ONLY", "1");
    // A scale factor inherited from the developer's shell would change the expected numbers.
    env.remove("QT_SCALE_FACTOR");
    QProcess vorn;
    vorn.setProcessEnvironment(env);
    vorn.setProcessChannelMode(QProcess::MergedChannels);
    vorn.start(QStringLiteral(VORN_APP_BINARY), {});
    ASSERT_TRUE(vorn.waitForStarted());
    QByteArray said;
    const bool scaled = test::waitUntil(
        [&]() {
            // Output arrives in pieces, so it is gathered until the whole line is there. The
            // factor is 800 / 1366 = 0.58565, printed as 0.5857.
            said += vorn.readAll();
            return said.contains("laid out 1366 px wide, scaled by 0.5857");
        },
        15000);
    vorn.terminate();
    if (!vorn.waitForFinished(5000)) vorn.kill();
    vorn.waitForFinished(2000);
    // Checked only after the program has been stopped, so a failure leaves no process behind; the
    // end of its output explains what went wrong.
    EXPECT_TRUE(scaled) << said.right(2000).toStdString();
}

}  // namespace
