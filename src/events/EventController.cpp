/*
 * Keeps one socket open to the event service and passes what arrives on it to the handlers other
 * code has registered. startListing wires the socket, starts the two timers, connects, and then
 * runs the stored routines, which add their listeners through listen. A text heard on event U goes
 * through fireSync to the notices object and the callback, while fireEvent sends one out under the
 * same name. Because listen refuses a taken name, startListing can be repeated after a login to
 * add the new names.
 */
#include "events/EventController.h"

#include "base/Config.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "events/DataChangeNotices.h"

namespace vorn::events {

namespace {

const QString kArea = QStringLiteral("events");

}  // namespace

std::string EventNames::U(const Pref& pref) { return pref.get(key::USER_ID); }
std::string EventNames::T(const Pref& pref) { return pref.get(key::TERMINAL_ID); }
std::string EventNames::C(const Pref& pref) { return std::to_string(getCurrentTerminal(pref)); }
// Text that is no integer, such as the "null" Login::store writes for an account without a main
// terminal, gives "0".
std::string EventNames::M(const Pref& pref) { return std::to_string(parseInteger(pref.get(key::MAIN_TERMINAL)).value_or(0)); }
std::optional<std::string> EventNames::N(const Pref& pref) {
    auto v = parseInteger(U(pref));
    if (!v) return std::nullopt;
    return std::to_string(*v);
}

QUrl EventController::defaultServer() { return QUrl(Config::eventServer()); }

SocketIoClient::Options EventController::socketOptions() {
    SocketIoClient::Options o;
    o.reconnection = true;
    o.reconnectionAttempts = 10;
    o.reconnectionDelay = std::chrono::milliseconds(100);
    o.autoConnect = true;
    return o;
}

SocketIoClient::Options EventController::socketOptions(const Pref& pref) {
    SocketIoClient::Options o = socketOptions();
    // The pointer is captured instead of the token, so each call of auth reads the token stored at
    // that moment; the Pref must outlive every socket built from these options.
    const Pref* p = &pref;
    o.auth = [p]() {
        const std::string token = p->get(key::TOKEN);
        return token.empty() ? Json() : Json{{"token", token}};
    };
    return o;
}

EventController::EventController(const Pref& pref, QUrl server, QObject* parent)
    : QObject(parent), pref_(pref), socket_(std::make_unique<SocketIoClient>(std::move(server), socketOptions(pref))) {}

EventController::~EventController() = default;

QCoro::Task<> EventController::startListing() {
    // Connecting a lambda twice makes two connections, so without this flag a second call would
    // log each event twice.
    if (!wired_) {
        wired_ = true;
        QObject::connect(socket_.get(), &SocketIoClient::connectError, this,
                         [](const QString& e) { Log::info(kArea, QStringLiteral("Socket ") + e); });
        QObject::connect(socket_.get(), &SocketIoClient::disconnected, this,
                         [](const QString& r) { Log::info(kArea, QStringLiteral("Socket ") + r); });
        QObject::connect(socket_.get(), &SocketIoClient::connected, this,
                         [this] { Log::info(kArea, QStringLiteral("Connected ") + socket_->sid()); });
    }
    if (!healthTimer_) {
        healthTimer_ = std::make_unique<QTimer>();
        QObject::connect(healthTimer_.get(), &QTimer::timeout, this, [this] { checkSocketStatusCheck(); });
        healthTimer_->start(5000);
    }
    if (!pendingOrderTimer_) {
        Log::info(kArea, QStringLiteral("Timer Started"));
        pendingOrderTimer_ = std::make_unique<QTimer>();
        QObject::connect(pendingOrderTimer_.get(), &QTimer::timeout, this, [this] {
            Log::info(kArea, QStringLiteral("Pending order check triggered"));
            if (onPendingOrderCheck) onPendingOrderCheck();
        });
        pendingOrderTimer_->start(60000);
    }
    socket_->connect();
    listen(EventNames::U(pref_), [this](const SioEvent& ev) {
        // get<std::string> throws on other JSON types, so such a payload is dropped here.
        if (!ev.data().is_string()) return;
        const std::string text = ev.data().get<std::string>();
        Log::debug(kArea, QStringLiteral("eventData ") + QString::fromStdString(text));
        fireSync(text);
    });
    // A routine may add further routines; index so that those run too.
    for (size_t i = 0; i < registrations_.size(); ++i) {
        // Copied because addRegistration inside the routine can reallocate the vector and destroy
        // the function while it runs.
        auto routine = registrations_[i];
        routine(*this);
    }
    co_return;
}

void EventController::checkSocketStatusCheck() {
    connected_ = socket_->isConnected();
    Q_EMIT connectedChecked(connected_);
    // Has no limit on tries, so a lost connection is still retried every 5 seconds after the
    // socket's own 10 attempts are spent.
    if (!connected_) socket_->connect();
}

void EventController::fireSync(const std::string& text) {
    if (notices_) {
        QCoro::Task<void> handled = notices_->fireSync(text);
        (void)handled;  // each notice runs on its own; a running download takes the ones that follow
    }
    if (onDataChangeNotice) onDataChangeNotice(text);
}

void EventController::fireEvent(const std::string& text) { socket_->emitEvent(EventNames::U(pref_), text); }

bool EventController::listen(const std::string& name, SocketIoClient::Handler handler) {
    if (socket_->hasListeners(name)) return false;
    socket_->on(name, std::move(handler));
    return true;
}

// A routine added after startListing waits for the next call of it, and the earlier routines run
// again then.
void EventController::addRegistration(std::function<void(EventController&)> routine) { registrations_.push_back(std::move(routine)); }

}  // namespace vorn::events
