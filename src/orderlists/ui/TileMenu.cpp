/*
 * Carries out a choice from a ticket tile's menu and reports the outcome. Ready and Completed
 * start their task at once, while the ready time first opens ReadyTimePicker and starts its task
 * when a time is chosen. The tasks go through say, which shows the message of a success or the
 * error of a failure.
 */
#include "orderlists/ui/TileMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "core/Clock.h"
#include "orderlists/OrderStatusActions.h"

namespace vorn::ui {

// The host must not be null, since its size is read to centre the picker.
ReadyTimePicker::ReadyTimePicker(QTime start, QWidget* host) : QFrame(host) {
    setObjectName(QStringLiteral("readyTimePicker"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QFrame#readyTimePicker { background: white; border: 1px solid #9e9e9e; border-radius: 8px; }"
                       "QTimeEdit { font-size: 28px; min-height: 56px; } QPushButton { min-height: 48px; font-size: 18px; }"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->addWidget(new QLabel(QStringLiteral("Ready time")));
    edit_ = new QTimeEdit(start);
    edit_->setDisplayFormat(QStringLiteral("HH:mm"));
    col->addWidget(edit_);
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    row->addWidget(cancel);
    row->addWidget(ok);
    col->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &ReadyTimePicker::cancel);
    connect(ok, &QPushButton::clicked, this, &ReadyTimePicker::choose);
    // The size has to be settled before the move: in a host 1000 wide, a picker 300 wide lands at
    // x = 350.
    adjustSize();
    move((host->width() - width()) / 2, (host->height() - height()) / 2);
    show();
    raise();
    edit_->setFocus();
}

void ReadyTimePicker::choose() {
    // Listeners get the time before the picker is marked for deletion. Cancel deletes it without a
    // signal, so nothing is updated.
    Q_EMIT chosen(edit_->time());
    deleteLater();
}

void ReadyTimePicker::cancel() { deleteLater(); }

namespace {

QCoro::Task<void> say(Dialogs& dialogs, QCoro::Task<Result<std::string>> task) {
    Result<std::string> r = co_await std::move(task);
    if (r) dialogs.snackbar("Alert", *r);
    else dialogs.errorAlert(r.error().message);
}

}  // namespace

void runTileChoice(const OrderListServices& s, OrderListContext& c, const TicketsObject& ticket, int choice, QWidget* host) {
    Dialogs& dialogs = s.dialogs;
    switch (choice) {
        case 1:
            say(dialogs, markReady(c.data, c.office, ticket.ticketId));
            break;
        case 2:
            say(dialogs, markCompleted(c.data, ticket.ticketId));
            break;
        case 3: {
            const Clock& clock = s.clock;
            auto* picker = new ReadyTimePicker(clock.now().time(), host);
            OrderListBackOffice& office = c.office;
            // Copied, because the ticket reference may be gone by the time staff pick a time.
            const std::string id = ticket.ticketId;
            QObject::connect(picker, &ReadyTimePicker::chosen, host, [&dialogs, &office, &clock, id](QTime t) {
                // The date is read when OK is pressed, so a picker left open past midnight uses
                // the new day.
                say(dialogs, updateReadyTime(office, id, clock.now().date(), t, clock.timeZone()));
            });
            break;
        }
        default:
            break;
    }
}

}  // namespace vorn::ui
