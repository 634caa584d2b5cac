#pragma once
// One unpaid list of an orders screen: the tickets of its filter, the selected ticket, the portrait
// flags, and its reloads. The till's tabs reload on the database bus, the kiosk listing's on the open
// tickets' watch; either way through a coalescer, and the listening ends with the state.
#include <QObject>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orderlists/OrderListTabs.h"
#include "orderlists/ReloadCoalescer.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

namespace vorn {

class DatabaseController;

class UnpaidTabState : public QObject {
    Q_OBJECT
public:
    UnpaidTabState(OrdersScreen screen, std::string filter, DatabaseController& data, QObject* parent = nullptr);
    ~UnpaidTabState() override;

    // The first load, and the listening from then on.
    void start();
    // One query for the list and one pair for every tile's amount.
    void load();

    const std::string& filter() const { return filter_; }
    const std::vector<TicketsObject>& tickets() const { return tickets_; }
    const std::optional<TicketsObject>& selected() const { return selected_; }
    std::optional<std::string> selectedId() const;
    int64_t amountCents(const std::string& ticketId) const;
    const std::map<std::string, int64_t>& amounts() const { return amounts_; }
    bool listShown() const { return listShown_; }
    bool cardShown() const { return cardShown_; }
    int loads() const { return loads_; }
    ReloadCoalescer& coalescer() { return coalescer_; }

    void ticketClicked(const TicketsObject& ticket);
    // Back in portrait: the kiosk listing shows its column again (true: the screen stays).
    bool back();
    // After the order screen a card opened has closed.
    void orderScreenClosed();
    void paymentScreenClosed() { load(); }

Q_SIGNALS:
    void changed();

private:
    std::vector<TicketsObject> query();
    OrdersScreen screen_;
    std::string filter_;
    DatabaseController& data_;
    std::vector<TicketsObject> tickets_;
    std::optional<TicketsObject> selected_;
    std::map<std::string, int64_t> amounts_;
    bool listShown_ = true;
    bool cardShown_ = false;
    bool started_ = false;
    int loads_ = 0;
    ReloadCoalescer coalescer_;
    store::WatchHandle watch_;
};

}  // namespace vorn
