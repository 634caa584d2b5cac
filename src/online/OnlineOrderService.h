#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <functional>
#include <optional>
#include <string>

#include "core/Result.h"
#include "online/OnlineOrderPayloads.h"
#include "record/Value.h"

namespace vorn {

class Clock;
class Dialogs;
class Pref;

// The back office's calls about online orders: the lists by status, the pending count, the accept and
// reject report, the order-taking settings, ready and out, the delivery platform's reject, the orders
// still waiting for their payment with retry and force push, and one pushed order by id. Each call is one
// request and stores nothing. Every value in an address (ids, statuses, dates) goes in as a query item,
// so no text an order carries can end a parameter or add one; dates are on the 24-hour clock.
//
//   OnlineOrderService office(pref, clock, &dialogs);
//   Result<online::OnlineOrderList> pending = co_await office.onlineOrder("PENDING", from, to);
class OnlineOrderService {
public:
    OnlineOrderService(const Pref& pref, const Clock& clock, Dialogs* dialogs) : pref_(pref), clock_(clock), dialogs_(dialogs) {}

    // Started, without waiting, after every accept or reject report, whatever its outcome: the pending-order
    // check and the reload of the online lists.
    void setAfterReport(std::function<void()> fn) { afterReport_ = std::move(fn); }

    // The orders of one status made in [from, to]; one unreadable order is left out, named (see
    // readOnlineOrderList). An error when the request fails or the reply is no list.
    QCoro::Task<Result<online::OnlineOrderList>> onlineOrder(std::string status, QDateTime from, QDateTime to);
    // {"count": n} of the pending orders; none on any failure.
    QCoro::Task<std::optional<int64_t>> getPendingOrderCount();
    // Posts {"order_id", "status", "response_text", "short_id", "datetime" (UTC, ISO-8601)}. A post that
    // gets no answer asks "Order Accepting failed for <id>" ("Order Rejecting failed ..." for a rejection,
    // which also fails when the back office refuses it), and confirming posts again. The reply, or an
    // error when no post got one.
    QCoro::Task<Result<Json>> acceptRejectOnlineOrder(std::string status, std::string orderId, std::string responseText,
                                                      std::string shortId, QDateTime at);
    // None on any failure, a reply that does not read included.
    QCoro::Task<std::optional<online::OnlineOrderMeta>> onlineOrderMeta();
    QCoro::Task<Status> updateOnlineOrderMeta(Json body);
    // The online shop's ordering link on or off: {"enabled": 1 or 0}. The reply is not read.
    QCoro::Task<Status> setOnlineStatus(bool enabled);
    QCoro::Task<std::optional<Json>> sendOrderReadyPush(std::string orderId);
    QCoro::Task<Status> markOrderAsTakeOut(std::string orderId);
    // The delivery platform's ready time, sent in UTC.
    QCoro::Task<std::optional<Json>> updatePickupTime(std::string orderId, QDateTime readyAt);
    // The delivery platform's own reject: never the accept or reject report. A refusal is a failure.
    QCoro::Task<Status> rejectUber(std::string orderId, std::string details);
    // What staff are told when a rejection did not go through, with its retry.
    static std::string rejectingFailed(const std::string& orderId);
    // The orders still waiting for their online payment: {"data": [{"order_id", ...}]}.
    QCoro::Task<std::optional<Json>> getAllOnlineOrdersInProcessing();
    QCoro::Task<std::optional<Json>> retryPaymentCheck(std::string orderId);
    QCoro::Task<std::optional<Json>> forcePushOrder(std::string orderId);
    // The card payment of this order checked again.
    QCoro::Task<std::optional<Json>> recheckStripePaymentStatus(std::string orderId);
    // The order as the back office holds it now: its inner "data" arrives as JSON text and is read here.
    QCoro::Task<Result<online::OrderData>> getSingleOrder(std::string orderId);

    // "yyyy-MM-dd HH:mm:ss.zzz", the form the list's dates take.
    static QString wireDate(const QDateTime& t);

private:
    const Pref& pref_;
    const Clock& clock_;
    Dialogs* dialogs_;
    std::function<void()> afterReport_;
};

}  // namespace vorn
