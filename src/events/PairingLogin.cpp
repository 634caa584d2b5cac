#include "events/PairingLogin.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <qcoro/qcoronetworkreply.h>

#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "core/Log.h"
#include "core/HttpText.h"
#include "record/JsonParse.h"
#include "core/SharedNetwork.h"

namespace vorn::events {

namespace {
const QString kArea = QStringLiteral("login");
}

TokenCheck backOfficeTokenCheck(QString address, std::chrono::milliseconds timeout) {
    // Not NetworkUtil: it sends the stored token, and this token is not stored until it is confirmed.
    return [address, timeout](std::string token) -> QCoro::Task<bool> {
        const QUrl url(address.isEmpty() ? Constants::VERIFYTOKEN() : address);
        const auto limit = timeout.count() > 0 ? timeout : NetworkUtil::timeout();
        // The manager outlives every request: the coroutine resumes inside a reply's finished signal.
        HttpTextRequest req;
        req.url = url;
        req.bearer = token;
        req.timeoutMs = static_cast<int>(limit.count());
        req.logArea = kArea;
        QNetworkAccessManager* manager = &sharedNetworkClient("sign-in");
        Result<std::string> text = co_await httpText(manager, std::move(req));
        if (!text) {
            Log::warning(kArea, QString::fromLatin1("token check refused: %1").arg(QString::fromStdString(text.error().message)));
            co_return false;
        }
        // A body that says {"status": false} is a refusal even under 200.
        const Json j = rec::parseJsonText(*text);
        if (j.is_object() && j.contains("status") && j["status"].is_boolean() && !j["status"].get<bool>()) {
            Log::warning(kArea, QStringLiteral("token check refused by the back office"));
            co_return false;
        }
        co_return true;
    };
}

PairingTokenSource backOfficePairingToken(QString address, std::chrono::milliseconds timeout) {
    // Not NetworkUtil: no terminal is signed in yet, and the answer is a secret that is never logged.
    return [address, timeout](std::string code) -> QCoro::Task<std::optional<std::string>> {
        const QUrl url(address.isEmpty() ? Constants::PAIRING_TOKEN() : address);
        const auto limit = timeout.count() > 0 ? timeout : NetworkUtil::timeout();
        HttpTextRequest req;
        req.method = "POST";
        req.url = url;
        req.body = QByteArray::fromStdString(Json{{"code", code}}.dump());
        req.timeoutMs = static_cast<int>(limit.count());
        req.logArea = kArea;
        QNetworkAccessManager* manager = &sharedNetworkClient("sign-in");
        Result<std::string> text = co_await httpText(manager, std::move(req));
        if (!text) co_return std::nullopt;
        const Json j = rec::parseJsonText(*text);
        if (!j.is_object() || j.value("status", Json()) != Json(true) || !j.contains("token") || !j["token"].is_string() ||
            j["token"].get<std::string>().empty())
            co_return std::nullopt;
        co_return j["token"].get<std::string>();
    };
}

PairingLogin::PairingLogin(Pref& pref, QUrl eventServer, TokenCheck check, PairingTokenSource pairingToken, QObject* parent)
    : QObject(parent), pref_(pref), server_(std::move(eventServer)), check_(std::move(check)), pairingToken_(std::move(pairingToken)) {
    drawCode = [] { return static_cast<int>(QRandomGenerator::global()->bounded(1000, 10000)); };
    countdown_.setInterval(1000);
    QObject::connect(&countdown_, &QTimer::timeout, this, [this] {
        if (secondsLeft_ > 0) --secondsLeft_;
        Q_EMIT tick(secondsLeft_);
        if (secondsLeft_ == 0) generateUniqueId();
    });
}

PairingLogin::~PairingLogin() = default;

void PairingLogin::open() { generateUniqueId(); }

void PairingLogin::close() {
    ++generation_;
    countdown_.stop();
    closeConnection();
    code_.clear();
}

void PairingLogin::usePassword() {
    close();
    Q_EMIT codeChanged(code_);
}

void PairingLogin::closeConnection() {
    if (!socket_) return;
    socket_->disconnect();
    socket_.release()->deleteLater();  // may be inside one of its own handlers
}

void PairingLogin::generateUniqueId() {
    closeConnection();
    code_ = QString::number(drawCode());
    secondsLeft_ = kCountdownSeconds;
    countdown_.start();
    Q_EMIT codeChanged(code_);
    QCoro::Task<> listening = listenForCode(++generation_);
    (void)listening;
}

QCoro::Task<> PairingLogin::listenForCode(uint64_t generation) {
    QPointer<PairingLogin> self(this);
    const PairingTokenSource source = pairingToken_;
    const std::string code = code_.toStdString();
    std::optional<std::string> token;
    if (source) token = co_await source(code);
    if (!self || generation != generation_) co_return;
    if (!token) {
        // Refused (the code is on show elsewhere) or the back office is away: the next code tries again.
        Log::warning(kArea, QStringLiteral("no pairing token for the code on show; a new code is drawn at the end of the countdown"));
        Q_EMIT dropped(QStringLiteral("no pairing token"));
        co_return;
    }
    SocketIoClient::Options options = EventController::socketOptions();
    const std::string held = *token;
    options.auth = [held] { return Json{{"token", held}}; };
    socket_ = std::make_unique<SocketIoClient>(server_, options);
    socket_->on(code, [this](const SioEvent& ev) {
        Json reply = ev.data();
        // The payload carries a token: note its arrival, not its content.
        Log::debug(kArea, QStringLiteral("pairing reply received for the code on show"));
        onPairingReply(std::move(reply));
    });
    QObject::connect(socket_.get(), &SocketIoClient::connectError, this,
                     [](const QString& e) { Log::debug(kArea, QStringLiteral("pairing connection: ") + e); });
}

QCoro::Task<> PairingLogin::onPairingReply(Json reply) {
    if (storing_) co_return;
    if (!reply.is_object() || !reply.contains("status") || reply["status"] != Json(true)) {
        Q_EMIT dropped(QStringLiteral("pairing reply not accepted"));
        co_return;
    }
    auto login = Login::fromMap(reply);
    if (!login) {
        Log::warning(kArea, QStringLiteral("pairing reply unreadable: ") + QString::fromStdString(login.error().message));
        Q_EMIT dropped(QStringLiteral("pairing reply unreadable"));
        co_return;
    }
    if (!check_) {
        Q_EMIT dropped(QStringLiteral("token refused"));
        co_return;
    }
    storing_ = true;
    QPointer<PairingLogin> self(this);
    // The check is held by the frame, not by this object: the page may be closed during the wait.
    const TokenCheck check = check_;
    const std::string token = login->token;
    const bool valid = co_await check(token);
    if (!self) co_return;
    storing_ = false;
    if (!valid) {
        Log::warning(kArea, QStringLiteral("pairing reply dropped: the back office does not know its token"));
        Q_EMIT dropped(QStringLiteral("token refused"));
        co_return;
    }
    // The page was left, or switched to the password view, while the back office was asked.
    if (code_.isEmpty()) co_return;
    // Named: it is logged where it fails, and this object may be gone once it is known.
    const Status stored = co_await makeLoggedIn(std::move(reply));
    (void)stored;
}

QCoro::Task<Status> PairingLogin::makeLoggedIn(Json reply) {
    Json terminal = reply.is_object() && reply.contains("terminal") ? reply["terminal"] : Json();
    auto login = Login::fromMap(reply);
    if (!login) co_return login.error();
    QPointer<PairingLogin> self(this);
    if (!login->user.mainTerminal && showNotice) {
        const auto notice = showNotice;
        const QString text = QStringLiteral("Set main terminal and login again..!");
        co_await notice(text);
    }
    if (!self) co_return fail("login page gone");
    Status st = login->store(pref_);
    if (!st) {
        Log::error(kArea, QStringLiteral("login not stored: ") + QString::fromStdString(st.error().message));
        co_return st;
    }
    close();
    Q_EMIT loggedIn(terminal);
    co_return Status{};
}

}  // namespace vorn::events
