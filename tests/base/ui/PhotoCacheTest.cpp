// The product photos' disk cache: thumbnails made once and kept beside the picture, a second start
// served from disk, failures remembered, addresses and sizes refused, and a thousand photos loaded while
// the event loop keeps its pace.
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/NetGuard.h"
#include "fakes/RawHttpServer.h"
#include "base/PhotoCache.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {

// Encodes a test picture in memory: a filled ground with a white ellipse in the middle half. At
// 400 by 300 the margins are 100 and 75, so the ellipse fills a box of 200 by 150.
QByteArray picture(QSize size, const char* format, QColor c = QColor(200, 120, 40)) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    QPainter p(&img);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(QPoint(0, 0), size).adjusted(size.width() / 4, size.height() / 4, -size.width() / 4, -size.height() / 4));
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return bytes;
}

// A loopback server over a map of path to bytes. The handler reads the map at each request, so a
// test may add a file while the server runs. It captures this, so the object must stay where it
// was built.
struct Served {
    std::map<QString, QByteArray> files;
    std::unique_ptr<test::RawHttpServer> server;
    int requests = 0;
    Served() {
        server = std::make_unique<test::RawHttpServer>([this](const QByteArray& head) {
            // Counted before the lookup, so a 404 is a request too; the failure test relies on
            // that for its missing picture.
            ++requests;
            // The second word of the request line is the path: "GET /big.jpg HTTP/1.1" gives
            // "/big.jpg". With no second word, value(1) is empty and the lookup ends in the 404.
            const QString path = QString::fromLatin1(head.split(' ').value(1));
            auto it = files.find(path);
            if (it == files.end()) return std::vector<test::RawHttpServer::Chunk>{{0, test::RawHttpServer::reply(404, "none")}};
            return std::vector<test::RawHttpServer::Chunk>{{0, test::RawHttpServer::reply(200, it->second)}};
        });
        server->listen();
    }
    QString url(const QString& path) const { return server->url(path); }
};

// Each poll asks for the thumbnail, so the wait itself starts the load if nothing has yet. True
// means either outcome, so callers must still check which one came; false means neither did within
// five seconds.
bool readyOrFailed(PhotoCache& c, const QString& url) {
    return test::waitUntil([&] { return !c.thumbnail(url).isNull() || c.hasFailed(url); }, 5000);
}

}  // namespace

class PhotoCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { NetGuard::setLoopbackOnly(true); }

    void thumbnailsOnDiskServeTheNextStart() {
        QTemporaryDir dir;
        Served s;
        s.files["/big.jpg"] = picture(QSize(2000, 1500), "JPG");
        QNetworkAccessManager nam;
        PhotoCache::Options o;
        o.directory = dir.filePath(QStringLiteral("photos"));
        const QString url = s.url(QStringLiteral("/big.jpg"));
        {
            PhotoCache cache(nam, o);
            // The spy has to exist before the first ask, or it could miss the signal.
            QSignalSpy ready(&cache, &PhotoCache::ready);
            QVERIFY(cache.thumbnail(url).isNull());  // the first ask starts the load
            QVERIFY(cache.isLoading(url));
            QVERIFY(ready.wait(5000));
            const QImage t = cache.thumbnail(url);
            QVERIFY(!t.isNull());
            // Covers the 320 box, keeping the 4:3 shape.
            QCOMPARE(t.height(), 320);
            // 1500 is brought down to 320, so the width is 2000 * 320 / 1500 = 426.67; one pixel
            // either way allows for rounding.
            QVERIFY(std::abs(t.width() - 427) <= 1);
            QVERIFY(QFile::exists(cache.originalPath(url)));
            QVERIFY(QFile::exists(cache.thumbnailPath(url)));
            QVERIFY(!cache.thumbnailPath(url).contains(QStringLiteral("big")));  // named by a hash
            QCOMPARE(s.requests, 1);
        }
        // A fresh cache over the same folder answers from disk.
        PhotoCache again(nam, o);
        QVERIFY(readyOrFailed(again, url));
        QVERIFY(!again.thumbnail(url).isNull());
        // Still the single request of the first cache, so the picture came from the folder.
        QCOMPARE(s.requests, 1);
        // Damaged files are fetched again.
        again.clearMemory();
        // A new cache starts with nothing in memory, so the damage done to the files below cannot
        // be hidden by a picture already loaded.
        PhotoCache third(nam, o);
        QFile f(third.thumbnailPath(url));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("garbage");
        f.close();
        // The original is spoilt as well as the thumbnail, so neither file on disk can supply the
        // picture and only a download is left.
        QFile o2(third.originalPath(url));
        QVERIFY(o2.open(QIODevice::WriteOnly | QIODevice::Truncate));
        o2.write("garbage");
        o2.close();
        QVERIFY(readyOrFailed(third, url));
        QVERIFY(!third.thumbnail(url).isNull());
        // One download for the first cache and one for the repair: the damage costs a single
        // further request.
        QCOMPARE(s.requests, 2);
    }

    void failuresAreRememberedAndRefused() {
        QTemporaryDir dir;
        Served s;
        s.files["/text"] = "this is no picture";
        // 300 KiB against the limit of 100 KiB set below: the server does answer, but the reply is
        // too big to accept.
        s.files["/huge.png"] = QByteArray(300 * 1024, 'x');
        QNetworkAccessManager nam;
        PhotoCache::Options o;
        o.directory = dir.path();
        o.maxDownloadBytes = 100 * 1024;
        PhotoCache cache(nam, o);
        struct Case {
            QString url;
            // True when the address is expected to reach the server once; false when it must be
            // refused without any request.
            bool network;
        };
        const QList<Case> cases = {
            {s.url(QStringLiteral("/missing.png")), true},
            {s.url(QStringLiteral("/text")), true},
            {s.url(QStringLiteral("/huge.png")), true},
            {QStringLiteral("file:///etc/passwd"), false},
            {QStringLiteral("ftp://127.0.0.1/x.png"), false},
            {QStringLiteral("http://192.168.1.20/x.png"), false},  // refused by the guard: never dialled
            {QStringLiteral("not a url at all"), false},
        };
        for (const Case& c : cases) {
            // The counter runs on across the cases, so each one measures its own difference.
            const int before = s.requests;
            QVERIFY2(readyOrFailed(cache, c.url), qPrintable(c.url));
            QVERIFY2(cache.hasFailed(c.url), qPrintable(c.url));
            QCOMPARE(s.requests - before, c.network ? 1 : 0);
            // Asked again: not fetched again.
            QVERIFY(cache.thumbnail(c.url).isNull());
            // Gives the event loop 30 ms, so that a second request wrongly started by the ask
            // above has time to reach the server and be counted.
            test::spin(30);
            QCOMPARE(s.requests - before, c.network ? 1 : 0);
        }
        // After a retry the missing picture, now there, loads.
        s.files["/missing.png"] = picture(QSize(64, 64), "PNG");
        // Needed because a remembered failure is not fetched again, as the loop above shows;
        // without it the new file would go unnoticed.
        cache.retry();
        const QString now = s.url(QStringLiteral("/missing.png"));
        QVERIFY(readyOrFailed(cache, now));
        QVERIFY(!cache.thumbnail(now).isNull());
    }

    // A grid of a thousand photos: every ask returns at once and the loop keeps ticking while they load.
    void aThousandPhotosKeepTheLoopResponsive() {
        QTemporaryDir dir;
        Served s;
        const QByteArray one = picture(QSize(400, 300), "JPG");
        QStringList urls;
        for (int i = 0; i < 1000; ++i) {
            const QString path = QStringLiteral("/p%1.jpg").arg(i);
            // The same bytes under a thousand different paths, so each address is a separate
            // download while only one picture has to be encoded.
            s.files[path] = one;
            urls << s.url(path);
        }
        QNetworkAccessManager nam;
        PhotoCache::Options o;
        o.directory = dir.path();
        PhotoCache cache(nam, o);
        // A set holds distinct addresses, so its size shows that each photo arrived; the request
        // count shows that none was fetched twice.
        QSet<QString> arrived;
        connect(&cache, &PhotoCache::ready, this, [&](const QString& u) { arrived.insert(u); });
        QElapsedTimer asking;
        asking.start();
        // Control does not go back to the event loop between these asks, so the time measured is
        // that of the asks themselves.
        for (const QString& u : urls) QVERIFY(cache.thumbnail(u).isNull());
        // 200 ms for a thousand asks leaves 0.2 ms for each, too little to wait for a download in
        // any of them.
        QVERIFY2(asking.elapsed() < 200, qPrintable(QString::number(asking.elapsed())));

        qint64 worstGap = 0;
        QElapsedTimer gap;
        gap.start();
        QTimer tick;
        tick.setInterval(16);
        // restart gives the milliseconds since the last tick and begins the next gap. A loop
        // blocked for 100 ms therefore shows up as a gap of about 100 instead of 16.
        connect(&tick, &QTimer::timeout, this, [&]() { worstGap = std::max(worstGap, gap.restart()); });
        tick.start();
        QVERIFY(test::waitUntil([&] { return cache.loadingCount() == 0; }, 60000));
        tick.stop();
        // Each arrived once; the memory keeps what its budget holds and the disk the rest.
        QCOMPARE(arrived.size(), 1000);
        QCOMPARE(s.requests, 1000);
        qInfo() << "1000 photos, worst gap of a 16 ms timer while loading:" << worstGap << "ms";
        // The bound is far above the 16 ms interval, so ordinary timer jitter passes and a long
        // block of the loop does not.
        QVERIFY2(worstGap < 250, qPrintable(QString::number(worstGap)));
    }
};

// Runs without a GUI application: drawing shapes into a QImage and the network code need only the
// core event loop.
QTEST_GUILESS_MAIN(PhotoCacheTest)
#include "PhotoCacheTest.moc"
