#pragma once
#include <string>

#include "base/Pref.h"
#include "core/Result.h"

namespace vorn {

// The settings that carry a card payment across a stop of the program: written before the terminal is
// called, marked "COMPLETE" once the outcome has been dealt with, read by the start-up recovery.
struct PaymentRecoveryRecord {
    std::string status;        // "PAYMENT_STATUS"
    std::string incompleteId;  // "PAYMENT_INCOMPLETE_ID": the terminal's transaction reference
    std::string invoiceNo;     // "INVOICE_NO": the ticket id
    std::string type;          // "TYPE": "EFTPOS", "WINCAVE" or "smartConnect"
    std::string paying;        // "PAYING": this payment
    std::string paid;          // "PAID": the ticket's paid total including it
    std::string balance;       // "BALANCE": 0 when it settles the ticket, else what is still due, negative

    bool incomplete() const { return status == "INCOMPLETE"; }
    // As the recovery reads it: every key with the default "0".
    static PaymentRecoveryRecord read(const Pref& pref);

    struct Start {
        std::string type;       // the terminal kind
        std::string reference;  // the transaction reference sent to the terminal (the ticket id for SmartConnect)
        std::string ticketId;
        double paying = 0;     // the amount sent to the terminal
        double paidTotal = 0;  // the ticket's paid total including this payment
        double balance = 0;    // what is left to pay after it, negative; a positive value is written as 0
    };
    // Writes the record before a card call. The mark goes last, so a stop halfway never leaves
    // "INCOMPLETE" over the keys of an earlier payment; a failed write leaves the mark unwritten.
    static Status write(Pref& pref, const Start& s);
    static Status markComplete(Pref& pref);
};

}  // namespace vorn
