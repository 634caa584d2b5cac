/*
 * Gathers the facts for a diagnosis view and probes the configured card terminal. start() fills in
 * the address, the gateway and two name lookups, and testPayment() picks a TCP or an HTTP probe by
 * the stored payment type; both put their results in members and emit changed(). The counts, the
 * socket state and the event name are worked out afresh at each call instead. Both coroutines hold
 * a copy of alive_, which the destructor sets to false, so after a wait they can tell that the
 * object is gone.
 */
#include "settings/Diagnosis.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

#include "base/BaseSettings.h"
#include "base/Utils.h"
#include "core/Completion.h"
#include "core/NetGuard.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "platform/Connectivity.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "terminals/TerminalsSettings.h"
#include "venue/CustomerObject.h"
#include "core/SharedNetwork.h"

namespace vorn {

namespace {

class SystemLookup : public HostLookup {
public:
    QCoro::Task<bool> resolves(QString host) override {
        // A lookup asks the machine's resolver, which may sit on the network: under the loopback guard
        // only names of this machine are looked up.
        if (NetGuard::loopbackOnly() && !NetGuard::isLoopbackHost(host) && host != QLatin1String("localhost")) co_return false;
        Completion<bool> done;
        QHostInfo::lookupHost(host, qApp, [done](const QHostInfo& info) {
            // A lookup without an error can still bring no address; that counts as not resolved.
            done.complete(info.error() == QHostInfo::NoError && !info.addresses().isEmpty() && !info.addresses().first().isNull());
        });
        const bool ok = co_await done.wait();
        co_return ok;
    }
};

namespace q = store::q;

// The member pointer carries the record type as well as the field: &OrderObject::isSync makes R
// OrderObject, so the caller names no record type of its own.
template <class R, class M>
int64_t waiting(store::Store& db, M R::*flag) {
    return db.query<R>().where(q::eq(flag, int64_t{0})).count();
}

}  // namespace

HostLookup& HostLookup::system() {
    static SystemLookup l;
    return l;
}

DiagnosisState::DiagnosisState(SettingsServices services, Config config, HostLookup& lookup, Connectivity* connectivity, QObject* parent)
    : QObject(parent), s_(std::move(services)), cfg_(std::move(config)), lookup_(lookup) {
    // Without a Connectivity the network kind stays empty. The current kind is read at once,
    // because the connection brings only what is signalled after it is made.
    if (connectivity) {
        network_ = connectivity->current();
        connect(connectivity, &Connectivity::changed, this, [this](const QString& kind) {
            network_ = kind;
            Q_EMIT changed();
        });
    }
}

DiagnosisState::~DiagnosisState() { *alive_ = false; }

QCoro::Task<void> DiagnosisState::start() {
    std::shared_ptr<bool> alive = alive_;
    ip_ = QString::fromStdString(Utils::staticGetIpAddress(s_.pref));
    gateway_ = QString::fromStdString(Utils::defualtGateway());
    Q_EMIT changed();
    HostLookup& lookup = lookup_;
    QString server = cfg_.serverHost, open = cfg_.publicHost;
    // Both lookups are started before either is awaited, so they overlap. The server's result is
    // published first; a quicker answer for the public host waits for it.
    auto serverCheck = lookup.resolves(server);
    auto openCheck = lookup.resolves(open);
    // Held in a local until alive has been checked: server_ may no longer exist once the wait
    // ends.
    const bool s = co_await serverCheck;
    if (!*alive) co_return;
    server_ = s;
    Q_EMIT changed();
    const bool i = co_await openCheck;
    if (!*alive) co_return;
    internet_ = i;
    Q_EMIT changed();
}

bool DiagnosisState::socketOnline() const {
    SettingsPorts ports = s_.ports ? s_.ports() : SettingsPorts{};
    return ports.events && ports.events->socketConnected();
}

QString DiagnosisState::eventName() const {
    // No separator goes between the parts: user "7" with terminal 2 gives "72DIAGANOSIS". A
    // terminal id that does not parse counts as 1.
    const auto id = parseInteger(s_.pref.get(key::TERMINAL_ID));
    return QString::fromStdString(s_.pref.get(key::USER_ID)) + QString::number(id ? *id : 1) + QStringLiteral("DIAGANOSIS");
}

DiagnosisState::Counts DiagnosisState::counts() const {
    Counts c;
    DatabaseController* data = s_.data ? s_.data() : nullptr;
    // All zeros here means that nothing could be counted, not that everything is uploaded.
    if (!data) return c;
    store::Store& db = data->store();
    c.tickets = waiting(db, &TicketsObject::isSync);
    c.orders = waiting(db, &OrderObject::isSync);
    c.modifiers = waiting(db, &OrderModifierObject::isSync);
    c.customers = waiting(db, &CustomerObject::isSync);
    c.payments = waiting(db, &PaymentRecordObject::isSync);
    return c;
}

QString DiagnosisState::paymentType() const { return QString::fromStdString(s_.pref.get(key::PAYMENT_TYPE)); }

QString DiagnosisState::paymentStatusText() const {
    // tested_ is asked first, since working_ is false before a test as well as after a failed one.
    if (!tested_) return QStringLiteral("Not tested");
    if (working_) return QStringLiteral("Working");
    return QStringLiteral("Failed: ") + reason_;
}

QCoro::Task<Status> DiagnosisState::tcpAnswer(QString host, quint16 port, int ms) {
    if (!NetGuard::allow(host, QStringLiteral("card terminal test")))
        co_return fail("the address " + host.toStdString() + " is not allowed here");
    auto socket = std::make_shared<QTcpSocket>();
    Completion<Status> done;
    QTimer timer;
    timer.setSingleShot(true);
    const QString where = host + QLatin1Char(':') + QString::number(port);
    QObject::connect(socket.get(), &QTcpSocket::connected, [done]() { done.complete(Status{}); });
    // The handler holds the socket and the socket holds the handler, a cycle that keeps the socket
    // alive until disconnect() below drops the handler.
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, [done, socket, where](QAbstractSocket::SocketError) {
        done.complete(fail("no connection to " + where.toStdString() + " (" + socket->errorString().toStdString() + ")"));
    });
    QObject::connect(&timer, &QTimer::timeout, [done, where, ms]() {
        // Whole seconds: 3000 ms reads as "3 s", 2500 ms as "2 s".
        done.complete(fail("no answer from " + where.toStdString() + " within " + std::to_string(ms / 1000) + " s"));
    });
    timer.start(ms);
    socket->connectToHost(host, port);
    Status out = co_await done.wait();
    timer.stop();
    // Goes before abort(), so that closing the socket calls no handler.
    socket->disconnect();
    socket->abort();
    co_return out;
}

QCoro::Task<Status> DiagnosisState::httpAnswer(QUrl url, int ms) {
    if (!url.isValid() || url.host().isEmpty()) co_return fail("the address \"" + url.toString().toStdString() + "\" is not a web address");
    if (!NetGuard::allow(url, QStringLiteral("card terminal test")))
        co_return fail("the address " + url.host().toStdString() + " is not allowed here");
    QNetworkAccessManager* nam = &sharedNetworkClient("card terminal test");
    QNetworkRequest req(url);
    NetGuard::prepare(req, ms);
    QNetworkReply* reply = nam->get(req);
    NetGuard::watch(reply, ms, QStringLiteral("card terminal test"));
    co_await reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    Status out;
    // Any HTTP status counts as an answer, a 404 or 500 included; only a reply without one is a
    // failure.
    if (!status.isValid()) {
        const std::string why =
            NetGuard::deadlineHit(reply) ? "no answer within " + std::to_string(ms / 1000) + " s" : reply->errorString().toStdString();
        out = fail("no answer from " + url.host().toStdString() + " (" + why + ")");
    }
    reply->deleteLater();
    co_return out;
}

QCoro::Task<void> DiagnosisState::testPayment() {
    std::shared_ptr<bool> alive = alive_;
    const std::string kind = s_.pref.get(key::PAYMENT_TYPE);
    const int ms = cfg_.testTimeoutMs;
    Status st;
    if (kind == "EFTPOS") {
        const auto port = parseInteger(s_.pref.get(key::PORT));
        // The range is checked before the cast to quint16, which would turn 70000 into 4464.
        if (!port || *port <= 0 || *port > 65535) {
            st = fail("the card terminal's port \"" + s_.pref.get(key::PORT) + "\" is not a port number");
        } else {
            QString host = QString::fromStdString(s_.pref.get(key::IP));
            st = co_await tcpAnswer(host, static_cast<quint16>(*port), ms);
        }
    } else if (kind == "WINCAVE" || kind == "smartConnect") {
        QUrl base(QString::fromStdString(s_.pref.get(kind == "WINCAVE" ? key::WINDCAVE_URL : key::SMART_CONNECT_URL)));
        st = co_await httpAnswer(base, ms);
    } else {
        st = fail("no card terminal is set up (payment type " + kind + ")");
    }
    // The probes are static and touch no member, so the object may go while they run; the members
    // are written only after this check.
    if (!*alive) co_return;
    tested_ = true;
    working_ = st.ok();
    reason_ = st.ok() ? QString() : QString::fromStdString(st.error().message);
    Q_EMIT changed();
}

}  // namespace vorn
