#include "BackofficeSim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QHttpServerRequest>
#include <QTimer>
#include <memory>

#include "catalogue/CatalogueKinds.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "deals/DealKinds.h"
#include "sales/SalesKinds.h"
#include "venue/VenueKinds.h"

namespace vorn::sim {

namespace {
const QString kArea = QStringLiteral("sim");

QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
        case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
        case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
        case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
        case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
        case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
        case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
        case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
        default: return QStringLiteral("OTHER");
    }
}
}  // namespace

QByteArray BackofficeSim::Request::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

Json BackofficeSim::Request::json() const {
    Json j = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    return j.is_discarded() ? Json(nullptr) : j;
}

BackofficeSim::BackofficeSim(const QString& fixturesDir, QObject* parent) : QObject(parent), fixturesDir_(fixturesDir) {
    loadFixtures(fixturesDir);
    // Every kind the areas declare is served; one without demo data downloads as an empty list.
    for (const auto* table : {&catalogueKinds(), &venueKinds(), &sales::salesKinds(), &deals::dealKinds()})
        for (const store::Kind& k : *table) {
            const QString path = QString::fromStdString(k.path);
            if (!path.isEmpty() && !kinds_.count(path)) setKind(path, Json::array());
        }
    installShellRoutes(*this);
    installSessionRoutes(*this);
    installCatalogueRoutes(*this);
    installSalesRoutes(*this);
    installVenueRoutes(*this);
    installDealRoutes(*this);
    installEventRoutes(*this);
    server_.setMissingHandler([this](const QHttpServerRequest& req, QHttpServerResponder&& responder) {
        Request r{methodName(req.method()), req.url().path(), req.query(), req.body(), req.headers()};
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

quint16 BackofficeSim::listen(quint16 port) {
    port_ = server_.listen(QHostAddress::LocalHost, port);
    return port_;
}

void BackofficeSim::on(const QString& method, const QString& path, Handler handler) {
    handlers_[{method, path}] = std::move(handler);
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
    auto& v = kinds_[path];
    v.clear();
    for (const auto& r : records) v.push_back(Stamped{stamp_, r});
}

void BackofficeSim::upsert(const QString& path, const Json& records, const std::string& idKey) {
    auto& v = kinds_[path];
    ++stamp_;
    for (const auto& r : records) {
        bool replaced = false;
        if (r.is_object() && r.contains(idKey) && !r[idKey].is_null())
            for (auto& s : v)
                if (s.record.is_object() && s.record.contains(idKey) && s.record[idKey] == r[idKey]) {
                    s = Stamped{stamp_, r};
                    replaced = true;
                    break;
                }
        if (!replaced) v.push_back(Stamped{stamp_, r});
    }
}

Json BackofficeSim::records(const QString& path) const {
    Json out = Json::array();
    auto it = kinds_.find(path);
    if (it != kinds_.end())
        for (const auto& s : it->second) out.push_back(s.record);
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
    static const QString api = QStringLiteral("/api/");
    if (r.method == QLatin1String("GET") && r.path.startsWith(api)) {
        QString kind = r.path.mid(api.size());
        if (kinds_.count(kind)) return download(kind, r);
    }
    return Reply::json(Json{{"status", false}, {"message", "Not found"}}, 404);
}

BackofficeSim::Reply BackofficeSim::download(const QString& kind, const Request& r) const {
    const int64_t mark = parseInteger(r.query.queryItemValue(QStringLiteral("timestamp")).toStdString()).value_or(0);
    Json data = Json::array();
    for (const auto& s : kinds_.at(kind))
        if (s.stamp > mark) data.push_back(s.record);
    Json j;
    j["status"] = true;
    j["data"] = std::move(data);
    j["lastUpdatedTime"] = std::to_string(stamp_);
    return Reply::json(j);
}

}  // namespace vorn::sim
