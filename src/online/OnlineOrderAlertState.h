#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "online/OnlineOrderHelper.h"
#include "record/Value.h"

namespace vorn {

struct OnlineScreenServices;

// The new-order alert of one pushed order: what it says, and Accept, Reject and View Order. The sound
// runs while it is open. Each action closes the alert's own route, never whatever is on top.
class OnlineOrderAlertState : public QObject {
    Q_OBJECT
public:
    OnlineOrderAlertState(OnlineScreenServices& s, Json event, int routeId, QObject* parent = nullptr);
    ~OnlineOrderAlertState() override;

    const Json& order() const { return order_; }
    QString description() const;
    QString from() const;
    QString deliveryType() const;
    QString totalPrice() const;  // empty until the order has been read
    QString totalItems() const;
    QString typeLine() const;
    bool platformOrder() const;
    bool busy() const { return busy_; }

    // Reads the order for its total.
    void start();
    void accept();
    void reject();
    void viewOrder();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> read(QPointer<OnlineOrderAlertState> self, OnlineScreenServices* s, Json order);
    static QCoro::Task<void> runAccept(QPointer<OnlineOrderAlertState> self, OnlineScreenServices* s, Json order, int routeId);
    static QCoro::Task<void> runReject(QPointer<OnlineOrderAlertState> self, OnlineScreenServices* s, std::string orderId, bool platform,
                                       int routeId);
    static QCoro::Task<void> runView(OnlineScreenServices* s, Json order);
    void stopSound();

    OnlineScreenServices& s_;
    Json order_;
    int routeId_;
    std::optional<double> total_;
    bool busy_ = false;
};

}  // namespace vorn
