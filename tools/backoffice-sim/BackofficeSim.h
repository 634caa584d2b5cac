#pragma once
#include <QByteArray>
#include <QHttpServer>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "record/Value.h"

namespace vorn::sim {

// The local stand-in for the back office: serves the REST paths from demo fixtures and keeps what the
// terminals upload. Paths of the API live under "/api/", those of the node service under "/node/".
class BackofficeSim : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString method;
        QString path;
        QUrlQuery query;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        QString rawPath = {};  // as sent, percent-encoding kept (an id holding "/" stays one last part)
        QByteArray header(const QByteArray& name) const;
        Json json() const;  // the body parsed, or null
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;  // answer late (time-out tests); -1 never answers
        static Reply json(const Json& j, int status = 200) {
            return Reply{status, QByteArray::fromStdString(j.dump()), "application/json", 0};
        }
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit BackofficeSim(const QString& fixturesDir = QStringLiteral(VORN_SIM_FIXTURES), QObject* parent = nullptr);
    ~BackofficeSim() override;

    // Listens on 127.0.0.1; 0 picks a free port. Answers the port, or 0 when it cannot listen.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return port_; }
    QString fixturesDir() const { return fixturesDir_; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    // A handler for one method and path (an exact path such as "/api/login"); replaces any earlier one.
    // GET and POST of one path are two handlers. A path ending in "/*" takes any last part (an id) that
    // has no exact handler. An empty handler removes the one installed (a test puts back what it wrapped).
    void on(const QString& method, const QString& path, Handler handler);
    // The handler installed for a method and path (empty: none), so a test can wrap it.
    Handler handler(const QString& method, const QString& path) const;

    // Per-kind downloads at GET /api/<path>?timestamp=<mark>: the records changed after the mark. Marks
    // are milliseconds since the epoch; a mark may also be an ISO-8601 time (the full sync sends one).
    void setKind(const QString& path, const Json& records);
    // Inserts or replaces records of a kind (matched by `idKey`), marking them changed now. With `newerBy`
    // (a number member such as "update_at"), a record older than the one kept leaves that one alone.
    void upsert(const QString& path, Json records, const std::string& idKey = "id", const std::string& newerBy = {});
    Json records(const QString& path) const;
    // The records of a kind changed after `mark`.
    Json recordsAfter(const QString& path, int64_t mark) const;
    QStringList kinds() const;
    // The mark of the latest change, returned as "lastUpdatedTime".
    int64_t stamp() const { return stamp_; }
    // A change made now (of something that is no kind's record): its mark.
    int64_t touch() { return nextStamp(); }
    // A "timestamp" query value as a mark: its milliseconds, an ISO-8601 time, or 0 (everything).
    static int64_t markOf(const QString& timestamp);

    // The database copy a terminal uploads in chunks ("Content-Range"): each chunk is kept at its place,
    // and the whole file is there once every byte of it came.
    void receiveDatabaseChunk(qint64 start, qint64 total, const QByteArray& bytes);
    // The reassembled copy; empty while bytes are missing.
    QByteArray uploadedDatabase() const;
    int databaseChunks() const { return static_cast<int>(dbChunks_.size()); }

    const QList<Request>& requests() const { return requests_; }
    QList<Request> requestsTo(const QString& path) const;
    void clearRequests() { requests_.clear(); }

private:
    struct Stamped {
        int64_t stamp;
        Json record;
    };
    // A kind's records, and where each one stands by the text of its key (one index per key name).
    struct KindRows {
        std::vector<Stamped> rows;
        std::map<std::string, std::unordered_map<std::string, size_t>> byKey;
    };
    int64_t nextStamp();
    void loadFixtures(const QString& dir);
    Reply dispatch(const Request& r);
    Reply download(const QString& kind, const Request& r) const;

    QHttpServer server_;
    QString fixturesDir_;
    quint16 port_ = 0;
    std::map<std::pair<QString, QString>, Handler> handlers_;
    std::map<QString, KindRows> kinds_;
    int64_t stamp_ = 1;
    QList<Request> requests_;
    std::map<qint64, QByteArray> dbChunks_;
    qint64 dbSize_ = -1;
    std::vector<std::shared_ptr<class QHttpServerResponder>> held_;
};

// Route groups, one file each, installed by the constructor.
void installShellRoutes(BackofficeSim& sim);    // node service, status ping, permissions, configuration
void installSessionRoutes(BackofficeSim& sim);  // login, terminals, registration
void installCatalogueRoutes(BackofficeSim& sim);
void installSalesRoutes(BackofficeSim& sim);
void installVenueRoutes(BackofficeSim& sim);
void installDealRoutes(BackofficeSim& sim);
void installEventRoutes(BackofficeSim& sim);
void installSyncRoutes(BackofficeSim& sim);            // up-sync, aggregate down-sync, settings, tokens
void installOrderListRoutes(BackofficeSim& sim);       // one ticket, online orders, ready and ready time
void installShiftCheckoutRoutes(BackofficeSim& sim);   // the shop shift's status, start and end
void installCashUpRoutes(BackofficeSim& sim);          // the drawer counts and their listing
void installOnlineShopRoutes(BackofficeSim& sim);      // the online shop: reports, ready, payments, one order, settings
void installCustomerRoutes(BackofficeSim& sim);        // a customer's aggregate, one ticket's lines reloaded
void installCloudSyncRoutes(BackofficeSim& sim);       // one kind's uploads, the paginated history, the other calls
void installDisplayPictureRoutes(BackofficeSim& sim);  // the customer displays' pictures: list, upload, register, delete
void installWebPaymentRoutes(BackofficeSim& sim);      // the Razorpay checkout page, the Pay It Now payment check

}  // namespace vorn::sim
