/*
 * Registers the pages of the kiosk and gives the kiosk logic coroutines for asking the customer
 * something on a page. Such a question is normally parked in a shared broker under a fresh token,
 * and the route carries just that token. The page factory checks that the entry still exists and
 * hands broker and token to the page; once the push finishes, the coroutine takes the answer out
 * of the entry and erases it. The coupon question differs, travelling as JSON in the route
 * arguments and the route result. Services are looked up whenever a page is built, and that lookup
 * also installs the question coroutines before the page exists.
 */
#include "kiosk/ui/KioskPages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "base/Navigator.h"
#include "base/ui/BackKey.h"
#include "base/ui/RouteTable.h"
#include "core/Log.h"
#include "customers/CustomerRoutes.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/CartPages.h"
#include "kiosk/ui/ComboPages.h"
#include "kiosk/ui/KioskBroker.h"
#include "kiosk/ui/KioskEntryPages.h"
#include "kiosk/ui/KioskFrame.h"
#include "kiosk/ui/KioskUi.h"
#include "kiosk/ui/MenuPage.h"
#include "kiosk/ui/ProductPage.h"

namespace vorn::ui {

using namespace kiosk;

namespace {

// A page that cannot be shown: what happened, and the way back.
QWidget* notice(Navigator* nav, int id, const QString& what) {
    auto* w = new QWidget;
    w->setStyleSheet(pageStyle());
    auto* col = new QVBoxLayout(w);
    col->setAlignment(Qt::AlignCenter);
    auto* l = text(what, 20, true, w);
    l->setAlignment(Qt::AlignCenter);
    col->addWidget(l);
    // A null navigator, or an empty name below this page, leaves the notice without a Back button,
    // as there is nothing to return to.
    if (nav && !nav->nameBelow(id).isEmpty()) {
        auto* back = button(QStringLiteral("‹ Back"), Role::Secondary, w);
        markBackKey(back);
        // With w as the context object the connection ends with the notice, so the captured id is
        // not used after the page is gone.
        QObject::connect(back, &QPushButton::clicked, w, [nav, id]() { nav->close(id); });
        col->addWidget(back, 0, Qt::AlignCenter);
    }
    return w;
}

// Passes a null navigator because without services there is none to ask; the id 0 is then never
// looked at.
QWidget* notStarted() {
    return notice(nullptr, 0,
                  QStringLiteral("The kiosk is not available yet: the data service has not started.\nRestart the program if this stays."));
}

// Arguments that are not an object, or that lack the key, give 0, which the factories then look up
// in the broker like any other token.
int tokenOf(const RouteEntry& e) { return e.args.is_object() ? e.args.value("token", 0) : 0; }

// Parameters are taken by value so that they live in the coroutine frame while the page is open.
// The shared pointer keeps the broker alive for the same time.
QCoro::Task<std::optional<ProductObject>> askProduct(Navigator* nav, std::shared_ptr<KioskBroker> b, ProductObject p, bool isEdit,
                                                     std::optional<ComboGroupCart> group) {
    // Counting up keeps overlapping questions apart: if next is 7, this one takes 7 and a question
    // opened on top of it takes 8.
    const int token = b->next++;
    b->products[token] = ProductAsk{std::move(p), isEdit, std::move(group), std::nullopt};
    QString route = routes::kKioskProduct;
    Json args = Json{{"token", token}};
    // The route result is not read here; the answer comes from the broker entry, which stays empty
    // unless something has filled it in.
    RouteResult r = co_await nav->push(std::move(route), std::move(args));
    std::optional<ProductObject> answer = std::move(b->products[token].answer);
    // The answer has to be moved out before this. Afterwards a page built for the same token finds
    // no entry and shows the notice instead.
    b->products.erase(token);
    co_return answer;
}

// Works like askProduct, on the combos map. An empty optional means no answer was given, which is
// distinct from an answer holding an empty list of groups.
QCoro::Task<std::optional<std::vector<ComboGroupCart>>> askCombo(Navigator* nav, std::shared_ptr<KioskBroker> b, ComboObject c,
                                                                 bool isEdit) {
    const int token = b->next++;
    b->combos[token] = ComboAsk{std::move(c), isEdit, std::nullopt};
    QString route = routes::kKioskCombo;
    Json args = Json{{"token", token}};
    RouteResult r = co_await nav->push(std::move(route), std::move(args));
    std::optional<std::vector<ComboGroupCart>> answer = std::move(b->combos[token].answer);
    b->combos.erase(token);
    co_return answer;
}

// The combos on offer are moved into the entry, so the page reads them from the broker and not
// from the route arguments.
QCoro::Task<std::optional<ComboBundleResult>> askOffer(Navigator* nav, std::shared_ptr<KioskBroker> b, std::vector<ComboObject> combos) {
    const int token = b->next++;
    b->offers[token] = OfferAsk{std::move(combos), std::nullopt};
    QString route = routes::kKioskComboOffer;
    Json args = Json{{"token", token}};
    RouteResult r = co_await nav->push(std::move(route), std::move(args));
    std::optional<ComboBundleResult> answer = std::move(b->offers[token].answer);
    b->offers.erase(token);
    co_return answer;
}

// No answer and an answer with no items are different results here too, so callers must test the
// optional before the vector.
QCoro::Task<std::optional<std::vector<OrderModel>>> askSuggestions(Navigator* nav, std::shared_ptr<KioskBroker> b,
                                                                   std::vector<OrderModel> items) {
    const int token = b->next++;
    b->suggestions[token] = SuggestionAsk{std::move(items), std::nullopt};
    QString route = routes::kKioskSuggestions;
    Json args = Json{{"token", token}};
    RouteResult r = co_await nav->push(std::move(route), std::move(args));
    std::optional<std::vector<OrderModel>> answer = std::move(b->suggestions[token].answer);
    b->suggestions.erase(token);
    co_return answer;
}

// Needs no broker, since coupons convert to and from JSON. An empty result, one that is not an
// object and one that fails to parse all end as no coupon chosen.
QCoro::Task<std::optional<coupon::CouponData>> askCoupon(Navigator* nav, std::vector<coupon::CouponData> offered) {
    Json list = Json::array();
    for (const auto& c : offered) list.push_back(c.toJson());
    QString route = routes::kCouponDialog;
    Json args = Json{{"coupons", std::move(list)}};
    RouteResult r = co_await nav->push(std::move(route), std::move(args));
    if (!r || !r->is_object()) co_return std::nullopt;
    try {
        // Parsing may throw on a malformed object; catching it here turns that into a logged
        // warning instead of an exception in the awaiting code.
        co_return coupon::CouponData::fromJson(*r);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("kiosk"),
                     QStringLiteral("the coupon dialog answered a coupon that does not read: %1").arg(QString::fromUtf8(e.what())));
        co_return std::nullopt;
    }
}

// The hosts share ownership of the broker but hold the navigator as a plain pointer, so the
// navigator must outlive them.
KioskHosts makeHosts(KioskUiServices& s, std::shared_ptr<KioskBroker> b) {
    Navigator* nav = &s.nav;
    KioskHosts h;
    h.productPage = [nav, b](ProductObject p, bool isEdit, std::optional<ComboGroupCart> g) {
        return askProduct(nav, b, std::move(p), isEdit, std::move(g));
    };
    h.comboPage = [nav, b](ComboObject c, bool isEdit) { return askCombo(nav, b, std::move(c), isEdit); };
    h.comboOffer = [nav, b](std::vector<ComboObject> combos) { return askOffer(nav, b, std::move(combos)); };
    h.suggestions = [nav, b](std::vector<OrderModel> items) { return askSuggestions(nav, b, std::move(items)); };
    h.couponDialog = [nav](std::vector<coupon::CouponData> offered) { return askCoupon(nav, std::move(offered)); };
    return h;
}

}  // namespace

// The services function is called at page build, not here, so routes can be registered before the
// services exist; until then the pages show the notStarted notice.
void registerKioskPages(RouteTable& routes, std::function<KioskUiServices*()> services) {
    auto broker = std::make_shared<KioskBroker>();
    // The hosts go into the ports of the program that runs now, once.
    auto hostsOf = std::make_shared<KioskUiServices*>(nullptr);
    // hostsOf is shared because this lambda is copied into every factory. Services A install hosts
    // on the first page and skip it on the second; if the function later returns B, the hosts are
    // installed again.
    auto get = [services, broker, hostsOf]() -> KioskUiServices* {
        KioskUiServices* s = services ? services() : nullptr;
        if (s && *hostsOf != s && s->installHosts) {
            s->installHosts(makeHosts(*s, broker));
            *hostsOf = s;
        }
        return s;
    };
    // Takes no KioskFrame: this is the page the frame's idle return leads back to.
    routes.add(routes::kKiosk, [get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        return new LandingPage(*s, e, parent);
    });
    // MenuPage is created without a parent because the frame adopts its content.
    routes.add(routes::kKioskMenu, [get, broker](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        return new KioskFrame(*s, e, new MenuPage(*s, broker, e), parent);
    });
    routes.add(routes::kKioskProduct, [get, broker](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        const int token = tokenOf(e);
        // Uses count, since indexing the map would create an empty entry for a stale token.
        if (!broker->products.count(token))
            return notice(&s->nav, e.id, QStringLiteral("This product is no longer on offer. Go back and pick it again."));
        return new KioskFrame(*s, e, new ProductPage(*s, broker, token, e), parent);
    });
    routes.add(routes::kKioskCombo, [get, broker](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        const int token = tokenOf(e);
        if (!broker->combos.count(token))
            return notice(&s->nav, e.id, QStringLiteral("This combo is no longer on offer. Go back and pick it again."));
        return new KioskFrame(*s, e, new ComboPage(*s, broker, token, e), parent);
    });
    // Built without a frame of its own. Presses on it still restart the idle time of a framed page
    // underneath, whose event filter sits on the whole application.
    routes.add(routes::kKioskComboOffer, [get, broker](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        const int token = tokenOf(e);
        if (!broker->offers.count(token))
            return notice(&s->nav, e.id, QStringLiteral("This offer has ended. Go back and pick the product again."));
        return new ComboOfferPage(*s, broker, token, e, parent);
    });
    routes.add(routes::kKioskSuggestions, [get, broker](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        const int token = tokenOf(e);
        if (!broker->suggestions.count(token))
            return notice(&s->nav, e.id, QStringLiteral("These suggestions have ended. Go back to your order."));
        return new SuggestionsPage(*s, broker, token, e, parent);
    });
    // The cart comes from broker->cartOf and not from a token, so that is what must be set before
    // this route is opened.
    routes.add(routes::kKioskCart, [get, broker](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        if (!broker->cartOf) return notice(&s->nav, e.id, QStringLiteral("There is no order to show. Go back to the menu."));
        auto* cart = new CartPage(*s, *broker->cartOf, e);
        auto* frame = new KioskFrame(*s, e, cart, parent);
        // Reports the cart as busy while it is paying. The raw pointer holds because the frame
        // destroys its IdleReturn, a member, before the base class deletes the cart as a child
        // widget.
        if (frame->idle()) frame->idle()->setBusy([cart]() { return cart->state().paying(); });
        return frame;
    });
    routes.add(routes::kKioskPaymentChoice, [get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        return new PaymentChoicePage(*s, e, parent);
    });
    routes.add(routes::kKioskOrderPlaced, [get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        return new OrderPlacedPage(*s, e, parent);
    });
    // The page below decides the form: over the landing page the pager page is wrapped in a frame.
    routes.add(routes::kPagerEntry, [get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KioskUiServices* s = get();
        if (!s) return notStarted();
        // Asked on the landing page's way in, the pager page is the kiosk's and goes when left idle.
        if (s->nav.nameBelow(e.id) == routes::kKiosk) return new KioskFrame(*s, e, new PagerPage(*s, e), parent);
        // Over any other page it gets no frame, and so neither an idle return nor the switched-off
        // notice of its own.
        return new PagerPage(*s, e, parent);
    });
}

}  // namespace vorn::ui
