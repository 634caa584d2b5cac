/*
 * Takes the terminal from the splash screen to its first working screen. After a delay it checks
 * for a signed-in account, then a registered terminal, then a card payment left incomplete, and
 * then asks for a PIN before the flavour's screen replaces the whole stack. The steps are
 * coroutines that may outlive this object, so they test a QPointer after a wait before using its
 * members again.
 */
#include "session/HomeCheck.h"
#include "session/SessionSettings.h"

#include <QPointer>
#include <QTimer>

#include "session/AppServices.h"
#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "access/PinRequest.h"
#include "base/BaseSettings.h"
#include "core/Log.h"
#include "kds/KdsRoutes.h"
#include "kiosk/KioskRoutes.h"
#include "online/OnlineRoutes.h"
#include "order/OrderRoutes.h"
#include "shifts/ShiftRoutes.h"
#include "tables/TableRoutes.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("home");
}

void HomeCheck::splashShown() {
    QPointer<Navigator> nav(&app_.nav);
    // The route is checked when the timer fires, so a screen opened during the splash is not
    // replaced by home.
    QTimer::singleShot(app_.splashMs, this, [nav]() {
        if (nav && nav->currentName() == routes::kSplash) nav->replace(routes::kHome);
    });
}

void HomeCheck::homeShown() {
    QTimer::singleShot(app_.homeDelayMs, this, [this]() { checkUserLogged(); });
}

QCoro::Task<void> HomeCheck::checkUserLogged() {
    if (!app_.pref.get(key::USER_LOGGED)) {
        app_.nav.open(routes::kLogin);
        co_return;
    }
    // Not awaited: a QCoro task starts at once and runs to its first wait, so the calls below go
    // ahead while a dialog or the PIN pad is still open.
    checkTerminal();
    if (app_.startEvents) app_.startEvents();
    if (app_.duties) app_.duties->refreshTerminals();
    // "0" stands for a master id not yet fetched; a stored answer, "NOT_A_CHILD" included, ends
    // the asking.
    if (app_.pref.get(key::MASTER_ID) == "0") co_await fetchMasterId();
}

QCoro::Task<void> HomeCheck::fetchMasterId() {
    // Held here: the home router may be gone when the reply comes; the master id is stored anyway.
    AppServices& app = app_;
    NetworkUtil net(app.pref);
    const QString url = Constants::USER_DATA_MASTER();
    auto reply = co_await net.get(url, CancelToken{});
    if (!reply) {
        Log::warning(kArea, QStringLiteral("master id request failed"));
        co_return;
    }
    // A reply that is no object or has no "user" stores nothing, so the next check asks again.
    auto user = reply->is_object() ? reply->find("user") : reply->end();
    if (!reply->is_object() || user == reply->end()) co_return;
    std::string master = "NOT_A_CHILD";
    if (user->is_object()) {
        auto m = user->find("master_id");
        // The setting is text: a numeric 12 is stored as "12", while a string is taken without its
        // JSON quotes.
        if (m != user->end() && !m->is_null()) master = m->is_string() ? m->get<std::string>() : m->dump();
    }
    app.pref.set(key::MASTER_ID, master);
}

QCoro::Task<void> HomeCheck::checkTerminal() {
    if (!app_.pref.get(key::TERMINAL_LOGGED)) {
        app_.nav.replace(routes::kTerminal);
        co_return;
    }
    // There are three outcomes: yes starts the recovery, another answer closes the payment as
    // staff's decision, and no answer leaves it INCOMPLETE, so the question returns at the next
    // check. Each goes on to the PIN unless this object has gone.
    if (app_.pref.get(key::PAYMENT_STATUS) == "INCOMPLETE") {
        QPointer<HomeCheck> self(this);
        RouteResult answer = co_await app_.dialogs.queryLastPrintStatus();
        if (!self) co_return;
        if (answeredTrue(answer)) {
            // Held here: the home router may go while the terminal is asked; the recovery finishes anyway.
            std::function<QCoro::Task<void>()> recover = app_.recoverCardPayment;
            if (recover) {
                QCoro::Task<void> recovering = recover();
                co_await std::move(recovering);
                if (!self) co_return;
            } else {
                Log::warning(kArea, QStringLiteral("no card terminals to ask: the unfinished card payment stays open"));
            }
        } else if (answer) {
            // The payment's details go to the log before the status changes, since after that the
            // question is not asked again for it.
            Log::warning(kArea,
                         QStringLiteral("unfinished %1 card payment of %2 on ticket %3 (reference %4) left unsettled by staff")
                             .arg(QString::fromStdString(app_.pref.get(key::TYPE)), QString::fromStdString(app_.pref.get(key::PAYING)),
                                  QString::fromStdString(app_.pref.get(key::INVOICE_NO)),
                                  QString::fromStdString(app_.pref.get(key::PAYMENT_INCOMPLETE_ID))));
            app_.pref.set(key::PAYMENT_STATUS, "COMPLETE");
        }
    }
    requestPermission();
}

QCoro::Task<void> HomeCheck::requestPermission() {
    QPointer<HomeCheck> self(this);
    // A dismissed or refused pad is pushed again; only a true answer, a fresh start of the
    // navigator or the end of this object leaves the loop.
    while (true) {
        QString route = QString::fromLatin1(kLockRoute);
        Json args = PinRequest{}.toJson();
        RouteResult r = co_await app_.nav.push(std::move(route), std::move(args));
        if (!self) co_return;
        if (answeredTrue(r)) break;
        // The pad was taken away by a sign-out or a fresh start: nobody waits for this PIN any more.
        if (!r && startedOverOn(app_.nav.names())) co_return;
    }
    // Not awaited, so the first screen opens while staff and roles are still loading. The download
    // belongs to AppServices, not to this object.
    app_.download.run();
    // The flavours whose first screen lives on pushed orders and kitchen tickets listen again first.
    if (app_.startEvents) app_.startEvents();
    // The first screen is the flavour's home: nothing stays beneath it for a back key to uncover.
    app_.nav.replaceAll(firstRoute(app_.pref.get(key::IS_SELF_KIOS)));
}

// The order decides where settings overlap: retail and online ordering come before the flavour,
// and a time clock stays one even with selfKiosk set. A KDS flavour with selfKiosk set opens the
// kiosk, as that test comes first. Flavours not named here open the tables.
QString HomeCheck::firstRoute(bool selfKiosk) {
    const Flavor f = Config::appFlavor();
    if (Config::isRetail()) return routes::kRetailOrder;
    if (Config::onlineOrdering()) return routes::kOnlineOrders;
    if (f == Flavor::TIME_CLOCK) return routes::kAttendance;
    if (selfKiosk || f == Flavor::KIOSK) return routes::kKiosk;
    if (f != Flavor::KDS) return routes::kTable;
    return routes::kKds;
}

std::string HomeCheck::formatPrint(std::string text) {
    std::string out;
    // Each pass moves 27 bytes and a line break to the output: 54 bytes give two lines.
    while (text.size() >= 27) {
        out += text.substr(0, 27) + "\n";
        text.erase(0, 27);
    }
    if (text.size() >= 2) Log::error(kArea, QStringLiteral("receipt text ends in a short piece of %1 characters").arg(text.size()));
    return out;
}

}  // namespace vorn
