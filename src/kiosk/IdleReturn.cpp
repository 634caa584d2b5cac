#include "kiosk/IdleReturn.h"

#include <cmath>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/ParseInteger.h"
#include "kiosk/KioskHelpers.h"
#include "kiosk/KioskQuestion.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/KioskSettings.h"
#include "customers/CustomerRoutes.h"
#include "order/OrderRoutes.h"

namespace vorn {

namespace {

// Notices that close by themselves: they neither hold the page nor count as a question.
bool isPassingNotice(const QString& name) {
    static const QStringList kinds = {QStringLiteral("dialog:toast"), QStringLiteral("dialog:snackbar"),
                                      QStringLiteral("dialog:kioskOverlay")};
    return kinds.contains(name);
}

// What the kiosk asks its customer over a page; closing one answers it with nothing. The card alerts are
// shown once the terminal has answered, so closing one cuts no payment short.
bool isCustomerDialog(const QString& name) {
    static const QStringList names = {routes::kCouponDialog,
                                      routes::kKioskPaymentChoice,
                                      routes::kKioskSuggestions,
                                      routes::kKioskComboOffer,
                                      routes::kDisclaimer,
                                      QStringLiteral("dialog:paymentAlertWithoutConfirm"),
                                      QStringLiteral("dialog:showAlert"),
                                      QStringLiteral("dialog:") + QLatin1String(kKioskQuestionKind)};
    return names.contains(name);
}

}  // namespace

QCoro::Task<RouteResult> askCustomer(Dialogs& dialogs, std::string title, std::string text, std::vector<DialogButton> buttons,
                                     bool dismissible) {
    DialogForm form;
    form.kind = kKioskQuestionKind;
    form.title = title.empty() ? "Alert" : std::move(title);  // as the message dialog
    form.text = std::move(text);
    form.buttons = std::move(buttons);
    form.dismissible = dismissible;
    RouteResult answer = co_await dialogs.ask(std::move(form));
    co_return answer;
}

bool isKioskRoute(const QString& name) {
    if (name == routes::kKiosk) return false;
    return name.startsWith(routes::kKiosk + QLatin1Char('/')) || isCustomerDialog(name) || isPassingNotice(name);
}

KioskCover kioskCover(const Navigator& nav, int routeId) {
    const std::vector<int> ids = nav.ids();
    const QStringList names = nav.names();
    bool mine = false, dialogs = false;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!mine) {
            mine = ids[i] == routeId;
            continue;
        }
        const QString& n = names[static_cast<qsizetype>(i)];
        if (isPassingNotice(n)) continue;
        if (!isCustomerDialog(n)) return KioskCover::Other;
        dialogs = true;
    }
    if (!mine) return KioskCover::Other;  // no longer open
    return dialogs ? KioskCover::CustomerDialogs : KioskCover::None;
}

void closeToLanding(Navigator& nav) {
    // One route at a time from the top: closing a question resumes whoever asked it, who may open the next.
    for (;;) {
        const std::vector<int> ids = nav.ids();
        const QStringList names = nav.names();
        const qsizetype landing = names.indexOf(routes::kKiosk);
        int next = 0;
        for (qsizetype i = names.size() - 1; i > landing; --i) {
            if (isKioskRoute(names[i])) {
                next = ids[static_cast<size_t>(i)];
                break;
            }
            if (landing < 0) break;  // without a landing page only the kiosk routes on top go
        }
        if (!next || !nav.close(next)) return;
    }
}

IdleReturn::~IdleReturn() {
    if (timer_) s_.timers.cancel(timer_);
}

std::chrono::seconds IdleReturn::duration() const {
    const std::optional<int64_t> seconds = parseInteger(s_.pref.get(key::AUTO_BACK_NAV_SELFKIOSK_DURATION));
    return std::chrono::seconds(seconds.value_or(60));
}

void IdleReturn::reset() {
    if (!s_.pref.get(key::AUTO_BACK_NAV_SELFKIOSK)) return;
    start(duration());
}

void IdleReturn::start(std::chrono::milliseconds after) {
    if (timer_) s_.timers.cancel(timer_);
    std::weak_ptr<int> alive = alive_;
    timer_ = s_.timers.start(after, [this, alive]() {
        if (alive.expired()) return;
        timer_ = 0;
        fired();
    });
}

void IdleReturn::fired() {
    const KioskCover cover = s_.cover ? s_.cover() : (s_.isCurrent && s_.isCurrent() ? KioskCover::None : KioskCover::Other);
    // A customer who walked away from a question leaves it for nobody: it goes with the order. A payment at
    // the terminal is never cut short, and what staff have open (or a kiosk page with its own count) is
    // looked at again one idle time later, so the order does not stay on screen for good.
    const bool goes = cover == KioskCover::CustomerDialogs || (cover == KioskCover::None && !(s_.busy && s_.busy()));
    if (goes) {
        if (s_.backToLanding) s_.backToLanding();
        return;
    }
    start(duration());
}

bool IdleReturn::kioskEnabled(const KioskHelpers& helpers, const Json& serverPermissions) {
    return helpers.modulePermission(serverPermissions, "ENABLE_KIOSK");
}

OrderPlacedState::OrderPlacedState(Services s, std::string orderNumber, TicketsObject ticket)
    : s_(std::move(s)), orderNumber_(std::move(orderNumber)), ticket_(std::move(ticket)) {}

OrderPlacedState::~OrderPlacedState() {
    if (timer_) s_.timers.cancel(timer_);
}

void OrderPlacedState::start() {
    std::weak_ptr<int> alive = alive_;
    timer_ = s_.timers.start(s_.returnAfter, [this, alive]() {
        if (alive.expired()) return;
        timer_ = 0;
        // Whatever lies over it: the next customer must find the landing page.
        if (s_.isOpen && s_.isOpen() && s_.backToLanding) s_.backToLanding();
    });
}

std::string OrderPlacedState::lineOne() const { return s_.pref.get(key::SELF_KIOSK_LINE_ONE); }
std::string OrderPlacedState::lineTwo() const { return s_.pref.get(key::SELF_KIOSK_LINE_TWO_TEXT); }
std::string OrderPlacedState::lineThree() const { return s_.pref.get(key::SELF_KIOSK_LINE_THREE_TEXT); }

std::string OrderPlacedState::readyLine() const {
    if (!ticket_.kioskBufferTime || *ticket_.kioskBufferTime == 0) return {};
    const int64_t left = *ticket_.kioskBufferTime - s_.clock.nowMs();
    const int64_t minutes = left <= 0 ? 0 : static_cast<int64_t>(std::ceil(static_cast<double>(left) / 60000.0));
    if (minutes == 0) return "Your order will be ready in a moment";
    return "Your order will be ready in " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

}  // namespace vorn
