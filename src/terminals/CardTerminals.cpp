#include "terminals/CardTerminals.h"

#include <QRandomGenerator>

#include "core/Log.h"
#include "terminals/PaymentFormat.h"
#include "terminals/PaymentRecoveryRecord.h"

namespace vorn {

QCoro::Task<CardPaymentOutcome> CardTerminals::triggerPayment(CardPaymentRequest request) {
    CardPaymentOutcome out;
    out.kind = request.kind;
    std::string ref = request.transactionRef;
    if (ref.empty()) {
        if (request.kind == TerminalKind::Verifone) {
            ref = verifoneReference(s_.clock.nowMs());
        } else if (request.kind == TerminalKind::Windcave) {
            const int digit = s_.randomDigit ? s_.randomDigit() : static_cast<int>(QRandomGenerator::global()->bounded(9));
            ref = windcaveReference(s_.clock.nowMs(), digit);
        } else {
            ref = request.ticketId;
        }
    }
    out.transactionRef = ref;
    if (request.recovery) {
        Status written = PaymentRecoveryRecord::write(
            s_.pref, {paymentTypeOf(request.kind), ref, request.ticketId, request.amount, request.recovery->paidTotal,
                      request.recovery->balance});
        if (!written) {
            // Without the record a stop during the call could lose the payment: nothing is charged.
            Log::error(QStringLiteral("payments"), QStringLiteral("card payment not started: recovery record not written: %1")
                                                      .arg(QString::fromStdString(written.error().message)));
            co_return out;
        }
        out.recordWritten = true;
    }
    s_.smartConnect.setAmount(request.amount);

    switch (request.kind) {
        case TerminalKind::Verifone: {
            const std::string cents = std::to_string(centsOf(request.amount));
            const PaymentStatus s = co_await s_.verifone.triggerPayment(cents, request.address, request.port, ref, request.cashOut,
                                                                        request.cashOutOnly, request.customerFacing);
            out.status = s;
            out.approved = isApproval(s);
            out.outcomeKnown = !isOutcomeUnknown(s);
            break;
        }
        case TerminalKind::Windcave: {
            const PaymentReturn r = co_await s_.windcave.paymentIntegration(request.amount, request.ticketId,
                                                                            request.customerFacing, request.cashOut, ref);
            out.approved = r.status;
            out.outcomeKnown = r.outcomeKnown;
            out.status = r.status ? PaymentStatus::PAYMENT_SUCCESS
                         : !r.value       ? PaymentStatus::TERMINAL_BUSY
                         : r.outcomeKnown ? PaymentStatus::PAYMENT_FAILED
                                          : PaymentStatus::NO_RESPONSE;
            if (r.status) out.charged = r.value.value_or(request.amount);
            co_return out;
        }
        case TerminalKind::SmartConnect: {
            const SmartConnectReply r = co_await s_.smartConnect.initialiseTransaction(request.amount, request.customerFacing);
            out.httpStatus = r.status;
            out.transactionResult = r.transactionResult();
            out.approved = r.status == 200 && out.transactionResult == "OK-ACCEPTED";
            out.outcomeKnown = r.status == 200 && !out.transactionResult.empty();
            out.status = out.approved ? PaymentStatus::PAYMENT_SUCCESS
                         : out.outcomeKnown ? PaymentStatus::PAYMENT_FAILED
                                            : PaymentStatus::NO_RESPONSE;
            break;
        }
    }
    if (out.approved) out.charged = request.amount;
    co_return out;
}

}  // namespace vorn
