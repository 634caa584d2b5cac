#pragma once
#include <QFrame>
#include <QTime>

#include "orderlists/OrderListServices.h"
#include "sales/TicketsObject.h"

class QTimeEdit;

namespace vorn::ui {

// The time picker of "Update Ready Time": over its host, on the current time, typed or stepped.
class ReadyTimePicker : public QFrame {
    Q_OBJECT
public:
    ReadyTimePicker(QTime start, QWidget* host);
    QTimeEdit* editor() const { return edit_; }
    void choose();
    void cancel();

Q_SIGNALS:
    void chosen(QTime time);

private:
    QTimeEdit* edit_;
};

// Runs the tile menu's choice (1 Ready, 2 Completed, 3 Update Ready Time) and says how it went.
void runTileChoice(const OrderListServices& services, OrderListContext& context, const TicketsObject& ticket, int choice, QWidget* host);

}  // namespace vorn::ui
