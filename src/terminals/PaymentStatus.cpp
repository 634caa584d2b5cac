/*
 * Turns a terminal outcome into its name, its on-screen text and the decision whether the payment
 * is still open. Each is a switch over the enum without shared state, so a new value needs a case
 * in the two text functions and a deliberate choice in isOutcomeUnknown, whose default counts it
 * as known.
 */
#include "terminals/PaymentStatus.h"

namespace vorn {

std::string toString(PaymentStatus s) {
    switch (s) {
        case PaymentStatus::TERMINAL_BUSY:
            return "PaymentStatus.TERMINAL_BUSY";
        case PaymentStatus::PAYMENT_SUCCESS:
            return "PaymentStatus.PAYMENT_SUCCESS";
        case PaymentStatus::PAYMENT_FAILED:
            return "PaymentStatus.PAYMENT_FAILED";
        case PaymentStatus::TRANSACTION_CANCELLED:
            return "PaymentStatus.TRANSACTION_CANCELLED";
        case PaymentStatus::TRANSACTION_DECLINED:
            return "PaymentStatus.TRANSACTION_DECLINED";
        case PaymentStatus::HOST_UNAVAILABLE:
            return "PaymentStatus.HOST_UNAVAILABLE";
        case PaymentStatus::NO_RESPONSE:
            return "PaymentStatus.NO_RESPONSE";
        case PaymentStatus::SYSTEM_ERROR:
            return "PaymentStatus.SYSTEM_ERROR";
        case PaymentStatus::UNKNOWN_ERROR:
            return "PaymentStatus.UNKNOWN_ERROR";
        case PaymentStatus::APPROVED_WITH_SIGNATURE:
            return "PaymentStatus.APPROVED_WITH_SIGNATURE";
        case PaymentStatus::SETTLEMENT_OK:
            return "PaymentStatus.SETTLEMENT_OK";
    }
    // Reached only by a number outside the enum, say 11 cast to PaymentStatus. With no default
    // above, compilers can warn when a new value lacks a case.
    return "PaymentStatus.UNKNOWN_ERROR";
}

std::string paymentStatusMessage(PaymentStatus s) {
    switch (s) {
        case PaymentStatus::TERMINAL_BUSY:
            return "Terminal Busy";
        case PaymentStatus::PAYMENT_SUCCESS:
            return "Payment Successful";
        case PaymentStatus::PAYMENT_FAILED:
            return "Payment Failed";
        case PaymentStatus::TRANSACTION_CANCELLED:
            return "Transaction Canceled";
        case PaymentStatus::TRANSACTION_DECLINED:
            return "Transaction declined";
        case PaymentStatus::HOST_UNAVAILABLE:
            return "Host Unavailable";
        case PaymentStatus::NO_RESPONSE:
            return "Can't get response from Eftpos . Please check the machine";
        case PaymentStatus::SYSTEM_ERROR:
            return "System error";
        case PaymentStatus::UNKNOWN_ERROR:
            return "Unknown Error";
        // Same text as PAYMENT_SUCCESS, so the message cannot tell the two apart; compare the enum
        // value where the signature matters.
        case PaymentStatus::APPROVED_WITH_SIGNATURE:
            return "Payment Successful";
        case PaymentStatus::SETTLEMENT_OK:
            return "Settlement Ok";
    }
    return "Unknown Error";
}

bool isOutcomeUnknown(PaymentStatus s) {
    switch (s) {
        case PaymentStatus::TERMINAL_BUSY:
        case PaymentStatus::HOST_UNAVAILABLE:
        case PaymentStatus::NO_RESPONSE:
        case PaymentStatus::UNKNOWN_ERROR:
        case PaymentStatus::SETTLEMENT_OK:
            return true;
        // Both approvals, PAYMENT_FAILED, cancelled, declined and SYSTEM_ERROR land here and count
        // as final.
        default:
            return false;
    }
}

}  // namespace vorn
