#include "core/NetGuard.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

#include "core/Log.h"

namespace vorn {

namespace {
int& flag() {
    static int f = qEnvironmentVariable("VORN_LOOPBACK_ONLY") == QLatin1String("1") ? 1 : 0;
    return f;
}
}  // namespace

bool NetGuard::loopbackOnly() { return flag() == 1; }
void NetGuard::setLoopbackOnly(bool on) { flag() = on ? 1 : 0; }

bool NetGuard::isLoopbackHost(const QString& host) {
    QString h = host.trimmed().toLower();
    if (h.startsWith('[') && h.endsWith(']')) h = h.mid(1, h.size() - 2);
    if (h == QLatin1String("localhost")) return true;
    QHostAddress addr;
    if (!addr.setAddress(h)) return false;
    return addr.isLoopback();
}

bool NetGuard::allow(const QString& host, const QString& what) {
    if (!loopbackOnly() || isLoopbackHost(host)) return true;
    Log::error(QStringLiteral("net"), QStringLiteral("refused %1 to %2: VORN_LOOPBACK_ONLY allows loopback addresses only")
                                          .arg(what.isEmpty() ? QStringLiteral("connection") : what, host));
    return false;
}

namespace {
const char* const kDeadlineProp = "vornDeadlineHit";
const char* const kRedirectProp = "vornRedirectRefused";

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const int defA = a.scheme() == QLatin1String("https") ? 443 : 80;
    const int defB = b.scheme() == QLatin1String("https") ? 443 : 80;
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defA) == b.port(defB);
}
}  // namespace

void NetGuard::prepare(QNetworkRequest& req, int idleMs) {
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setMaximumRedirectsAllowed(5);
    if (idleMs > 0) req.setTransferTimeout(idleMs);
}

void NetGuard::watch(QNetworkReply* reply, int deadlineMs, const QString& what) {
    if (!reply) return;
    const QNetworkRequest req = reply->request();
    const QUrl origin = req.url();
    const bool credentials = req.hasRawHeader("Authorization") || req.hasRawHeader("Auth") || req.hasRawHeader("Cookie");
    const QString label = what.isEmpty() ? QStringLiteral("web request") : what;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, origin, credentials, label](const QUrl& to) {
        const QUrl target = origin.resolved(to);
        bool ok = allow(target, label + QStringLiteral(" redirect"));
        if (ok && credentials && !sameOrigin(origin, target)) {
            Log::error(QStringLiteral("net"), QStringLiteral("refused %1 redirect to %2: credentials never follow to "
                                                             "another origin")
                                                  .arg(label, target.host()));
            ok = false;
        }
        if (ok) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        reply->setProperty(kRedirectProp, true);
        reply->abort();
    });
    if (deadlineMs <= 0) return;
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply]() {
        if (reply->isFinished()) return;
        reply->setProperty(kDeadlineProp, true);
        reply->abort();
    });
    timer->start(deadlineMs);
}

bool NetGuard::deadlineHit(const QNetworkReply* reply) { return reply && reply->property(kDeadlineProp).toBool(); }
bool NetGuard::redirectRefused(const QNetworkReply* reply) { return reply && reply->property(kRedirectProp).toBool(); }

}  // namespace vorn

namespace vorn {

namespace {
const char* const kTooLargeProp = "vorn.bodyTooLarge";

// What the network thread may hold of a reply before this thread takes it.
constexpr qint64 kChunkBytes = 256 * 1024;

// The body of a capped reply as it is taken from the network, a child of the reply found by its name (the
// class has no meta-object of its own, so a search by type would take any child).
class Gathered : public QObject {
public:
    QByteArray bytes;
};
const QString kGatheredName = QStringLiteral("vorn.gatheredBody");

// The bound on what the connection's thread reads ahead is handed to that thread by a queued signal, which
// it drops while it holds no reply for the request yet. A request with a body (POST, PUT) is handed over on a
// path of its own where that can happen, and its reply was then read on without any bound, however early
// the cap refused it. Once the headers are in, the thread surely holds the reply: the bound is given again.
void boundAgain(QNetworkReply* reply) {
    if (reply->readBufferSize() > 0) reply->setReadBufferSize(reply->readBufferSize());
}
}  // namespace

void NetGuard::capBody(QNetworkReply* reply, qint64 maxBytes) {
    if (!reply || maxBytes <= 0) return;
    auto refuse = [reply]() {
        reply->setProperty(kTooLargeProp, true);
        reply->abort();
    };
    // The declared length is refused as soon as the headers are in, before any of the body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, refuse]() {
        boundAgain(reply);
        bool known = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > maxBytes) refuse();
    });
    // The connection is read on a thread of its own, and unless the reply's buffer is bounded it reads on
    // as fast as the server sends, far past the cap before this thread hears of it. The body is taken from
    // the reply as it comes instead, the thread at most a chunk ahead, and the cap applies to what is held.
    reply->setReadBufferSize(kChunkBytes);
    auto* gathered = new Gathered;
    gathered->setObjectName(kGatheredName);
    gathered->setParent(reply);
    QObject::connect(reply, &QIODevice::readyRead, gathered, [reply, gathered, maxBytes, refuse]() {
        if (reply->property(kTooLargeProp).toBool()) return;
        const qint64 more = reply->bytesAvailable();
        const qint64 needed = gathered->bytes.size() + more;
        if (needed > maxBytes) {
            gathered->bytes = QByteArray();
            refuse();
            return;
        }
        // Room for the whole body at once (its declared length, else the cap): a body grown as it comes is
        // copied at each growth with both copies standing, an endless one's last growth the cap and a half.
        // Room that is never written to takes no memory.
        if (needed > gathered->bytes.capacity()) {
            bool known = false;
            const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            gathered->bytes.reserve(std::max<qint64>(needed, known && declared > 0 ? std::min(declared, maxBytes) : maxBytes));
        }
        // Read straight into the room behind what is held: a read into a buffer of its own, then appended,
        // copied each megabyte of a reply twice.
        const qsizetype held = gathered->bytes.size();
        gathered->bytes.resize(held + more);
        const qint64 read = reply->read(gathered->bytes.data() + held, more);
        gathered->bytes.resize(held + std::max<qint64>(read, 0));
    });
}

QByteArray NetGuard::body(QNetworkReply* reply) {
    if (!reply) return {};
    auto* gathered = static_cast<Gathered*>(reply->findChild<QObject*>(kGatheredName, Qt::FindDirectChildrenOnly));
    if (!gathered) return reply->readAll();
    QByteArray out = std::move(gathered->bytes);
    gathered->bytes = QByteArray();
    out += reply->readAll();
    return out;
}

bool NetGuard::tooLarge(const QNetworkReply* reply) { return reply && reply->property(kTooLargeProp).toBool(); }

namespace {
const char* const kKeepFailedProp = "vorn.keepFailed";
const char* const kKeptProp = "vorn.keptBytes";

// Moves what the reply holds to `keep`; false when it would pass the cap or the write fails (the reply aborted).
bool moveKept(QNetworkReply* reply, qint64 maxBytes, QIODevice* keep) {
    if (reply->property(kTooLargeProp).toBool() || reply->property(kKeepFailedProp).toBool()) return false;
    qint64 kept = reply->property(kKeptProp).toLongLong();
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = reply->read(chunk, sizeof chunk);
        if (n <= 0) break;
        if (maxBytes > 0 && kept + n > maxBytes) {
            reply->setProperty(kTooLargeProp, true);
            reply->abort();
            return false;
        }
        if (keep->write(chunk, n) != n) {
            reply->setProperty(kKeepFailedProp, true);
            reply->abort();
            return false;
        }
        kept += n;
    }
    reply->setProperty(kKeptProp, kept);
    return true;
}
}  // namespace

void NetGuard::keepBody(QNetworkReply* reply, qint64 maxBytes, QIODevice* keep) {
    if (!reply || !keep) return;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes]() {
        boundAgain(reply);
        bool known = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (maxBytes > 0 && known && declared > maxBytes) {
            reply->setProperty(kTooLargeProp, true);
            reply->abort();
        }
    });
    // Bounded as `capBody` bounds it: the connection's thread reads at most a chunk ahead.
    reply->setReadBufferSize(kChunkBytes);
    reply->setProperty("vorn.keepCap", maxBytes);
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, maxBytes, keep]() { moveKept(reply, maxBytes, keep); });
}

void NetGuard::finishKeeping(QNetworkReply* reply, QIODevice* keep) {
    if (!reply || !keep) return;
    moveKept(reply, reply->property("vorn.keepCap").toLongLong(), keep);
}

bool NetGuard::keepFailed(const QNetworkReply* reply) { return reply && reply->property(kKeepFailedProp).toBool(); }

}  // namespace vorn
