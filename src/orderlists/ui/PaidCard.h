#pragma once
#include <QFrame>
#include <memory>

#include "orderlists/RefundSelection.h"
#include "sales/TicketsObject.h"

class QPushButton;

namespace vorn {
class DatabaseController;
class Dialogs;
}  // namespace vorn

namespace vorn::ui {

class TicketLinesView;

// The card of a settled ticket: header, lines (tapped to choose units for a refund) and "Reprint
// Receipt", "Refund $x", "Reprint Kitchen" or, for a voided ticket, "Undo Void".
class PaidCard : public QFrame {
    Q_OBJECT
public:
    PaidCard(const TicketsObject& ticket, std::vector<OrderModel> lines, DatabaseController& data, Dialogs& dialogs, const QTimeZone& zone,
             bool retail, QWidget* parent = nullptr);
    RefundSelection& selection() { return selection_; }
    void tapLine(size_t line);
    QStringList buttonLabels() const;
    QPushButton* button(const QString& startsWith) const;
    QString refundLabel() const;

Q_SIGNALS:
    void reprintReceipt(const vorn::TicketsObject& ticket);
    void refund(const vorn::TicketsObject& ticket);
    void reprintKitchen(const vorn::TicketsObject& ticket);
    void undoVoid(const vorn::TicketsObject& ticket);

private:
    void refresh();
    TicketsObject ticket_;
    RefundSelection selection_;
    TicketLinesView* lines_;
    QPushButton* refund_ = nullptr;
    QList<QPushButton*> buttons_;
};

}  // namespace vorn::ui
