/*
 * Fetches the online orders in processing, turns them into display rows, and sends payment
 * rechecks and forced pushes for single orders. Each request is a coroutine that holds this object
 * through a QPointer, because it may be destroyed during the wait. Only load replaces the rows; a
 * recheck or push just emits changed, so fresh rows need another start.
 */
#include "online/InProcessingState.h"

#include <QRegularExpression>

#include "access/PinGate.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/ShownMoney.h"
#include "core/Log.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineScreenServices.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("online");

// Gives "-" for a missing key, a null, or a value that is neither text nor number. Numbers become
// their JSON text, so 12.5 reads "12.5" and shownTotal can parse it.
QString textOr(const Json& o, const char* key) {
    if (!o.is_object()) return QStringLiteral("-");
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return QStringLiteral("-");
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number()) return QString::fromStdString(it->dump());
    return QStringLiteral("-");
}

bool personal(const std::string& key) {
    // rfind from position 0 is a prefix test, so customer_name matches; the other keys are
    // compared whole.
    return key.rfind("customer_", 0) == 0 || key == "name" || key == "email" || key == "phone" || key == "address" || key == "tel" ||
           key == "server_secret" || key == "restaurant_key";
}

// Masks in place at any depth. A personal key loses its whole value, nested objects included,
// while a null stays null so the log still shows that it was absent.
void redact(Json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (personal(it.key()) && !it.value().is_null()) it.value() = "***";
            else redact(it.value());
        }
    } else if (j.is_array()) {
        for (auto& e : j) redact(e);
    }
}
}  // namespace

InProcessingState::InProcessingState(OnlineScreenServices& s, QObject* parent) : QObject(parent), s_(s) {}

std::string InProcessingState::redactedReply(const Json& reply) {
    // Masking works on a copy because load fills the rows from the same reply after logging it.
    Json copy = reply;
    redact(copy);
    return copy.dump();
}

std::vector<InProcessingState::Row> InProcessingState::rowsOf(const Json& data) {
    std::vector<Row> out;
    if (!data.is_array()) return out;
    for (const Json& e : data) {
        Row r;
        // Every entry yields a row, even a malformed one; its id then stays empty, and
        // recheckPayment and forcePush refuse it. contains is asked first because operator[] on a
        // const Json requires the key to exist.
        if (e.is_object() && e.contains("order_id") && e["order_id"].is_string()) r.orderId = e["order_id"].get<std::string>();
        const Json order = e.is_object() && e.contains("orderData") ? e["orderData"] : Json();
        r.customer = textOr(order, "customer_name");
        r.total = textOr(order, "total");
        r.gateway = textOr(e, "gateway");
        out.push_back(std::move(r));
    }
    return out;
}

QString InProcessingState::shownTotal(const QString& total) {
    static const QRegularExpression amount(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    // Only a plain decimal is formatted as money; "-" or "1,200" comes back unchanged.
    if (!amount.match(total).hasMatch()) return total;
    return shownMoney(total.toDouble());
}

void InProcessingState::start() {
    Log::debug(kArea, QStringLiteral("Api Trigered"));
    load(this, &s_);
}

QCoro::Task<void> InProcessingState::load(QPointer<InProcessingState> self, OnlineScreenServices* s) {
    const int loading = s->dialogs.showLoadingDialog();
    std::optional<Json> reply = co_await s->office.getAllOnlineOrdersInProcessing();
    // Closed before the reply is examined, so a failed load does not leave the loading dialog up.
    s->nav.close(loading);
    // An empty array passes this check and clears the list.
    if (!reply || !reply->is_object() || !reply->contains("data") || !(*reply)["data"].is_array()) {
        Log::warning(kArea, QStringLiteral("the orders waiting for payment did not load; the list stays as it was"));
        co_return;
    }
    Log::debug(kArea, QStringLiteral("Api Response %1").arg(QString::fromStdString(redactedReply(*reply))));
    if (!self) co_return;
    self->rows_ = rowsOf((*reply)["data"]);
    Q_EMIT self->changed();
}

void InProcessingState::recheckPayment(const std::string& orderId) {
    if (orderId.empty()) {
        Log::warning(kArea, QStringLiteral("a payment recheck without an order id was not sent"));
        return;
    }
    recheck(this, &s_, orderId);
}

// The id is taken by value, since the caller's string may be gone after the wait.
QCoro::Task<void> InProcessingState::recheck(QPointer<InProcessingState> self, OnlineScreenServices* s, std::string orderId) {
    std::optional<Json> reply = co_await s->office.retryPaymentCheck(orderId);
    if (reply) Log::debug(kArea, QStringLiteral("Api Response %1").arg(QString::fromStdString(redactedReply(*reply))));
    if (self) Q_EMIT self->changed();
}

void InProcessingState::forcePush(const std::string& orderId) {
    if (orderId.empty()) {
        Log::warning(kArea, QStringLiteral("a forced push without an order id was not sent"));
        return;
    }
    push(this, &s_, orderId);
}

QCoro::Task<void> InProcessingState::push(QPointer<InProcessingState> self, OnlineScreenServices* s, std::string orderId) {
    // A forced push hands the kitchen an order nobody has paid for yet.
    std::optional<bool> force;
    std::optional<std::string> permission = std::string("Settings");
    const bool may = co_await s->gate.validateLockScreenPin(force, permission, false);
    // A refused PIN sends nothing and emits nothing, whereas a push without a reply still emits
    // changed.
    if (!may) co_return;
    std::optional<Json> reply = co_await s->office.forcePushOrder(orderId);
    if (reply) Log::debug(kArea, QStringLiteral("Api Response %1").arg(QString::fromStdString(redactedReply(*reply))));
    if (self) Q_EMIT self->changed();
}

}  // namespace vorn
