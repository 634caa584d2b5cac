#pragma once
#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "data/KitchenDisplayPort.h"
#include "data/OrderModel.h"
#include "sales/TicketsObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class Pref;

// The kitchen-ticket sound (the shell's alert sounds play it once per call).
class KitchenSound {
public:
    virtual ~KitchenSound() = default;
    virtual void platKds() = 0;
};

// One card of the kitchen display: the stored ticket (with its customer filled in) and the lines shown.
struct KdsTicket {
    TicketsObject ticket;
    std::vector<OrderModel> orders;
};

// The kitchen display's two lists, rebuilt from the database on every ask: the tickets changed in the
// hold window ("ORDER_HOLD_STATUS" hours back, a day ahead), split into Running and Completed by whether
// this terminal's id is in their kitchen-display list, their lines filtered by the chosen categories
// ("exclusion_categories"). The sound plays when the Running count changes. Completion is per terminal.
class KdsController : public QObject, public KitchenDisplayPort {
    Q_OBJECT
public:
    KdsController(DatabaseController& data, Pref& pref, const Clock& clock, QObject* parent = nullptr);

    void setSound(KitchenSound* sound) { sound_ = sound; }

    // Reads settings and database afresh, then notifies once; it never fails.
    QCoro::Task<void> loadData() override;
    // "COMPLETED" adds this terminal's id to the stored ticket's list, any other status removes it. The list
    // is read from the database at the moment of the change, so completions other displays made since the
    // card was drawn stay. Then a reload starts.
    void changeTicketStatus(const std::string& status, const TicketsObject& ticket);
    // Completes every ticket of the Running list as it stands now, one per turn of the event loop.
    QCoro::Task<void> clearAll();

    const std::vector<KdsTicket>& pending() const { return pending_; }
    const std::vector<KdsTicket>& completed() const { return completed_; }
    int lastPendingCount() const { return lastPendingCount_; }
    int loads() const { return loads_; }

    // The category ids of the setting: pieces that are no number count as 0, and the first 0 is dropped.
    static std::vector<int64_t> categoryList(const std::string& setting);

Q_SIGNALS:
    void changed();

private:
    void reload();

    DatabaseController& data_;
    Pref& pref_;
    const Clock& clock_;
    KitchenSound* sound_ = nullptr;
    std::vector<KdsTicket> pending_;
    std::vector<KdsTicket> completed_;
    int lastPendingCount_ = 0;
    int loads_ = 0;
};

}  // namespace vorn
