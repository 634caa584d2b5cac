#pragma once
// The page of the venue's online orders: fetched from the back office by status and date range, held in
// memory only (nothing is stored until an order is accepted), the last one selected.
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "record/Value.h"
#include "sales/TicketsObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class OrderListBackOffice;
class Pref;

struct OnlineOrderEntry {
    TicketsObject ticket;
    std::vector<OrderModel> lines;
    // Lines whose product this terminal neither holds nor could fetch: shown, marked, never dropped.
    std::vector<size_t> missingLines;
    Json raw;  // the list entry as the back office sent it, for the accept panel
};

class OnlineOrderListState : public QObject {
    Q_OBJECT
public:
    OnlineOrderListState(DatabaseController& data, Pref& pref, const Clock& clock, QObject* parent = nullptr);

    static const std::vector<std::string>& statuses();  // "ACCEPTED", "PENDING", "REJECTED", "PROCESSING"
    // Today from 00:00:00 to 23:59:59.
    void initialize();
    // "PROCESSING" waits for a change of date before it is fetched; the others load at once (true).
    bool setStatus(const std::string& status);
    const std::string& status() const { return status_; }
    bool datesShown() const { return status_ != "PENDING"; }
    QDateTime start, end;

    // Fetches the list; an error says what failed and leaves the list empty.
    static QCoro::Task<Status> load(QPointer<OnlineOrderListState> self, OrderListBackOffice& office);
    // The orders of the reply's list, as in-memory tickets.
    static QCoro::Task<std::vector<OnlineOrderEntry>> decode(Json orders, DatabaseController& data, Pref& pref, const Clock& clock);
    void ticketClicked(const std::string& ticketId);

    const std::vector<OnlineOrderEntry>& orders() const { return orders_; }
    std::vector<TicketsObject> tickets() const;
    const OnlineOrderEntry* selected() const;
    std::optional<std::string> selectedId() const { return selected_; }
    bool loading() const { return loading_; }
    // "You have no pending Orders".
    QString emptyText() const;

Q_SIGNALS:
    void changed();

private:
    DatabaseController& data_;
    Pref& pref_;
    const Clock& clock_;
    std::string status_ = "PENDING";
    std::vector<OnlineOrderEntry> orders_;
    std::optional<std::string> selected_;
    bool loading_ = false;
};

}  // namespace vorn
