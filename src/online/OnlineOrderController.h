#pragma once
#include <QCoroTask>
#include <QObject>
#include <string>
#include <vector>

#include "online/OnlineOrderHelper.h"

namespace vorn {

class Clock;
class DatabaseController;
class OnlineOrderService;
class Pref;

// Today's online orders in the five lists the online orders screen shows: pending and rejected ones as the
// back office lists them (held in memory only), and accepted, ready and completed ones as stored here.
// Orders held for staff (a product nobody has, a paid total that does not read, a ticket that could not be
// stored) are kept beside them with their reasons. Views listen to `changed`.
//
// Reloads are gathered: a reload asked for while one of the same lists runs makes one more run after it,
// never a second one beside it, so no list ends up holding an order twice.
class OnlineOrderController : public QObject {
    Q_OBJECT
public:
    OnlineOrderController(DatabaseController& data, const Pref& pref, const Clock& clock, OnlineOrderService& office,
                          OnlineOrderHelper& helper, QObject* parent = nullptr);

    const std::vector<OnlineTicket>& pendingOrders() const { return pending_; }
    const std::vector<OnlineTicket>& acceptedOrders() const { return accepted_; }
    const std::vector<OnlineTicket>& readyOrders() const { return ready_; }
    const std::vector<OnlineTicket>& completedOrders() const { return completed_; }
    const std::vector<OnlineTicket>& rejectedOrders() const { return rejected_; }
    const std::vector<OnlineTicket>& heldOrders() const { return held_; }
    // Orders of the last list replies that did not read, named.
    const std::vector<online::OnlineOrderList::Skipped>& skippedOrders() const { return skipped_; }

    // Pending and rejected lists from the back office. A failed request keeps both lists as they were.
    QCoro::Task<void> loadData();
    // Appends one unsaved ticket per order (an order that cannot be read into one is left out), then notifies.
    QCoro::Task<void> loadDataForTickets(std::vector<online::OnlineOrderObject> orders, std::vector<OnlineTicket>* target,
                                         std::string status);
    // Accepted, ready and completed lists from the database.
    void loadFromTable();
    // Both, without waiting.
    void reload();
    // An order staff must look at; it replaces an earlier entry of the same order.
    void noteHeld(const OnlineTicket& t);

    // Today: local midnight to the next day's local midnight.
    std::pair<QDateTime, QDateTime> today() const;

Q_SIGNALS:
    void changed();

private:
    DatabaseController& data_;
    const Pref& pref_;
    const Clock& clock_;
    OnlineOrderService& office_;
    OnlineOrderHelper& helper_;
    std::vector<OnlineTicket> pending_, accepted_, ready_, completed_, rejected_, held_;
    std::vector<online::OnlineOrderList::Skipped> skipped_;
    bool loading_ = false;
    bool loadAgain_ = false;
};

}  // namespace vorn
