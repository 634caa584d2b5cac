/*
 * Delivers product photo thumbnails without making the caller wait: thumbnail() answers from
 * memory or returns a null image and starts a load that ends in ready() or failed(). A load goes
 * to the disk files if there are some, otherwise into a download queue, and decoding runs on a
 * worker pool. Workers get copies of what they need and post results back to this object, so its
 * sets, queue and memory cache are changed on its own thread. An address stays in the loading set
 * from the first request until finished() or failedLoad(), which keeps it from being loaded twice
 * at once.
 */
#include "base/PhotoCache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

#include "core/Log.h"
#include "core/NetGuard.h"
#include "core/SharedNetwork.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("photos");

// Decoded straight at (about) the thumbnail's size: JPEG readers scale while they decode.
QImage decodeScaled(QIODevice* device, const QSize& box) {
    QImageReader reader(device);
    reader.setAutoTransform(true);
    // The size comes from the picture's header, before decoding. When the format does not tell it,
    // the picture is decoded in full and scaled further down.
    const QSize full = reader.size();
    // The result covers the box instead of fitting inside it: 4000x2000 for a 200x200 box becomes
    // 400x200. A picture that already fits within the box is not enlarged.
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatioByExpanding));
    QImage img = reader.read();
    if (img.isNull()) return {};
    const QSize cover = img.size().scaled(box, Qt::KeepAspectRatioByExpanding);
    if (img.width() > cover.width() || img.height() > cover.height())
        img = img.scaled(cover, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// QSaveFile writes to a temporary file and puts it in place on commit(), so a failed save leaves
// no half-written thumbnail under the final name.
bool saveThumbnail(const QImage& img, const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const bool ok = img.hasAlphaChannel() ? img.save(&f, "PNG") : img.save(&f, "JPG", 88);
    return ok && f.commit();
}

// Removes files by age until the rest fit. With a budget of 100 and files of 60, 50 and 40, oldest
// first, the total of 150 drops to 90 after the first removal and the loop stops.
void pruneDisk(const QString& dir, qint64 budget) {
    QFileInfoList files = QDir(dir).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);  // oldest first
    qint64 total = 0;
    for (const auto& f : files) total += f.size();
    for (const auto& f : files) {
        if (total <= budget) break;
        total -= f.size();
        QFile::remove(f.absoluteFilePath());
    }
}

}  // namespace

PhotoCache::PhotoCache(QNetworkAccessManager& nam, Options options, QObject* parent)
    : QObject(parent), nam_(nam), opt_(std::move(options)) {
    pool_.setMaxThreadCount(std::max(1, opt_.workers));
    // Costs are counted in KiB, here and in finished(), with at least 1 so that the cache can hold
    // something.
    memory_.setMaxCost(static_cast<qsizetype>(std::max<qint64>(1, opt_.memoryBytes / 1024)));
    if (!opt_.directory.isEmpty()) {
        QDir().mkpath(opt_.directory);
        QFile::setPermissions(opt_.directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString dir = opt_.directory;
        const qint64 budget = opt_.diskBytes;
        // Runs on a worker so that construction does not wait for the disk; it is started only
        // here, so files added later are not pruned by this object.
        pool_.start([dir, budget]() { pruneDisk(dir, budget); });
    }
}

PhotoCache::~PhotoCache() {
    // Workers post their results to this object; none may outlive it.
    pool_.clear();
    pool_.waitForDone();
}

QString PhotoCache::originalPath(const QString& url) const {
    // The hash turns an address of any length, with its slashes and query, into a fixed 40-digit
    // file name.
    const QByteArray h = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(opt_.directory).filePath(QString::fromLatin1(h) + QStringLiteral(".img"));
}

// The size is part of the name, so after a change of thumbnail size the old files no longer match
// and new ones are made from the originals.
QString PhotoCache::thumbnailPath(const QString& url) const {
    const QByteArray h = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(opt_.directory)
        .filePath(
            QStringLiteral("%1-%2x%3.thumb").arg(QString::fromLatin1(h)).arg(opt_.thumbnailSize.width()).arg(opt_.thumbnailSize.height()));
}

// A null image means not available now. For a malformed address failed() is emitted before this
// call returns, so callers must be ready for the signal from within it.
QImage PhotoCache::thumbnail(const QString& url) {
    if (url.isEmpty()) return {};
    // The cache owns the object and may drop it later; the returned QImage shares the pixels and
    // stays valid.
    if (QImage* img = memory_.object(url)) return *img;
    // A failed address is not tried again until retry() clears the set, which spares a repainting
    // view from repeating the request.
    if (failed_.contains(url) || loading_.contains(url)) return {};
    const QUrl u(url);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")) || u.host().isEmpty()) {
        failedLoad(url, QStringLiteral("not a web address"));
        return {};
    }
    loading_.insert(url);
    const bool thumbOnDisk = !opt_.directory.isEmpty() && QFileInfo::exists(thumbnailPath(url));
    const bool originalOnDisk = !opt_.directory.isEmpty() && QFileInfo::exists(originalPath(url));
    if (thumbOnDisk || originalOnDisk) {
        decodeFromDisk(url, thumbOnDisk);
    } else {
        waiting_.append(url);
        pumpDownloads();
    }
    return {};
}

// Starts nothing itself; the next thumbnail() call for an address loads it again.
void PhotoCache::retry() { failed_.clear(); }

void PhotoCache::clearMemory() { memory_.clear(); }

void PhotoCache::decodeFromDisk(const QString& url, bool haveThumbnail) {
    const QString thumb = thumbnailPath(url);
    const QString original = originalPath(url);
    const QSize box = opt_.thumbnailSize;
    pool_.start([this, url, thumb, original, box, haveThumbnail]() {
        QImage img;
        if (haveThumbnail) {
            QFile f(thumb);
            if (f.open(QIODevice::ReadOnly)) img = decodeScaled(&f, box);
        }
        // Reached with no thumbnail file or an unreadable one; the original is decoded instead and
        // its thumbnail written anew.
        if (img.isNull()) {
            QFile f(original);
            if (f.open(QIODevice::ReadOnly)) img = decodeScaled(&f, box);
            if (!img.isNull()) saveThumbnail(img, thumb);
        }
        // The queued call runs on this object's thread, the only place where the members may be
        // changed.
        QMetaObject::invokeMethod(
            this,
            [this, url, img]() {
                if (img.isNull()) {
                    // The files are damaged: fetch the picture again.
                    QFile::remove(thumbnailPath(url));
                    QFile::remove(originalPath(url));
                    // The address is still in the loading set, so it goes straight to the queue,
                    // and thumbnail() calls meanwhile start no second load.
                    waiting_.append(url);
                    pumpDownloads();
                } else {
                    finished(url, img);
                }
            },
            Qt::QueuedConnection);
    });
}

// Fills the free download slots in the order of asking. Called after an address is queued and
// after a download ends, so the queue keeps moving.
void PhotoCache::pumpDownloads() {
    while (downloads_ < std::max(1, opt_.maxDownloads) && !waiting_.isEmpty()) startDownload(waiting_.takeFirst());
}

void PhotoCache::startDownload(const QString& url) {
    const QUrl u(url);
    // A refusal takes no slot, so the loop in pumpDownloads() simply goes on to the next address.
    if (!NetGuard::allow(u, kArea)) {
        failedLoad(url, QStringLiteral("destination refused"));
        return;
    }
    QNetworkRequest req(u);
    NetGuard::prepare(req, opt_.timeoutMs);
    QNetworkReply* reply = nam_.get(req);
    NetGuard::watch(reply, opt_.timeoutMs, kArea);
    ++downloads_;
    const qint64 limit = opt_.maxDownloadBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 got, qint64 total) {
        // The total is -1 while unknown, so the bytes received are checked as well. abort() ends
        // in the finished handler below with OperationCanceledError.
        if (got > limit || total > limit) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url]() {
        reply->deleteLater();
        // The slot must be free before pumpDownloads() runs at the end of this handler, or the
        // next download would not start.
        --downloads_;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            failedLoad(url, reply->error() == QNetworkReply::OperationCanceledError
                                ? QStringLiteral("too large or too slow")
                                : QStringLiteral("HTTP %1 %2").arg(status).arg(reply->errorString()));
        } else {
            decodeDownloaded(url, reply->readAll());
        }
        pumpDownloads();
    });
}

void PhotoCache::decodeDownloaded(const QString& url, QByteArray bytes) {
    const QString thumb = thumbnailPath(url);
    const QString original = originalPath(url);
    const bool toDisk = !opt_.directory.isEmpty();
    const QSize box = opt_.thumbnailSize;
    pool_.start([this, url, thumb, original, box, toDisk, bytes = std::move(bytes)]() {
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        const QImage img = decodeScaled(&buf, box);
        // The original is written only after it has decoded, so an error page sent in place of a
        // picture is not stored.
        if (!img.isNull() && toDisk) {
            QSaveFile f(original);
            // A short write skips commit(), and QSaveFile then discards its temporary file.
            if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) f.commit();
            saveThumbnail(img, thumb);
        }
        QMetaObject::invokeMethod(
            this,
            [this, url, img]() {
                if (img.isNull()) failedLoad(url, QStringLiteral("not a picture"));
                else finished(url, img);
            },
            Qt::QueuedConnection);
    });
}

void PhotoCache::finished(const QString& url, const QImage& image) {
    // The loading mark is cleared and the image stored before ready() goes out, so a slot can ask
    // thumbnail() for it right away.
    loading_.remove(url);
    memory_.insert(url, new QImage(image), static_cast<qsizetype>(std::max<qint64>(1, image.sizeInBytes() / 1024)));
    Q_EMIT ready(url);
}

void PhotoCache::failedLoad(const QString& url, const QString& why) {
    loading_.remove(url);
    // Marked as failed before the signal, so a slot that calls thumbnail() again gets a null image
    // and not a new load.
    failed_.insert(url);
    Log::info(kArea, QStringLiteral("a product photo could not be loaded (%1)").arg(why));
    Q_EMIT failed(url);
}

PhotoCache& PhotoCache::shared() {
    // The cache is a child of the network client and is deleted with it; the QPointer then turns
    // null, and the next call makes a new cache.
    static QPointer<PhotoCache> cache;
    if (!cache) {
        QNetworkAccessManager* nam = &sharedNetworkClient("product photos");
        Options o;
        o.directory = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("product-photos"));
        cache = new PhotoCache(*nam, o, nam);
    }
    return *cache;
}

}  // namespace vorn
