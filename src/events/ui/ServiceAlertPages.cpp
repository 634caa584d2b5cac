/*
 * Builds two alert dialogs, each a white card on a dimmed backdrop, and registers them as routes.
 * The route entry's id identifies a dialog, and a button click hands on that id. The customer
 * dialog passes it to the service alerts and closes itself just when that does not succeed, while
 * the kiosk dialog closes through the Navigator straight away. Pages and routes hold the Navigator
 * by pointer or reference, so it must outlive them.
 */
#include "events/ui/ServiceAlertPages.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/AssetImage.h"
#include "base/ui/BackKey.h"
#include "base/ui/RouteTable.h"
#include "events/EventRoutes.h"
#include "events/ServiceAlerts.h"

namespace vorn::ui {

namespace {

// The selectors go by object name: renaming a widget below without changing its selector here
// loses its styling.
const char* kStyle =
    "QWidget#alertBackdrop { background: rgba(0, 0, 0, 150); }"
    "QFrame#alertCard { background: white; border-radius: 10px; }"
    "QLabel { color: #202020; background: transparent; }"
    "QPushButton#acknowledge { min-height: 50px; max-height: 50px; font-size: 20px; font-weight: 600; border: none;"
    " border-radius: 8px; background: #FFD600; color: black; }"
    "QPushButton#kioskAcknowledge { min-height: 50px; max-height: 50px; font-size: 20px; font-weight: 600; border: none;"
    " border-radius: 8px; background: #F57F17; color: black; }";

// Turns the page into the backdrop and returns the empty card, to which the caller adds a layout.
// The vertical Maximum policy keeps the card from growing taller than its contents need, so the
// height given is only an upper bound.
QFrame* card(QWidget* page, int width, int height) {
    page->setObjectName(QStringLiteral("alertBackdrop"));
    // A QWidget subclass does not paint its style sheet background without this attribute, and the
    // dimming would be missing.
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QString::fromLatin1(kStyle));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setAlignment(Qt::AlignCenter);
    auto* c = new QFrame(page);
    c->setObjectName(QStringLiteral("alertCard"));
    c->setMaximumSize(width, height);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    outer->addWidget(c);
    return c;
}

// The label is made without a parent; the layout it is added to gives it one.
QLabel* text(const QString& t, int px, const QString& name = {}) {
    auto* l = new QLabel(t);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 500;").arg(px));
    return l;
}

// A round badge whose text shrinks, on as many lines as it needs, until it fits inside; a name too long
// for the smallest size ends in an ellipsis.
QLabel* circle(const QString& t, int radius, int px, const QString& fill, const QString& name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setFixedSize(2 * radius, 2 * radius);
    // The side is the radius times the square root of 2: 70 for a radius of 50, 141 for 100.
    const int inner = radius * 141 / 100;  // the square inside the circle
    QFont f = l->font();
    // Measured in the weight the style sheet sets below (600), or the text could come out wider
    // than measured.
    f.setWeight(QFont::DemiBold);
    int size = px;
    QString shown = t;
    // Sizes from px down to 13 are tried in a box of the inner width and ample height, so the
    // wrapping decides the height. The width is tested too, because a single long word cannot wrap
    // and sticks out sideways. Size 12 ends the loop untested, hence the second measurement below.
    for (; size > 12; --size) {
        f.setPixelSize(size);
        const QRect need = QFontMetrics(f).boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap | Qt::AlignCenter, t);
        if (need.width() <= inner && need.height() <= inner) break;
    }
    f.setPixelSize(size);
    const QFontMetrics m(f);
    const QRect need = m.boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap | Qt::AlignCenter, t);
    // The text may be as long as the inner width times the lines that fit: with 70 inside and a
    // line height of 16, that is 4 lines or 280 pixels. Counting at least one line keeps a tall
    // font from bringing this to zero.
    if (need.height() > inner || need.width() > inner) shown = m.elidedText(t, Qt::ElideRight, inner * std::max(1, inner / m.height()));
    l->setText(shown);
    l->setToolTip(t);
    l->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600; border-radius: %2px; background: %3; color: black;")
                         .arg(size)
                         .arg(radius)
                         .arg(fill));
    return l;
}

}  // namespace

CustomerAlertPage::CustomerAlertPage(Navigator& nav, const RouteEntry& entry, QTimeZone zone, std::function<bool(int)> acknowledge,
                                     QWidget* parent)
    : QWidget(parent) {
    // Arguments that cannot be read give a default call, so the dialog still opens and can be
    // acknowledged.
    const events::ServiceCall call = events::ServiceCall::fromJson(entry.args).value_or(events::ServiceCall{});
    QFrame* c = card(this, 500, 400);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(0);

    auto* halves = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    if (!call.fromKiosk()) {
        left->addWidget(text(QStringLiteral("Table"), 30, QStringLiteral("tableCaption")));
        left->addSpacing(20);
    }
    // A kiosk call has no caption above the badge and gets the larger circle, 200 pixels across
    // where a table's has 100.
    left->addWidget(circle(QString::fromStdString(call.table), call.fromKiosk() ? 100 : 50, 40, QStringLiteral("#E0E0E0"),
                           QStringLiteral("tableBadge")),
                    0, Qt::AlignHCenter);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(text(QString::fromStdString(call.requested()), 20, QStringLiteral("requested")));
    right->addSpacing(20);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("itemPicture"));
    picture->setFixedSize(110, 110);
    picture->setAlignment(Qt::AlignCenter);
    // A radius of half the side makes a disc. The picture's 70 pixel square has a diagonal of
    // about 99, so it stays inside the 110.
    picture->setStyleSheet(QStringLiteral("border-radius: 55px; background: #FFD600;"));
    // With no picture name, or an image that does not load, the plain disc remains.
    if (const std::string p = call.picture(); !p.empty()) {
        const QPixmap pm = assetPixmap(p);
        if (!pm.isNull()) picture->setPixmap(pm.scaled(70, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    right->addWidget(picture, 0, Qt::AlignHCenter);
    right->addStretch(1);
    halves->addLayout(left, 1);
    halves->addLayout(right, 1);
    col->addLayout(halves, 1);
    col->addWidget(text(QString::fromStdString(call.at(zone)), 25, QStringLiteral("calledAt")));
    col->addSpacing(10);
    auto* ack = new QPushButton(QStringLiteral("Acknowledge"));
    ack->setObjectName(QStringLiteral("acknowledge"));
    markBackKey(ack);
    col->addWidget(ack);
    // Copied because entry is a reference, which the click must not rely on once the constructor
    // has returned.
    const int id = entry.id;
    Navigator* n = &nav;
    // Using the page as context ends the connection when the page is destroyed.
    connect(ack, &QPushButton::clicked, this, [n, id, acknowledge]() {
        // Without the channel the answer cannot go out: the dialog closes here only.
        if (!acknowledge || !acknowledge(id)) n->close(id);
    });
}

// Reads nothing but the id from the entry and sends no answer; the click just closes this route.
KioskAlertPage::KioskAlertPage(Navigator& nav, const RouteEntry& entry, QWidget* parent) : QWidget(parent) {
    QFrame* c = card(this, 460, 400);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(24);
    col->addWidget(text(QStringLiteral("You have a new Kiosk Order"), 24, QStringLiteral("kioskTitle")));
    auto* ack = new QPushButton(QStringLiteral("Acknowledge"));
    ack->setObjectName(QStringLiteral("kioskAcknowledge"));
    markBackKey(ack);
    col->addWidget(ack);
    const int id = entry.id;
    Navigator* n = &nav;
    connect(ack, &QPushButton::clicked, this, [n, id]() { n->close(id); });
}

void registerEventPages(RouteTable& routes, Navigator& nav, std::function<QTimeZone()> zone,
                        std::function<events::ServiceAlerts*()> alerts) {
    // The zone is asked for at each opening of the page, not at registration, so a later change of
    // zone shows in the next dialog.
    routes.add(routes::kServiceCall, [&nav, zone, alerts](const RouteEntry& e, QWidget* parent) -> QWidget* {
        // The alerts are looked up at each click and no pointer is kept between clicks. No
        // provider, or a null from it, gives false, and the page then closes itself.
        std::function<bool(int)> ack = [alerts](int id) {
            events::ServiceAlerts* a = alerts ? alerts() : nullptr;
            return a && a->acknowledge(id);
        };
        return new CustomerAlertPage(nav, e, zone ? zone() : QTimeZone::systemTimeZone(), ack, parent);
    });
    routes.add(routes::kKioskOrderAlert,
               [&nav](const RouteEntry& e, QWidget* parent) -> QWidget* { return new KioskAlertPage(nav, e, parent); });
}

}  // namespace vorn::ui
