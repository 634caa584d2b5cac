#include "BackofficeSim.h"

#include "record/JsonParse.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QHttpServerRequest>
#include <QTimer>
#include <limits>
#include <memory>

#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/RecordKinds.h"

namespace vorn::sim {

namespace {
const QString kArea = QStringLiteral("sim");

QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
        case QHttpServerRequest::Method::Get:
            return QStringLiteral("GET");
        case QHttpServerRequest::Method::Post:
            return QStringLiteral("POST");
        case QHttpServerRequest::Method::Put:
            return QStringLiteral("PUT");
        case QHttpServerRequest::Method::Delete:
            return QStringLiteral("DELETE");
        case QHttpServerRequest::Method::Patch:
            return QStringLiteral("PATCH");
        case QHttpServerRequest::Method::Head:
            return QStringLiteral("HEAD");
        case QHttpServerRequest::Method::Options:
            return QStringLiteral("OPTIONS");
        default:
            return QStringLiteral("OTHER");
    }
}
}  // namespace

QByteArray BackofficeSim::Request::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

Json BackofficeSim::Request::json() const {
    // The program's own parser: the up-sync's bodies run to megabytes.
    Json j = rec::parseJsonText(std::string_view(body.constData(), static_cast<size_t>(body.size())));
    // Not a conditional expression: that would copy the whole document.
    if (j.is_discarded()) return nullptr;
    return j;
}

BackofficeSim::BackofficeSim(const QString& fixturesDir, QObject* parent)
    : QObject(parent), fixturesDir_(fixturesDir), stamp_(QDateTime::currentMSecsSinceEpoch()) {
    loadFixtures(fixturesDir);
    // Every kind the areas declare is served; one without demo data downloads as an empty list.
    for (const store::Kind* k : data::recordKinds()) {
        const QString path = QString::fromStdString(k->path);
        if (!path.isEmpty() && !kinds_.count(path)) setKind(path, Json::array());
    }
    installShellRoutes(*this);
    installSessionRoutes(*this);
    installCatalogueRoutes(*this);
    installSalesRoutes(*this);
    installVenueRoutes(*this);
    installDealRoutes(*this);
    installEventRoutes(*this);
    installSyncRoutes(*this);
    installOrderListRoutes(*this);
    installShiftCheckoutRoutes(*this);
    installCashUpRoutes(*this);
    installOnlineShopRoutes(*this);
    installCustomerRoutes(*this);
    installCloudSyncRoutes(*this);
    installDisplayPictureRoutes(*this);
    installWebPaymentRoutes(*this);
    server_.setMissingHandler([this](const QHttpServerRequest& req, QHttpServerResponder&& responder) {
        Request r{methodName(req.method()), req.url().path(), req.query(), req.body(), req.headers(), req.url().path(QUrl::FullyEncoded)};
        requests_.push_back(r);
        Reply reply = dispatch(r);
        if (reply.delayMs < 0) {
            // Never answer: the responder goes without writing and the connection stays open, so the
            // client's own time-out has to end the request. Nothing is kept that could outlive the socket.
            return;
        }
        if (reply.delayMs == 0) {
            responder.write(reply.body, reply.contentType, static_cast<QHttpServerResponder::StatusCode>(reply.status));
            return;
        }
        // A late answer is held by the server object, which ends it before the sockets go.
        auto resp = std::make_shared<QHttpServerResponder>(std::move(responder));
        held_.push_back(resp);
        std::weak_ptr<QHttpServerResponder> weak = resp;
        QTimer::singleShot(reply.delayMs, this, [this, weak, reply]() {
            auto r = weak.lock();
            if (!r) return;
            r->write(reply.body, reply.contentType, static_cast<QHttpServerResponder::StatusCode>(reply.status));
            held_.erase(std::remove(held_.begin(), held_.end(), r), held_.end());
        });
    });
}

BackofficeSim::~BackofficeSim() { held_.clear(); }

namespace {

// A web server answers without Nagle's wait: the responder writes the head and the body apart, and the
// body would otherwise sit until the client's delayed acknowledgement (40 ms a reply on Linux).
class NoDelayServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        addPendingConnection(socket);
    }
};

}  // namespace

quint16 BackofficeSim::listen(quint16 port) {
    auto* tcp = new NoDelayServer(this);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        delete tcp;
        return 0;
    }
    server_.bind(tcp);
    port_ = tcp->serverPort();
    return port_;
}

void BackofficeSim::on(const QString& method, const QString& path, Handler handler) {
    if (!handler) {
        handlers_.erase({method, path});  // back to what the path answers without a handler
        return;
    }
    handlers_[{method, path}] = std::move(handler);
}

BackofficeSim::Handler BackofficeSim::handler(const QString& method, const QString& path) const {
    auto it = handlers_.find({method, path});
    return it == handlers_.end() ? Handler{} : it->second;
}

int64_t BackofficeSim::markOf(const QString& timestamp) {
    if (auto ms = parseInteger(timestamp.toStdString())) return *ms;
    const QDateTime t = QDateTime::fromString(timestamp, Qt::ISODateWithMs);
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

int64_t BackofficeSim::nextStamp() {
    // Milliseconds, strictly rising: two changes in one millisecond still fall on either side of a mark.
    stamp_ = std::max<int64_t>(stamp_ + 1, QDateTime::currentMSecsSinceEpoch());
    return stamp_;
}

void BackofficeSim::loadFixtures(const QString& dir) {
    // Each downloads/<kind>.json holds the list of records served at /api/<kind>.
    QDir d(QDir(dir).filePath(QStringLiteral("downloads")));
    for (const QFileInfo& fi : d.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        QByteArray text = f.readAll();
        Json j = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
        if (!j.is_array()) {
            Log::error(kArea, QStringLiteral("fixture %1 is not a JSON list").arg(fi.fileName()));
            continue;
        }
        setKind(fi.completeBaseName(), j);
    }
}

void BackofficeSim::setKind(const QString& path, const Json& records) {
    auto& k = kinds_[path];
    k.rows.clear();
    k.byKey.clear();
    for (const auto& r : records) k.rows.push_back(Stamped{stamp_, r});
}

void BackofficeSim::upsert(const QString& path, Json records, const std::string& idKey, const std::string& newerBy) {
    auto& k = kinds_[path];
    const int64_t now = nextStamp();
    auto [slot, fresh] = k.byKey.try_emplace(idKey);
    auto& index = slot->second;
    if (fresh)
        for (size_t i = 0; i < k.rows.size(); ++i) {
            const Json& rec = k.rows[i].record;
            if (rec.is_object() && rec.contains(idKey) && !rec[idKey].is_null()) index.emplace(rec[idKey].dump(), i);
        }
    for (auto& r : records) {
        if (r.is_object() && r.contains(idKey) && !r[idKey].is_null()) {
            auto [at, added] = index.try_emplace(r[idKey].dump(), k.rows.size());
            if (!added) {
                Stamped& kept = k.rows[at->second];
                if (!newerBy.empty()) {
                    const Json a = kept.record.value(newerBy, Json()), b = r.value(newerBy, Json());
                    if (a.is_number() && b.is_number() && b.get<double>() < a.get<double>()) continue;
                }
                kept = Stamped{now, std::move(r)};
                continue;
            }
        }
        k.rows.push_back(Stamped{now, std::move(r)});
    }
    // An index under another key name misses the rows added now: it is built again when next used.
    for (auto it = k.byKey.begin(); it != k.byKey.end();) it = it->first == idKey ? std::next(it) : k.byKey.erase(it);
}

Json BackofficeSim::records(const QString& path) const { return recordsAfter(path, std::numeric_limits<int64_t>::min()); }

Json BackofficeSim::recordsAfter(const QString& path, int64_t mark) const {
    Json out = Json::array();
    auto it = kinds_.find(path);
    if (it != kinds_.end())
        for (const auto& s : it->second.rows)
            if (s.stamp > mark) out.push_back(s.record);
    return out;
}

QStringList BackofficeSim::kinds() const {
    QStringList out;
    for (const auto& [k, v] : kinds_) out << k;
    return out;
}

QList<BackofficeSim::Request> BackofficeSim::requestsTo(const QString& path) const {
    QList<Request> out;
    for (const auto& r : requests_)
        if (r.path == path) out << r;
    return out;
}

BackofficeSim::Reply BackofficeSim::dispatch(const Request& r) {
    auto h = handlers_.find({r.method, r.path});
    if (h != handlers_.end()) return h->second(r);
    // A path whose last part is an id: its handler is installed under the path with "*" for that part.
    const qsizetype slash = r.path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        h = handlers_.find({r.method, r.path.left(slash + 1) + QLatin1Char('*')});
        if (h != handlers_.end()) return h->second(r);
    }
    // The same, by the path as sent: a last part that holds an encoded "/" is still one part.
    const qsizetype rawSlash = r.rawPath.lastIndexOf(QLatin1Char('/'));
    if (rawSlash > 0) {
        h = handlers_.find({r.method, QUrl::fromPercentEncoding(r.rawPath.left(rawSlash + 1).toUtf8()) + QLatin1Char('*')});
        if (h != handlers_.end()) return h->second(r);
    }
    static const QString api = QStringLiteral("/api/");
    if (r.method == QLatin1String("GET") && r.path.startsWith(api)) {
        QString kind = r.path.mid(api.size());
        if (kinds_.count(kind)) return download(kind, r);
    }
    return Reply::json(Json{{"status", false}, {"message", "Not found"}}, 404);
}

BackofficeSim::Reply BackofficeSim::download(const QString& kind, const Request& r) const {
    const int64_t mark = markOf(r.query.queryItemValue(QStringLiteral("timestamp"), QUrl::FullyDecoded));
    Json j;
    j["status"] = true;
    j["data"] = recordsAfter(kind, mark);
    j["lastUpdatedTime"] = std::to_string(stamp_);
    return Reply::json(j);
}

}  // namespace vorn::sim
