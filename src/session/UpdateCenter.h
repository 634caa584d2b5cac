#pragma once
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <functional>

#include "core/Result.h"
#include "record/Codec.h"

namespace vorn {

class Dialogs;

// The "windows" member of the update manifest; all seven members are required.
struct UpdateManifest {
    std::string versionName;
    int64_t versionCode = 0;
    int64_t minSupport = 0;
    std::string downloadUrl;
    std::string changeLog;
    std::string sourceUrl;
    std::string sha256checksum;
    static const rec::Schema<UpdateManifest>& schema();
    static Result<UpdateManifest> fromJson(const Json& windows);
};

// What the download sheet shows.
struct DownloadState {
    bool downloading = false;
    bool verifying = false;
    double progress = 0.0;
    QString sizeText = QStringLiteral("0Mb/0Mb");
};

// Asks the update manifest whether a newer build exists, offers it, downloads the installer into the
// "Update Center" folder and opens it with the system's handler, but only once its SHA-256 digest matches
// the manifest. Nothing else from the download is ever run.
class UpdateCenter : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString manifestUrl;       // default: the API base + "get_pos_update"
        QString downloadDir;       // default: the user's downloads folder + "/Update Center/"
        QString versionStorePath;  // the platform key/value file holding "version_info"
        int64_t buildNumber = 0;
        std::function<bool(const QString& path)> openFile;  // the system's handler (the window supplies it)
        // The manifest gives no size: an installer larger than this is refused rather than filling the disk.
        int64_t maxInstallerBytes = int64_t{1} << 30;
    };
    UpdateCenter(Dialogs& dialogs, Options opts, QObject* parent = nullptr);

    QCoro::Task<bool> check();
    QCoro::Task<bool> checkWindowsUpdate(Json windows);
    // "Install": verifies an installer already there, or downloads it; opens it when the digest matches.
    QCoro::Task<bool> install(UpdateManifest m);

    // The installer's local name: the last segment of the address path, made safe as a file name.
    static QString installerFileName(const QString& url);
    QString localFile(const QString& url) const;
    QString directory() const;  // created when missing
    static bool digestMatches(const QString& path, const std::string& sha256hex);
    static QString formatBytes(int64_t bytes);
    void deleteFileDirectory();
    std::optional<QString> savedVersion() const;
    void saveVersion(const QString& name);

    const DownloadState& state() const { return state_; }
    // Why the last check found no update to offer: empty when the manifest was read and this build is the
    // newest, else what went wrong (the manifest could not be fetched or read).
    const QString& lastError() const { return lastError_; }

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<bool> download(UpdateManifest m);
    bool verifyAndOpen(const QString& path, const UpdateManifest& m);
    QCoro::Task<void> offer(UpdateManifest m, bool canPostpone);
    Dialogs& dialogs_;
    Options opts_;
    DownloadState state_;
    QNetworkAccessManager nam_;
    bool busy_ = false;
    QString lastError_;
};

// The in-progress name of a download: a cut transfer never leaves a file under the installer's own name.
inline QString partialFile(const QString& path) { return path + QStringLiteral(".part"); }

}  // namespace vorn
