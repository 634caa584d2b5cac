#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <deque>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Money.h"
#include "data/CartAmounts.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "record/JsonParse.h"
#include "sales/AttendanceObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"
#include "sales/TicketsObject.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"
#include "venue/CustomerObject.h"

namespace vorn::test {

// The cluster head between terminals, held in the test's hand: each frame a terminal queues waits in its
// outbox as the JSON text the link would send, until the test hands it over (in order, late, or never, when
// the terminal is killed first). Handing over decodes the record from that text and applies it through
// the receive operations, as the cluster's record handlers do.
class HeldFrames : public RelayPort {
public:
    struct Frame {
        std::string event;
        std::string text;
    };
    void emitSocketDataForSlaves(const std::string& event, const Json& data) override { out.push_back({event, data.dump()}); }
    void emitSocketTextForSlaves(const std::string& event, std::string text) override { out.push_back({event, std::move(text)}); }
    void addPendingShortId(int64_t, Completion<std::optional<std::string>> answer) override { answer.complete(std::nullopt); }
    std::deque<Frame> out;
};

inline Status applyFrame(DatabaseController& to, const HeldFrames::Frame& f) {
    const Json data = rec::parseJsonText(f.text);
    auto done = [](const Result<bool>& r) -> Status {
        if (!r) return r.error();
        return {};
    };
    ReceivedRecords& in = to.received();
    if (f.event == "TICKET") return done(in.updateTicketFromLocalSync(TicketsObject::fromJson(data)));
    if (f.event == "ORDER") return done(in.updateOrderFromLocalSync(OrderObject::fromJson(data)));
    if (f.event == "ORDER_MODIFIER") return done(in.updateOrderModifierFromLocalSync(OrderModifierObject::fromJson(data)));
    if (f.event == "PAYMENT_RECORD") return done(in.updatePaymentRecordFromLocalSync(PaymentRecordObject::fromJson(data)));
    if (f.event == "CUSTOMER") return done(in.updateCustomerFromLocalSync(CustomerObject::fromJson(data)));
    if (f.event == "ATTENDANCE") return done(in.updateAttendanceFromLocalSync(AttendanceObject::fromJson(data)));
    if (f.event == "PAYMENT_SPLIT") {
        std::vector<PaymentSplitModel> rows;
        for (const auto& r : data.at("data")) rows.push_back(PaymentSplitModel::fromJson(r));
        return in.updatepaymentSplitIntoDbFromLocalSync(std::move(rows));
    }
    return {};
}

// One terminal of two over its own database file, with a clock of its own (the test sets it apart from the
// other's) and its outbox. Ticket relays go out at once, so a test decides alone when frames travel.
class HeldTerminal : public TerminalDatabase<FakeClock> {
public:
    HeldTerminal(int64_t id, int64_t nowMs) : TerminalDatabase<FakeClock>(nowMs), terminalId(id) {
        start();
        addProduct(1, "Flat white", 4.5);
        addProduct(2, "Croissant", 3.0);
        addProduct(3, "Orange juice", 3.55);
    }
    ~HeldTerminal() { close(); }

    // Killed and started again over the same file: the frames not yet sent are gone with the process.
    void restart() {
        flush();
        frames.out.clear();
        close();
        start();
    }
    // Runs the relays that were due, so their frames are in the outbox.
    static void flush() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    OrderModel line(int64_t productId, double count) {
        OrderModel l;
        l.menu = db().get<ProductObject>(productId).value();
        l.count = count;
        l.tempRate = l.menu.salePrice;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        return l;
    }
    std::string createTicket(std::vector<OrderModel> cart) {
        NewTicket t;
        t.staffId = 3;
        t.cart = std::move(cart);
        t.terminalId = terminalId;
        t.type = "takeout";
        t.userId = 42;
        t.shortId = "#0";
        // As the order screen adds the cart up: in cents, through the money model.
        t.subtotal = fromCents(toCents(cartTotal(t.cart) - cartVoidTotal(t.cart)));
        auto r = awaitTask(data->creation().createTicket(std::move(t), questions));
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? *r : std::string();
    }
    TicketsObject ticket(const std::string& id) { return data->tickets().getTicketById(id).value(); }

    HeldFrames frames;
    const int64_t terminalId;

private:
    void start() { open(frames, {terminalId, 0, 200}); }
};

// Hands every frame waiting in `from`'s outbox to `to`, in order, the lines and payments first as the relay
// sends them (a ticket's relay waits a moment); answers the first failure.
inline Status deliver(HeldTerminal& from, HeldTerminal& to) {
    HeldTerminal::flush();
    Status first;
    while (!from.frames.out.empty()) {
        HeldFrames::Frame f = std::move(from.frames.out.front());
        from.frames.out.pop_front();
        Status st = applyFrame(*to.data, f);
        if (!st && first) first = st;
    }
    return first;
}

// The ticket as both terminals must agree on it: every field but the local row id and the upload flag.
inline Json comparable(const TicketsObject& t) {
    Json j = t.toJson();
    j.erase("id");
    j.erase("is_sync");
    return j;
}

}  // namespace vorn::test
