/*
 * Registers the factories that turn the order, customer choice, ticket completed and disclaimer
 * routes into pages. The services are moved into one shared object that the factories capture, so
 * it lives as long as they do. When an order or customer page is built, its factory asks for the
 * session's services; with none it returns a plain titled page with a Back button instead. The
 * order screens also take their photo cache from a holder shared by both order routes.
 */
#include "order/ui/OrderPages.h"
#include "order/ui/OrderAlertPages.h"

#include <QDir>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <memory>

#include "base/ui/BackKey.h"
#include "base/ui/RouteTable.h"
#include "order/OrderRoutes.h"
#include "base/PhotoCache.h"
#include "order/ui/CustomerSelectPage.h"
#include "order/ui/ProductScreen.h"

namespace vorn::ui {

namespace {

// One photo cache for every order screen of the run, made at the first screen.
struct Photos {
    // Must be set before the first get(), because the cache is made once with the folder known at
    // that moment.
    QString directory;
    // The cache is built on a reference to this manager. Members are destroyed in reverse order,
    // so the cache declared after it goes first.
    std::unique_ptr<QNetworkAccessManager> nam;
    std::unique_ptr<PhotoCache> cache;
    PhotoCache* get() {
        // Without a folder of its own the screen shares the run's cache with the kiosk's tiles.
        if (directory.isEmpty()) return &PhotoCache::shared();
        if (!cache) {
            nam = std::make_unique<QNetworkAccessManager>();
            PhotoCache::Options o;
            o.directory =
                directory.isEmpty()
                    ? QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("product-photos"))
                    : directory;
            cache = std::make_unique<PhotoCache>(*nam, o);
        }
        return cache.get();
    }
};

// Back closes the route by its own id, not whatever is on top. The navigator is captured by
// reference and must outlive the page.
QWidget* titledPage(Navigator& nav, int routeId, const QString& title, const QString& text, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(page);
    lay->setAlignment(Qt::AlignCenter);
    lay->setSpacing(16);
    auto* t = new QLabel(title, page);
    t->setObjectName(QStringLiteral("placeholderTitle"));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    auto* s = new QLabel(text, page);
    s->setObjectName(QStringLiteral("placeholderText"));
    s->setAlignment(Qt::AlignCenter);
    s->setWordWrap(true);
    auto* back = new QPushButton(QStringLiteral("Back"), page);
    back->setMinimumWidth(200);
    QObject::connect(back, &QPushButton::clicked, page, [&nav, routeId]() { nav.close(routeId); });
    markBackKey(back);
    lay->addWidget(t);
    lay->addWidget(s);
    lay->addWidget(back, 0, Qt::AlignCenter);
    return page;
}

}  // namespace

void registerOrderPages(RouteTable& routes, OrderPageServices services) {
    auto photos = std::make_shared<Photos>();
    // Read the folder before the next line moves `services` away; afterwards its strings may be
    // empty.
    photos->directory = services.photoDirectory;
    auto shared = std::make_shared<OrderPageServices>(std::move(services));
    auto screen = [shared, photos](const RouteEntry& e, QWidget* parent) -> QWidget* {
        // Asked anew for each page, so a route opened after the data service has come up gets the
        // real screen. An unset function counts as no session.
        std::optional<OrderServices> s = shared->session ? shared->session() : std::nullopt;
        if (!s)
            return titledPage(shared->nav, e.id, QStringLiteral("Order entry is not available"),
                              QStringLiteral("This terminal's sales data did not open, so no order can be taken.\n"
                                             "Close the program and start it again; call support if this stays."),
                              parent);
        return new ProductScreen(*shared, *s, e, photos->get(), parent);
    };
    // Both routes get copies of the same factory, and the copies share one services object and one
    // photo holder.
    routes.add(routes::kOrder, screen);
    routes.add(routes::kRetailOrder, screen);
    routes.add(routes::kCustomerSelect, [shared](const RouteEntry& e, QWidget* parent) -> QWidget* {
        std::optional<OrderServices> s = shared->session ? shared->session() : std::nullopt;
        if (!s)
            return titledPage(shared->nav, e.id, QStringLiteral("Customers are not available"),
                              QStringLiteral("This terminal's data did not open, so no customer can be chosen.\n"
                                             "Close the program and start it again; call support if this stays."),
                              parent);
        return new CustomerSelectPage(shared->nav, s->data, e, parent);
    });
    // This page and the disclaimer take only the navigator and the route entry, so they open even
    // without a session.
    routes.add(routes::kTicketCompleted,
               [shared](const RouteEntry& e, QWidget* parent) -> QWidget* { return new TicketCompletedAlertPage(shared->nav, e, parent); });
    routes.add(routes::kDisclaimer,
               [shared](const RouteEntry& e, QWidget* parent) -> QWidget* { return new DisclaimerPage(shared->nav, e, parent); });
}

}  // namespace vorn::ui
