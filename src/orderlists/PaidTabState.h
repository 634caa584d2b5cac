#pragma once
// The paid tab: the tickets settled in a date range (paid, voided, refunded as the filters ask),
// searched by customer and invoice text, the selected ticket with its lines, its download from the back
// office when the invoice is not found here, and the undo of a void.
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "sales/TicketsObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class OrderListBackOffice;

class PaidTabState : public QObject {
    Q_OBJECT
public:
    PaidTabState(DatabaseController& data, const Clock& clock, QObject* parent = nullptr);

    // Today from 00:00:00 to 23:59:59.
    void firstLoad();
    // The dates' whole days, the end day included; an error text when the dates cannot be searched.
    Result<void> search();
    // Fetches the invoice text's ticket from the back office, then searches again.
    static QCoro::Task<Status> download(QPointer<PaidTabState> self, OrderListBackOffice& office);
    void ticketClicked(const TicketsObject& ticket);
    bool back();
    // Puts the selected voided ticket back among the open ones.
    Status undoVoid();

    std::optional<QDate> start, end;
    std::string customerText, invoiceText;
    bool voided = true, refunded = true, paid = true;

    const std::vector<TicketsObject>& tickets() const { return tickets_; }
    const std::optional<TicketsObject>& selected() const { return selected_; }
    std::optional<std::string> selectedId() const;
    const std::vector<OrderModel>& lines() const { return lines_; }
    int64_t amountCents(const std::string& ticketId) const;
    const std::map<std::string, int64_t>& amounts() const { return amounts_; }
    bool listShown() const { return listShown_; }
    bool cardShown() const { return cardShown_; }
    // The list is empty for an invoice text: offer the download.
    bool offersDownload() const { return tickets_.empty() && !invoiceText.empty(); }

Q_SIGNALS:
    void changed();

private:
    void run(int64_t from, int64_t to, bool keepSelection);
    void select(std::optional<TicketsObject> t);
    DatabaseController& data_;
    const Clock& clock_;
    std::vector<TicketsObject> tickets_;
    std::optional<TicketsObject> selected_;
    std::vector<OrderModel> lines_;
    std::map<std::string, int64_t> amounts_;
    bool listShown_ = true;
    bool cardShown_ = false;
};

}  // namespace vorn
