/*
 * Fetches a JSON manifest, compares its version numbers with the running build and, when the build
 * is older, asks the user to install. Control runs from check through checkWindowsUpdate to offer;
 * an accepted offer goes on through install, download if needed, and verifyAndOpen. busy_ marks a
 * running download and keeps a second one, or a folder cleanup, away from its files. Listeners
 * read state_ after stateChanged, while lastError_ keeps the reason a check failed. The long steps
 * are coroutines, so after a wait the members may be used only while the QPointer to this object
 * is still set.
 */
#include "session/UpdateCenter.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "base/Config.h"
#include "base/Dialogs.h"
#include "core/Log.h"
#include "core/NetGuard.h"
#include "record/Codec.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("update");

}  // namespace

// The schema is a function-local static: built on the first call, then shared by later ones. A
// member added to the struct needs an entry here too, under its JSON name.
const rec::Schema<UpdateManifest>& UpdateManifest::schema() {
    using T = UpdateManifest;
    static const rec::Schema<T> s("UpdateManifest", "", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, versionName).json("versionName"),
                                      VORN_FIELD(T, versionCode).json("versionCode"),
                                      VORN_FIELD(T, minSupport).json("minSupport"),
                                      VORN_FIELD(T, downloadUrl).json("downloadUrl"),
                                      VORN_FIELD(T, changeLog).json("changeLog"),
                                      VORN_FIELD(T, sourceUrl).json("sourceUrl"),
                                      VORN_FIELD(T, sha256checksum).json("sha256checksum"),
                                  });
    return s;
}

Result<UpdateManifest> UpdateManifest::fromJson(const Json& windows) { return rec::decodeReply<UpdateManifest>(windows); }

// Empty options get their defaults here, so the other methods use opts_ without checking again.
// versionStorePath has no default and must come from the caller.
UpdateCenter::UpdateCenter(Dialogs& dialogs, Options opts, QObject* parent) : QObject(parent), dialogs_(dialogs), opts_(std::move(opts)) {
    if (opts_.manifestUrl.isEmpty()) opts_.manifestUrl = Config::base(ServerKind::LiveCopyRest) + QStringLiteral("get_pos_update");
    if (opts_.downloadDir.isEmpty())
        opts_.downloadDir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/Update Center/");
    if (!opts_.openFile)
        opts_.openFile = [](const QString& path) {
            Log::warning(kArea, QStringLiteral("no handler to open ") + path);
            return false;
        };
}

// A path ending in "/files/My Setup.exe?x=1" gives "My_Setup.exe". A last segment of ".." loses
// both dots and, like an address ending in a slash, becomes "installer".
QString UpdateCenter::installerFileName(const QString& url) {
    // Only the path's last segment, never a query, a folder or a name that climbs out of the folder.
    QString seg = QUrl(url).path().section('/', -1);
    QString out;
    // The test below 128 limits letters and digits to ASCII, so an accented letter becomes an
    // underscore as a space does.
    for (QChar c : seg) out += (c.isLetterOrNumber() && c.unicode() < 128) || c == '.' || c == '-' || c == '_' ? c : QChar('_');
    while (out.startsWith('.')) out.remove(0, 1);
    return out.isEmpty() ? QStringLiteral("installer") : out;
}

// Creates the folder on every call, so localFile has this side effect too. deleteFileDirectory
// reads the option directly and so does not create a folder just to empty it.
QString UpdateCenter::directory() const {
    QDir().mkpath(opts_.downloadDir);
    return opts_.downloadDir;
}

QString UpdateCenter::localFile(const QString& url) const { return QDir(directory()).filePath(installerFileName(url)); }

// Feeds the file to the hash from the device rather than loading it whole. A file that cannot be
// opened or read counts as a mismatch, and so does a checksum that is not 64 hex digits long;
// upper or lower case makes no difference.
bool UpdateCenter::digestMatches(const QString& path, const std::string& sha256hex) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) return false;
    return QString::fromLatin1(h.result().toHex()).compare(QString::fromStdString(sha256hex), Qt::CaseInsensitive) == 0;
}

// The base-1024 logarithm, rounded down, picks the unit: for 1536 it is about 1.06, so index 1 and
// "1.50KB". Zero and negative counts take the early return, which also avoids the logarithm of
// zero.
QString UpdateCenter::formatBytes(int64_t bytes) {
    if (bytes < 1) return QStringLiteral("0Mb");
    static const char* units[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    int i = static_cast<int>(std::floor(std::log(static_cast<double>(bytes)) / std::log(1024.0)));
    // Keeps the index inside the nine-entry table whatever the floating-point logarithm yields.
    i = std::clamp(i, 0, 8);
    return QString::number(static_cast<double>(bytes) / std::pow(1024.0, i), 'f', 2) + QString::fromLatin1(units[i]);
}

// Removes the files directly in the folder, hidden ones included, but leaves the folder itself and
// its subfolders.
void UpdateCenter::deleteFileDirectory() {
    QDir d(opts_.downloadDir);
    if (!d.exists() || busy_) return;  // never under a download that is writing there
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden))
        if (QFile::remove(fi.filePath())) Log::info(kArea, QStringLiteral("Deleted file successfully: ") + fi.filePath());
}

// No value means no version was ever stored, which checkWindowsUpdate treats differently from a
// stored name that differs.
std::optional<QString> UpdateCenter::savedVersion() const {
    QSettings s(opts_.versionStorePath, QSettings::IniFormat);
    QVariant v = s.value(QStringLiteral("version_info"));
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

void UpdateCenter::saveVersion(const QString& name) {
    QSettings s(opts_.versionStorePath, QSettings::IniFormat);
    s.setValue(QStringLiteral("version_info"), name);
}

// Returns true once an update is being offered. False covers both "already up to date" and
// "failed"; callers tell them apart by lastError_, which is why it is cleared first.
QCoro::Task<bool> UpdateCenter::check() {
    lastError_.clear();
    const QUrl url(opts_.manifestUrl);
    if (!NetGuard::allow(url, kArea)) {
        lastError_ = QStringLiteral("the update address is not allowed here");
        co_return false;
    }
    QNetworkRequest req(url);
    NetGuard::prepare(req, 30000);
    QPointer<UpdateCenter> self(this);
    QNetworkReply* reply = nam_.get(req);
    NetGuard::watch(reply, 30000, kArea);
    co_await qCoro(reply).waitForFinished();
    // Deletion waits for the event loop, so the error and body can still be read below. No
    // co_await may be put between here and readAll.
    reply->deleteLater();
    if (!self) co_return false;
    if (reply->error() != QNetworkReply::NoError) {
        Log::error(kArea, QStringLiteral("Error in UpdateCenter.check: ") + reply->errorString());
        lastError_ = QStringLiteral("could not reach the update service (%1)").arg(reply->errorString());
        co_return false;
    }
    QByteArray body = reply->readAll();
    if (body.isEmpty()) {
        lastError_ = QStringLiteral("the update service sent an empty reply");
        co_return false;
    }
    auto parsed = rec::parseJson(std::string_view(body.constData(), body.size()));
    if (!parsed || !parsed->is_object()) {
        Log::error(kArea, QStringLiteral("Error in UpdateCenter.check: the manifest is not a JSON object"));
        lastError_ = QStringLiteral("the update service's reply is not JSON");
        co_return false;
    }
    // A missing "windows" member is passed on as null, so fromJson judges it and
    // checkWindowsUpdate reports any error in one place.
    Json windows = parsed->contains("windows") ? (*parsed)["windows"] : Json(nullptr);
    co_return co_await checkWindowsUpdate(std::move(windows));
}

// With versionCode 130 and minSupport 100, build 120 gets an offer it may postpone, build 90 gets
// one it may not, and build 130 gets none.
QCoro::Task<bool> UpdateCenter::checkWindowsUpdate(Json windows) {
    auto m = UpdateManifest::fromJson(windows);
    if (!m) {
        Log::error(kArea, QString::fromStdString("Error in UpdateCenter.check: " + m.error().message));
        lastError_ = QString::fromStdString("the update manifest cannot be read (" + m.error().message + ")");
        co_return false;
    }
    const bool canPostpone = opts_.buildNumber >= m->minSupport;
    if (opts_.buildNumber < m->versionCode) {
        const QString name = QString::fromStdString(m->versionName);
        // Another saved name means the folder may hold an installer from an earlier offer. When
        // the name is unchanged the files stay, so install can reuse a finished download.
        if (auto saved = savedVersion(); saved && *saved != name) deleteFileDirectory();
        saveVersion(name);
        // Not awaited: the task starts at once and carries on by itself, so the check returns true
        // while the question is still open. offer takes the manifest by value because m ends with
        // this function.
        offer(*m, canPostpone);
        co_return true;
    }
    // This build is current, so installers left from earlier updates are no longer needed.
    deleteFileDirectory();
    co_return false;
}

// Asks until the matter is settled. An optional update ends after one answer or one install
// attempt; a forced one ends when the installer has been opened or this object is gone.
QCoro::Task<void> UpdateCenter::offer(UpdateManifest m, bool canPostpone) {
    QPointer<UpdateCenter> self(this);
    DialogForm s;
    s.kind = "update";
    s.title = m.versionName;
    s.text = m.changeLog;
    if (canPostpone) s.buttons.push_back(DialogButton{"Later", Json("later"), "cancel"});
    s.buttons.push_back(DialogButton{"Install", Json("install"), "confirm"});
    s.dismissible = canPostpone;
    // A forced update comes back after every failed attempt: there is no way past it but installing.
    while (true) {
        RouteResult r = co_await dialogs_.ask(s);
        if (!self) co_return;
        // A missing result, as well as any answer other than "install", counts as declining.
        if (!r || *r != Json("install")) {
            if (canPostpone) co_return;
            continue;
        }
        const bool opened = co_await install(m);
        if (!self || opened || canPostpone) co_return;
    }
}

// Returns true when the digest matches and the handler reports success. A mismatching file is
// deleted so that it cannot be picked up by the next install; a matching one stays even if the
// handler returns false. The signal goes out on both sides of the hashing so listeners can show
// the verifying state.
bool UpdateCenter::verifyAndOpen(const QString& path, const UpdateManifest& m) {
    state_.verifying = true;
    Q_EMIT stateChanged();
    const bool ok = digestMatches(path, m.sha256checksum);
    state_.verifying = false;
    Q_EMIT stateChanged();
    if (!ok) {
        QFile::remove(path);
        Log::error(kArea, QStringLiteral("installer %1 does not match its sha256 checksum; deleted").arg(path));
        return false;
    }
    Log::info(kArea, QStringLiteral("installer verified: ") + path);
    return opts_.openFile(path);
}

QCoro::Task<bool> UpdateCenter::install(UpdateManifest m) {
    // Checked before anything else: a second "Install" while a download runs must not touch its file.
    if (busy_) {
        Log::info(kArea, QStringLiteral("an installer download is already running"));
        co_return false;
    }
    const QString path = localFile(QString::fromStdString(m.downloadUrl));
    if (QFileInfo::exists(path)) {
        if (verifyAndOpen(path, m)) co_return true;  // a file that does not verify is deleted: fetch it again
    }
    co_return co_await download(m);
}

// Writes to the partial name and moves the file to its final name only after a complete transfer.
// The early returns come before busy_ is set, so they have nothing to undo.
QCoro::Task<bool> UpdateCenter::download(UpdateManifest m) {
    if (busy_) co_return false;
    const QUrl url(QString::fromStdString(m.downloadUrl));
    if (!NetGuard::allow(url, kArea)) co_return false;
    const QString path = localFile(url.toString());
    const QString part = partialFile(path);
    // Truncating discards whatever an interrupted run left under the same partial name.
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Log::error(kArea, QStringLiteral("cannot write ") + part);
        co_return false;
    }
    QPointer<UpdateCenter> self(this);
    busy_ = true;
    state_ = DownloadState{};
    state_.downloading = true;
    Q_EMIT stateChanged();
    DialogForm form;
    form.kind = "downloadSheet";
    form.title = "Downloading...";
    form.dismissible = false;
    form.spinner = true;
    const int sheet = dialogs_.show(form);
    QNetworkRequest req(url);
    NetGuard::prepare(req, 60000);
    QNetworkReply* reply = nam_.get(req);
    // Bytes go to disk as they come, through a small buffer, never gathered in memory.
    reply->setReadBufferSize(64 * 1024);
    NetGuard::watch(reply, 2 * 60 * 60 * 1000, kArea);
    int64_t received = 0;
    bool tooLarge = false, writeFailed = false;
    const int64_t cap = opts_.maxInstallerBytes;
    // Runs on new data, on new headers and once more after the end. The size is checked twice
    // because the announced length may be absent or too small: a header above the cap stops the
    // transfer before more is written, and the running count catches the rest. The captured locals
    // live in the coroutine frame, which survives the wait.
    auto drain = [&, reply]() {
        const int64_t total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (total > cap) tooLarge = true;
        while (!tooLarge && !writeFailed && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(64 * 1024);
            received += chunk.size();
            // Tested before the write, so the chunk that crosses the cap does not reach the disk.
            if (received > cap) {
                tooLarge = true;
                break;
            }
            if (file.write(chunk) != chunk.size()) writeFailed = true;
        }
        if (tooLarge || writeFailed) {
            // The last drain runs after the reply has finished, when there is nothing left to
            // abort.
            if (reply->isRunning()) reply->abort();
            return;
        }
        // Without a content length total is 0, so progress stays at 0 instead of dividing by zero.
        // With it, 25 of 100 MB gives 0.25.
        state_.progress = total > 0 ? static_cast<double>(received) / static_cast<double>(total) : 0.0;
        state_.sizeText = formatBytes(received) + QStringLiteral("/") + formatBytes(total);
        Q_EMIT stateChanged();
    };
    connect(reply, &QNetworkReply::readyRead, this, drain);
    connect(reply, &QNetworkReply::metaDataChanged, this, drain);
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    if (!self) co_return false;
    // Bytes that came with the end of the transfer may still sit in the reply's buffer. They must
    // be written before the file is closed and renamed.
    drain();
    file.close();
    bool opened = false;
    // The two flags come before the network error because abort itself sets an error on the reply,
    // which would hide the real reason.
    if (tooLarge) {
        Log::error(kArea, QStringLiteral("installer refused: larger than %1").arg(formatBytes(cap)));
    } else if (writeFailed) {
        Log::error(kArea, QStringLiteral("cannot write ") + part);
    } else if (reply->error() != QNetworkReply::NoError) {
        Log::error(kArea, QStringLiteral("download failed: ") + reply->errorString());
    } else {
        // QFile::rename does not overwrite, so an older file of that name has to go first.
        QFile::remove(path);
        if (QFile::rename(part, path)) opened = verifyAndOpen(path, m);
        else Log::error(kArea, QStringLiteral("cannot move the installer into place: ") + path);
    }
    // Clears the partial file after a failure; after a successful rename there is none left to
    // remove.
    QFile::remove(part);
    state_.downloading = false;
    busy_ = false;
    dialogs_.navigator().close(sheet);
    Q_EMIT stateChanged();
    co_return opened;
}

}  // namespace vorn
