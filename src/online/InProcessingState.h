#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "record/Value.h"

namespace vorn {

struct OnlineScreenServices;

// "Processing Orders": the orders the back office holds while their online payment is still open, with
// a payment recheck and a forced push for each. Nothing of it is stored here.
class InProcessingState : public QObject {
    Q_OBJECT
public:
    struct Row {
        std::string orderId;  // empty when the entry has no text id: its actions are not offered
        QString customer, total, gateway;
    };

    InProcessingState(OnlineScreenServices& s, QObject* parent = nullptr);

    // Loads the list behind a loading dialog.
    void start();
    const std::vector<Row>& rows() const { return rows_; }
    // Read from one reply; entries without their texts show "-".
    static std::vector<Row> rowsOf(const Json& data);
    // A total that reads as an amount in the one money format ("$12.50"); any other text as it came.
    static QString shownTotal(const QString& total);

    void recheckPayment(const std::string& orderId);
    // Forces the push of an order whose payment is open: the "Settings" permission first.
    void forcePush(const std::string& orderId);
    // What the log may hold of a reply: no customer's name, address or contact.
    static std::string redactedReply(const Json& reply);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> load(QPointer<InProcessingState> self, OnlineScreenServices* s);
    static QCoro::Task<void> recheck(QPointer<InProcessingState> self, OnlineScreenServices* s, std::string orderId);
    static QCoro::Task<void> push(QPointer<InProcessingState> self, OnlineScreenServices* s, std::string orderId);
    OnlineScreenServices& s_;
    std::vector<Row> rows_;
};

}  // namespace vorn
