/*
 * Keeps a copy of the controller's unconfirmed refunds and turns each into two lines of row text.
 * A check is settled by the controller, after which the list is read again, so row indexes hold
 * only until the next reload.
 */
#include "payments/UnconfirmedRefundsState.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

#include "base/ShownMoney.h"
#include "core/Money.h"

namespace vorn {

void UnconfirmedRefundsState::reload() {
    refunds_ = ops_.unconfirmedRefunds();
    Q_EMIT changed();
}

QString UnconfirmedRefundsState::title(size_t i) const {
    const UnconfirmedRefund& r = refunds_.at(i);
    return QStringLiteral("Ticket %1 · %2").arg(QString::fromStdString(r.ticketId), shownMoney(fromCents(r.amountCents)));
}

QString UnconfirmedRefundsState::detail(size_t i, const QTimeZone& zone) const {
    const UnconfirmedRefund& r = refunds_.at(i);
    const QString at = QDateTime::fromMSecsSinceEpoch(r.atMs, zone).toString(QStringLiteral("dd-MM-yyyy hh:mm"));
    QString text = QStringLiteral("Reference %1 · %2").arg(QString::fromStdString(r.transactionRef), at);
    if (r.recordFailed) text += QStringLiteral(" · paid back, not yet recorded");
    return text;
}

// A busy page or a stale index answers Kept without asking the controller.
QCoro::Task<RefundCheck> UnconfirmedRefundsState::check(size_t i) {
    if (busy_ || i >= refunds_.size()) co_return RefundCheck::Kept;
    QPointer<UnconfirmedRefundsState> self(this);
    OperationsController& ops = ops_;
    busy_ = true;
    Q_EMIT changed();
    // Copied before the wait, because a reload meanwhile would replace the list.
    std::string reference = refunds_[i].transactionRef;
    const RefundCheck out = co_await ops.resolveUnconfirmed(std::move(reference));
    // The object may be destroyed during the wait, so no member is touched until this passes.
    if (!self) co_return out;
    busy_ = false;
    reload();
    co_return out;
}

}  // namespace vorn
