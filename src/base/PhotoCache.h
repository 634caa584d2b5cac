#pragma once
// Product photos for the order screen's grid: each picture is downloaded once into a disk cache, scaled
// once to a thumbnail that is kept beside it, and held in memory up to a budget. Decoding and scaling run
// on a small pool of worker threads of the cache's own, so a grid of a thousand photos never waits for a
// picture; the grid asks for what it shows and repaints a tile when `ready` names its address.
//
//   QImage img = photos.thumbnail(url);            // null until ready (the load starts on the first ask)
//   connect(&photos, &PhotoCache::ready, grid, [grid](const QString& url) { grid->photoReady(url); });
//
// Only http and https addresses are fetched, through the network guard; the cache's file names are hashes
// of the address, never the address itself. A picture that fails is not asked for again until `retry`.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

class QNetworkAccessManager;
class QNetworkReply;

namespace vorn {

class PhotoCache : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString directory;              // the disk cache; created owner-only
        QSize thumbnailSize{320, 320};  // thumbnails cover this box, keeping their shape
        qint64 memoryBytes = 96ll << 20;
        qint64 diskBytes = 512ll << 20;  // the oldest files go beyond this, checked at start
        qint64 maxDownloadBytes = 12ll << 20;
        int timeoutMs = 20000;
        int workers = 2;
        int maxDownloads = 6;  // at once; the rest wait their turn
    };

    PhotoCache(QNetworkAccessManager& nam, Options options, QObject* parent = nullptr);
    ~PhotoCache() override;
    // The run's one cache for every screen that shows catalogue pictures (the order grid, the kiosk), in the
    // "product-photos" folder of the cache location; it goes with the application object.
    static PhotoCache& shared();

    // The thumbnail, or a null image while it loads (the first ask starts the load) or when it failed.
    QImage thumbnail(const QString& url);
    bool hasFailed(const QString& url) const { return failed_.contains(url); }
    bool isLoading(const QString& url) const { return loading_.contains(url); }
    // Forgets the failures, so they are tried again.
    void retry();
    // Drops the pictures held in memory (the disk keeps them).
    void clearMemory();
    int loadingCount() const { return static_cast<int>(loading_.size()); }

    // The files of one address (for tests and for clearing).
    QString originalPath(const QString& url) const;
    QString thumbnailPath(const QString& url) const;

Q_SIGNALS:
    void ready(const QString& url);
    void failed(const QString& url);

private:
    void decodeFromDisk(const QString& url, bool haveThumbnail);
    void decodeDownloaded(const QString& url, QByteArray bytes);
    void startDownload(const QString& url);
    void pumpDownloads();
    void finished(const QString& url, const QImage& image);
    void failedLoad(const QString& url, const QString& why);

    QNetworkAccessManager& nam_;
    Options opt_;
    QThreadPool pool_;
    QCache<QString, QImage> memory_;
    QSet<QString> loading_;
    QSet<QString> failed_;
    QList<QString> waiting_;
    int downloads_ = 0;
};

}  // namespace vorn
