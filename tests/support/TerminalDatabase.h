#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Money.h"
#include "core/TicketMoney.h"
#include "data/CartAmounts.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "data/TicketPayments.h"
#include "fakes/RecordingTableViews.h"
#include "shared/TicketDialogs.h"

namespace vorn::test {

// The ticket the order screen hands the data service for `count` times one line: staff 3 on terminal 2 of
// account 42, its subtotal the line's.
inline NewTicket newTicketOf(const std::string& name, int64_t count, double price, const std::string& type) {
    OrderModel line;
    line.menu.id = 1;
    line.menu.name = name;
    line.count = static_cast<double>(count);
    line.tempRate = price;
    NewTicket t;
    t.staffId = 3;
    t.cart = {line};
    t.terminalId = 2;
    t.type = type;
    t.userId = 42;
    t.subtotal = static_cast<double>(count) * price;
    return t;
}

// A product as the back office sends it.
inline ProductObject backOfficeProduct(int64_t id, const std::string& name, double price) {
    Json j = Json::parse(R"({"category_id": 1, "subcategory_id": null, "user_id": 42, "short_name": null,
        "description": null, "photo": null, "color": null, "vat_id": null, "code": null, "tags": null,
        "banner": null, "show_only": 0, "askprice": 0, "askqty": 0, "kitchennote": 0, "weight": 0,
        "discountable": 1, "cost": 0.0, "is_delete": 0, "created_at": "2025-10-01T09:00:00.000Z",
        "updated_at": "2025-10-01T09:00:00.000Z", "is_inventory": 0, "position": 0, "is_inactive": 0,
        "is_hidden": 0, "is_sync": 1, "inactive_reason": ""})");
    j["id"] = id;
    j["name"] = name;
    j["sale_price"] = price;
    return ProductObject::fromJson(j);
}

// Answers the routes a test scripted, as a person would, a moment after they appear; any other dialog or
// page is closed without an answer. Keeps what it was shown.
class AnsweringHost : public RouteHost {
public:
    using Answer = std::function<RouteResult(const Json& args)>;
    explicit AnsweringHost(Navigator& nav) : nav_(nav) {}
    void routeShown(const RouteEntry& e) override {
        const std::string key = isDialogRoute(e.name) ? e.args.value("kind", "") : e.name.toStdString();
        shown.push_back(key);
        if (isDialogRoute(e.name)) forms.push_back(DialogForm::fromJson(e.args));
        args.push_back(e.args);
        auto it = answers.find(key);
        Answer a = it == answers.end() ? Answer([](const Json&) { return RouteResult{}; }) : it->second;
        const int id = e.id;
        const Json given = e.args;
        Navigator* nav = &nav_;
        QTimer::singleShot(0, nav, [nav, id, a, given]() { nav->close(id, a(given)); });
    }
    void routeRemoved(const RouteEntry&) override {}
    bool saw(const std::string& text) const {
        for (const auto& f : forms)
            if (f.text == text) return true;
        return false;
    }
    std::vector<std::string> shown;
    std::vector<DialogForm> forms;
    std::vector<Json> args;
    std::map<std::string, Answer> answers;

private:
    Navigator& nav_;
};

inline AnsweringHost::Answer answerWith(RouteResult r) {
    return [r](const Json&) { return r; };
}

// A terminal with its own database: settings in memory that name the terminal and the account (42), a
// clock, the navigator with a host that answers what a test scripted, the table screen's fake and the data
// service over a fresh file in a private folder (normal sync: the tests do not wait for the disk). The
// fixture that holds it makes its own link to the other terminals and then calls `open`.
template <class ClockT>
class TerminalDatabase {
public:
    struct Options {
        int64_t terminalId = 7;
        int ticketRelayDelayMs = 20;
        int shortIdTimeoutMs = 0;  // 0: the data service's own
    };

    template <class... ClockArgs>
    explicit TerminalDatabase(ClockArgs&&... clockArgs) : clock(std::forward<ClockArgs>(clockArgs)...) {}
    ~TerminalDatabase() { nav.setHost(nullptr); }
    TerminalDatabase(const TerminalDatabase&) = delete;
    TerminalDatabase& operator=(const TerminalDatabase&) = delete;

    void open(RelayPort& relay, const Options& o) {
        EXPECT_TRUE(dir.isValid());
        pref->set(key::TERMINAL_ID, std::to_string(o.terminalId));
        pref->set(key::USER_ID, "42");
        nav.setHost(&host);
        DatabaseOptions d;
        d.directory = dir.path();
        d.fileName = QStringLiteral("pos.db");
        d.fullSync = false;
        d.timing.ticketRelayDelayMs = o.ticketRelayDelayMs;
        if (o.shortIdTimeoutMs > 0) d.timing.shortIdTimeoutMs = o.shortIdTimeoutMs;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, relay, d);
        EXPECT_TRUE(data->initialiseDbs().ok());
        data->setTableViews(&tables);
    }

    // The data service goes before the link the fixture gave it.
    void close() { data.reset(); }

    store::Store& db() { return data->store(); }
    void addProduct(int64_t id, const std::string& name, double price) {
        ProductObject p = backOfficeProduct(id, name, price);
        EXPECT_TRUE(db().putLocal(p).ok());
    }
    // A cart line of the stored product at its sale price.
    OrderModel line(int64_t productId, double count, std::vector<ModifierModel> mods = {}) {
        OrderModel l;
        l.menu = db().template get<ProductObject>(productId).value();
        l.count = count;
        l.tempRate = l.menu.salePrice;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        l.modifiers = std::move(mods);
        return l;
    }
    // Pays the whole ticket in cash on this terminal.
    void payInCash(const std::string& ticketId) {
        const TicketsObject t = data->tickets().getTicketById(ticketId).value();
        // What the stored lines come to, as the till would ask for it: the figure the ticket was made with
        // may leave out its modifiers.
        const TicketMoney due =
            TicketMoney::of(amountLinesOf(data->tickets().getTickets(ticketId)), {t.surcharge, t.discount, t.gratuity}, toCents(t.paid));
        TicketPayment p;
        p.ticketId = ticketId;
        p.amount = fromCents(due.dueCents);
        p.paymentType = "Cash";
        EXPECT_TRUE(data->payments().tender(p).ok());
    }

    QTemporaryDir dir;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    ClockT clock;
    IdSource ids{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    TicketDialogs questions{dialogs};  // what a ticket made here asks, put through this terminal's dialogs
    AnsweringHost host{nav};
    RecordingTableViews tables;
    std::unique_ptr<DatabaseController> data;
};

}  // namespace vorn::test
