#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <QCoreApplication>

#include "platform/AppPlatform.h"

using namespace vorn;

namespace {

// Feeds the application's states as the window system reports them.
class StatePlatform : public AppPlatform {
public:
    void feed(Qt::ApplicationState s) { applicationStateChanged(static_cast<int>(s)); }
};

TEST(AppPlatform, ResumedOnlyWhenComingBackToTheForeground) {
    StatePlatform p;
    int resumes = 0;
    QObject::connect(&p, &AppPlatform::resumed, [&] { ++resumes; });
    // The first report only says where the program stands.
    p.feed(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 0);
    p.feed(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 0);
    p.feed(Qt::ApplicationInactive);
    p.feed(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 1);
    p.feed(Qt::ApplicationHidden);
    p.feed(Qt::ApplicationSuspended);
    p.feed(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 2);
}

// A restart that starts a stand-in program and records the exit instead of ending the test.
class RestartPlatform : public AppPlatform {
public:
    void exitApplication(int code) override { exited = code; }
    int exited = -1;

protected:
    QString restartProgram() const override { return QStringLiteral("/bin/true"); }
};

// The script that started the program waits on the fresh copy by the id the restart leaves in its file,
// not on every process of the same path.
TEST(AppPlatform, ARestartLeavesTheFreshCopysIdForTheScriptThatStartedIt) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pos.pid"));
    qputenv(AppPlatform::kPidFile, pidFile.toUtf8());
    RestartPlatform p;
    ASSERT_TRUE(p.restartApplication());
    qunsetenv(AppPlatform::kPidFile);
    EXPECT_EQ(p.exited, 0);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bool ok = false;
    const qint64 pid = f.readAll().trimmed().toLongLong(&ok);
    EXPECT_TRUE(ok);
    EXPECT_GT(pid, 0);
    EXPECT_NE(pid, QCoreApplication::applicationPid());
}

}  // namespace
