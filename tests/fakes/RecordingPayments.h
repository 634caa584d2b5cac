#pragma once
#include <map>
#include <string>
#include <vector>

#include "terminals/PaymentRecorder.h"
#include "terminals/TerminalReceiptSink.h"

namespace vorn::test {

// Takes the terminal receipts as the print side would and keeps them.
class RecordingReceipts : public TerminalReceiptSink {
public:
    void windcaveReceipt(const std::string& text) override { windcave.push_back(text); }
    void smartConnectReceipt(const std::string& text) override { smartConnect.push_back(text); }
    std::vector<std::string> windcave, smartConnect;
};

// The data service as the card payments see it: tickets by id, and what was asked of it.
class RecordingPaymentRecorder : public PaymentRecorder {
public:
    struct Params {
        double discount, gratuity, surcharge;
        std::string reason, ticketId;
    };
    QCoro::Task<std::optional<TicketsObject>> ticketById(std::string ticketId) override {
        auto it = tickets.find(ticketId);
        // An unknown id is an empty answer, not an error.
        if (it == tickets.end()) co_return std::nullopt;
        co_return it->second;
    }
    QCoro::Task<Status> setSurcharge(double surcharge, std::string ticketId) override {
        auto it = tickets.find(ticketId);
        // An unknown ticket is logged with the values of a default one, and the call still
        // succeeds.
        const TicketsObject t = it == tickets.end() ? TicketsObject{} : it->second;
        // The surcharge comes from the argument, the discount, gratuity and reason from the stored
        // ticket.
        params.push_back(Params{t.discount, t.gratuity, surcharge, t.discountReason.value_or(""), ticketId});
        co_return Status{};
    }
    QCoro::Task<Status> settleInterruptedPayment(InterruptedPayment p) override {
        // Logged before the checks, so failed attempts count too; failSettle wins over a missing
        // ticket.
        settled.push_back(p);
        if (failSettle) co_return fail("the ticket could not be stored");
        if (!tickets.count(p.ticketId)) co_return fail("no ticket " + p.ticketId, Error::Code::NotFound);
        co_return Status{};
    }
    std::map<std::string, TicketsObject> tickets;
    std::vector<Params> params;
    std::vector<InterruptedPayment> settled;
    bool failSettle = false;
};

}  // namespace vorn::test
