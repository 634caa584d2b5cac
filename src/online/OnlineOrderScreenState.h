#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "online/OnlineOrderHelper.h"
#include "online/OnlineOrderPayloads.h"
#include "record/Value.h"

namespace vorn {

struct OnlineScreenServices;

// The online orders screen: the controller's five lists, the venue's order-taking switch and buffer
// times, and the drawer's way to the station's other screens.
class OnlineOrderScreenState : public QObject {
    Q_OBJECT
public:
    enum class Tab { Pending, Accepted, Ready, Completed, Rejected };
    static constexpr int kWideFrom = 850;  // the width from which the wide layout is used

    OnlineOrderScreenState(OnlineScreenServices& s, QObject* parent = nullptr);

    // Loads the lists and the settings behind a loading dialog; once.
    void start();
    bool started() const { return started_; }

    const std::vector<OnlineTicket>& list(Tab tab) const;
    static QString tabWord(Tab tab);    // "PENDING", ...
    static QString emptyText(Tab tab);  // "You have no ready order"

    bool onlineActive() const { return onlineActive_; }
    bool deliveryOn() const { return deliveryOn_; }
    bool pickupOn() const { return pickupOn_; }
    int64_t deliveryBuffer() const { return deliveryBuffer_; }
    int64_t pickupBuffer() const { return pickupBuffer_; }
    int64_t kioskBuffer() const { return kioskBuffer_; }
    bool settingsLoaded() const { return loaded_; }
    const std::vector<int64_t>& deliveryChoices() const { return deliveryChoices_; }
    const std::vector<int64_t>& pickupChoices() const { return pickupChoices_; }
    // The pickup and kiosk choices with this value added at the end when it is not among them.
    std::vector<int64_t> choicesWith(int64_t current) const;

    // What the title bar shows in the wide layout.
    bool wideShowsSwitch() const;
    bool wideShowsKiosk() const;
    bool showsBackArrow() const;

    // The switch: the "Settings" permission first; refused, it goes back to where it was.
    void setOnlineActive(bool on);
    // A buffer menu's choice, its text read as a whole number (0 when it is none).
    void chooseDeliveryBuffer(const QString& text);
    void choosePickupBuffer(const QString& text);
    void chooseKioskBuffer(const QString& text);
    void syncNow();

    // "Sync", "Orders", "Customer", "TerminalReport", "Settings", "Logout", "Online Settings",
    // "Table Booking", "Menu", "Orders In Processing".
    void menuSelect(const QString& entry);
    bool bookingShown() const;

    // Reads the venue's order-taking settings; without a reply nothing changes.
    QCoro::Task<void> loadSettingsData();
    void applyMeta(const online::OnlineOrderMeta& meta);
    // Sends the whole record; before the settings have been read it says so and sends nothing.
    void setData();
    Json body() const;

    // The selected-order panel of a card.
    void openOrder(const OnlineTicket& t);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> run(QPointer<OnlineOrderScreenState> self, OnlineScreenServices* s);
    static QCoro::Task<void> runSwitch(QPointer<OnlineOrderScreenState> self, OnlineScreenServices* s, bool on);
    static QCoro::Task<void> runMenu(OnlineScreenServices* s, QString entry);
    static QCoro::Task<void> post(OnlineScreenServices* s, Json body);

    OnlineScreenServices& s_;
    bool started_ = false;
    bool onlineActive_ = false, deliveryOn_ = false, pickupOn_ = false, loaded_ = false;
    int64_t deliveryBuffer_ = 5, pickupBuffer_ = 5, kioskBuffer_ = 5;
    std::vector<int64_t> deliveryChoices_, pickupChoices_;
};

}  // namespace vorn
