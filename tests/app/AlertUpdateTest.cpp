/*
 * Checks two parts of the till: the alert sounds with their stop timer, and the update path from
 * manifest to opened installer. The sound tests log player calls instead of making noise, and
 * check that the named files are WAV. The update tests share a fixture whose simulated server
 * hands out a fake installer, while `windows()` builds a manifest pointing at it with a digest of
 * chosen bytes. `UpdateCenter` then downloads into a temporary folder, compares digests and passes
 * the path to a callback that records it. So a test judges the outcome by the paths opened, the
 * files left on disk and the dialogs shown.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "support/BackOfficeSupport.h"
#include "support/ShellFixture.h"
#include "app/AlertNotification.h"
#include "session/UpdateCenter.h"
#include "app/AppSettings.h"

using namespace vorn;
using namespace vorn::test;
using Reply = sim::BackofficeSim::Reply;

namespace {

// Writes each call as one string, with the loop flag as a prefix, so a single list comparison
// checks sound, mode and order together.
struct FakePlayer : SoundPlayer {
    QStringList log;
    void play(const QString& s, bool loop) override { log << (loop ? "loop " : "once ") + s; }
    void stop() override { log << "stop"; }
};

TEST(AlertSounds, LoopsStopAfterTheirTimeAndOneShotsLeaveTheTimer) {
    // The raw pointer is kept only for reading the log. `alerts` owns the player, so the pointer
    // is good for as long as `alerts` lives.
    auto* player = new FakePlayer;
    AlertNotification alerts{std::unique_ptr<SoundPlayer>(player)};
    alerts.playNotification();
    EXPECT_EQ(alerts.stopIntervalMs(), 30000);
    alerts.playNotificationSingle();  // replaces the pending stop
    EXPECT_EQ(alerts.stopIntervalMs(), 5000);
    alerts.successAlert();
    EXPECT_TRUE(alerts.stopPending());  // a one-shot sound is still cut by the pending stop
    alerts.errorAlert();
    alerts.platKds();  // no kitchen sound configured: the program's own tone
    alerts.stopNotification();
    EXPECT_EQ(player->log, (QStringList{"loop audio/notification.wav", "loop audio/notification.wav", "once audio/payment_success.wav",
                                        "once audio/errorAlert.wav", "once audio/kitchen_order.wav", "stop"}));

    auto pref = Pref::inMemory();
    // An unset preference counts as off: the log stays at the six entries compared above. Once the
    // key is true, the same call adds a seventh.
    AlertNotification::successAlertIfWanted(alerts, *pref);
    EXPECT_EQ(player->log.size(), 6);
    pref->set(key::AlertOnSuccessfullPayments, true);
    AlertNotification::successAlertIfWanted(alerts, *pref);
    EXPECT_EQ(player->log.last(), "once audio/payment_success.wav");
}

// Every sound the alerts name is in the asset folder, as a WAV file the player can open.
TEST(AlertSounds, EachNamedSoundShipsAsAWaveFile) {
    for (const QString& name : {AlertNotification::kChime, AlertNotification::kSuccess, AlertNotification::kError}) {
        QFile f(QDir(QStringLiteral(VORN_SOURCE_DIR "/assets")).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        // Twelve bytes are enough: a WAV file starts with "RIFF", then a four-byte size, then
        // "WAVE" at offset 8.
        const QByteArray head = f.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") << name.toStdString();
        EXPECT_GT(f.size(), 1000) << name.toStdString();
    }
}

TEST(UpdateFiles, ByteCountsAndInstallerNames) {
    struct Bytes {
        int64_t n;
        const char* text;
    };
    // The unit is chosen before rounding. 1048575 is one byte short of a megabyte, so it stays in
    // KB, and 1023.999 is then printed as 1024.00. Zero has a text of its own, without decimals.
    for (const Bytes& b :
         {Bytes{0, "0Mb"}, Bytes{500, "500.00Bytes"}, Bytes{1536, "1.50KB"}, Bytes{1048576, "1.00MB"}, Bytes{1048575, "1024.00KB"}})
        EXPECT_EQ(UpdateCenter::formatBytes(b.n), QString::fromLatin1(b.text)) << b.n;
    struct Name {
        const char* url;
        const char* file;
    };
    // The name comes from the server's URL and becomes a file name on disk, so it must not carry a
    // path. The query is dropped, and `%2E%2E%2Fevil.exe` decodes to `../evil.exe`, of which the
    // last part is kept. The space and the `$` each become an underscore, and a URL with no usable
    // name gives "installer".
    for (const Name& n : {Name{"https://x/dl/setup_2.4.exe", "setup_2.4.exe"}, Name{"https://x/dl/setup.exe?v=2&a=b", "setup.exe"},
                          Name{"https://x/dl/..", "installer"}, Name{"https://x/dl/%2E%2E%2Fevil.exe", "evil.exe"},
                          Name{"https://x/", "installer"}, Name{"https://x/a/se tup$.exe", "se_tup_.exe"}})
        EXPECT_EQ(UpdateCenter::installerFileName(QString::fromLatin1(n.url)), QString::fromLatin1(n.file)) << n.url;
}

class UpdateTest : public ShellTest {
protected:
    void SetUp() override {
        // The base fixture goes first, because the lines below use its `app` and `sim`.
        ShellTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
        UpdateCenter::Options o;
        o.downloadDir = tmp.filePath("Update Center/");
        o.versionStorePath = tmp.filePath("platform.ini");
        // The build number the manifests are measured against: version code 125 is newer and 120
        // is current, while a `minSupport` of 121 puts this build below the supported range and
        // 100 does not.
        o.buildNumber = 120;
        // Records the path instead of launching it, and reports success, so `install` can finish
        // with true.
        o.openFile = [this](const QString& p) {
            opened << p;
            return true;
        };
        center = std::make_unique<UpdateCenter>(app->dialogs, o);
        installer = QByteArray("MZ fake installer bytes ").repeated(1000);
        sim.on("GET", "/files/setup_2.4.exe", [this](const sim::BackofficeSim::Request&) {
            return Reply{200, installer, "application/octet-stream", 0};
        });
    }
    // `digestOf` is the content the checksum is made from, not what the server sends: passing
    // other bytes produces a mismatch. The hex is upper-cased, while `toHex()` gives lower case,
    // so verification has to ignore letter case.
    Json windows(int64_t code, int64_t minSupport, QByteArray digestOf) {
        return Json{{"versionName", "2.4"},
                    {"versionCode", code},
                    {"minSupport", minSupport},
                    {"downloadUrl", (sim.baseUrl() + "/files/setup_2.4.exe").toStdString()},
                    {"changeLog", "Faster"},
                    {"sourceUrl", "https://example.invalid/src"},
                    {"sha256checksum", QCryptographicHash::hash(digestOf, QCryptographicHash::Sha256).toHex().toUpper().toStdString()}};
    }
    // Declared before `center`, so the folder is removed after the update center has been
    // destroyed.
    QTemporaryDir tmp;
    std::unique_ptr<UpdateCenter> center;
    QStringList opened;
    QByteArray installer;
};

TEST_F(UpdateTest, OfferPostponableOrForced) {
    host->answers["update"] = answer(Json("later"));
    EXPECT_TRUE(awaitTask(center->checkWindowsUpdate(windows(125, 100, installer))));
    spin(20);
    ASSERT_FALSE(host->dialogs.empty());
    EXPECT_EQ(host->dialogs.back().buttons.size(), 2u);
    EXPECT_TRUE(host->dialogs.back().dismissible);

    // Cleared so that `front()` below is the forced offer and not the postponable one from the
    // first half.
    host->dialogs.clear();
    host->answers["update"] = answer(Json("install"));
    // Build 120 is below the minimum of 121, so the offer loses its second button and can't be
    // dismissed.
    EXPECT_TRUE(awaitTask(center->checkWindowsUpdate(windows(125, 121, installer))));
    ASSERT_TRUE(waitUntil([&]() { return !opened.isEmpty(); }));
    EXPECT_EQ(host->dialogs.front().buttons.size(), 1u);
    EXPECT_FALSE(host->dialogs.front().dismissible);
    EXPECT_EQ(opened.first(), tmp.filePath("Update Center/setup_2.4.exe"));
    EXPECT_EQ(center->savedVersion(), QStringLiteral("2.4"));
}

TEST_F(UpdateTest, AMismatchedDigestDeletesTheFileAndOpensNothing) {
    host->answers["update"] = answer(Json("install"));
    // The manifest parses, since its digest is well formed; it just belongs to other bytes than
    // those served. The refusal therefore comes from `install`, after the download.
    auto m = UpdateManifest::fromJson(windows(125, 100, "other bytes"));
    ASSERT_TRUE(m.ok());
    EXPECT_FALSE(awaitTask(center->install(*m)));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(tmp.filePath("Update Center/setup_2.4.exe")));
    // The right digest, whatever its letter case, opens it.
    m = UpdateManifest::fromJson(windows(125, 100, installer));
    EXPECT_TRUE(awaitTask(center->install(*m)));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(UpdateTest, CurrentBuildsAndBadManifests) {
    QDir().mkpath(tmp.filePath("Update Center"));
    QFile old(tmp.filePath("Update Center/old.exe"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // Version code 120 equals the running build, so there is no offer, and the check also clears
    // old installers from the download folder.
    EXPECT_FALSE(awaitTask(center->checkWindowsUpdate(windows(120, 100, installer))));
    EXPECT_FALSE(QFile::exists(old.fileName()));
    Json w = windows(125, 100, installer);
    // A manifest lacking one expected field is turned down as a whole: the check answers false and
    // no dialog appears, although 125 would be newer.
    w.erase("sourceUrl");
    EXPECT_FALSE(awaitTask(center->checkWindowsUpdate(w)));
    EXPECT_TRUE(host->dialogs.empty());

    // The whole check against the manifest address.
    sim.on("GET", "/api/get_pos_update", [](const sim::BackofficeSim::Request&) { return Reply::json(Json{{"linux", 1}}); });
    EXPECT_FALSE(awaitTask(center->check()));
}

TEST_F(UpdateTest, ASecondInstallDuringADownloadLeavesItAlone) {
    sim.on("GET", "/files/setup_2.4.exe", [this](const sim::BackofficeSim::Request&) {
        return Reply{200, installer, "application/octet-stream", 400};
    });
    auto m = UpdateManifest::fromJson(windows(125, 100, installer));
    ASSERT_TRUE(m.ok());
    std::optional<bool> first;
    // The captures live in the lambda object and not in the coroutine frame, so `run` must stay in
    // scope until the coroutine has finished.
    auto run = [&]() -> QCoro::Task<void> { first = co_await center->install(*m); };
    auto task = run();
    // The second call has to come while the transfer is under way; without this wait it might be
    // the one that starts the download.
    ASSERT_TRUE(waitUntil([&] { return center->state().downloading; }));
    EXPECT_FALSE(awaitTask(center->install(*m)));  // refused at once
    center->deleteFileDirectory();                 // nor may a check clear the folder under it
    EXPECT_TRUE(QFile::exists(partialFile(tmp.filePath("Update Center/setup_2.4.exe"))));
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_TRUE(*first);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(QFile::exists(partialFile(tmp.filePath("Update Center/setup_2.4.exe"))));
}

TEST_F(UpdateTest, AFileThatDoesNotVerifyIsFetchedAgain) {
    // What a cut transfer of an older build left under the installer's name.
    QDir().mkpath(tmp.filePath("Update Center"));
    QFile cut(tmp.filePath("Update Center/setup_2.4.exe"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first 100 of 24000 bytes: the name is right but the digest can't match, so the file's
    // presence alone must not count as a finished download.
    cut.write(installer.left(100));
    cut.close();
    auto m = UpdateManifest::fromJson(windows(125, 100, installer));
    EXPECT_TRUE(awaitTask(center->install(*m)));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(UpdateTest, AnInstallerOverTheCapIsRefusedAndNothingIsLeft) {
    UpdateCenter::Options o;
    o.downloadDir = tmp.filePath("Update Center/");
    o.versionStorePath = tmp.filePath("platform.ini");
    o.buildNumber = 120;
    o.openFile = [this](const QString& p) {
        opened << p;
        return true;
    };
    o.maxInstallerBytes = 4096;  // the fake installer is about 24 KB
    // A second center is needed because the options are handed over at construction and the
    // fixture's own has no such cap.
    UpdateCenter small(app->dialogs, o);
    test::LogCapture log;
    auto m = UpdateManifest::fromJson(windows(125, 100, installer));
    EXPECT_FALSE(awaitTask(small.install(*m)));
    EXPECT_TRUE(opened.isEmpty());
    // Lists every file in the folder, so a leftover partial download would fail this as well as a
    // finished one.
    EXPECT_TRUE(QDir(tmp.filePath("Update Center")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(log.contains("larger than"));
}

TEST_F(UpdateTest, AChangedOfferDropsTheEarlierInstaller) {
    // The remembered version 2.3 differs from the offered 2.4, which makes the earlier installer
    // stale. It goes even though the user answers "later".
    center->saveVersion("2.3");
    QDir().mkpath(tmp.filePath("Update Center"));
    QFile old(tmp.filePath("Update Center/setup_2.3.exe"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    host->answers["update"] = answer(Json("later"));
    EXPECT_TRUE(awaitTask(center->checkWindowsUpdate(windows(125, 100, installer))));
    EXPECT_FALSE(QFile::exists(old.fileName()));
}

}  // namespace
