/*
 * Builds two full-page cards over a dimmed backdrop, each closed by a single button. A page's
 * constructor does all the work: card() dresses the page and returns the white frame, and text(),
 * circle() and half() make the pieces that go into it. The texts come from the route entry's
 * arguments, read once at construction, so a later change to the entry does not show. The button
 * closes the route by its id; the alert closes without a result, while the disclaimer closes with
 * true.
 */
#include "order/ui/OrderAlertPages.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"

namespace vorn::ui {

namespace {

// The selectors match object names: card() sets alertBackdrop and alertCard, and the constructors
// name their buttons acknowledge and confirm. Renaming an object without its selector drops its
// styling.
const char* kStyle =
    "QWidget#alertBackdrop { background: rgba(0, 0, 0, 150); }"
    "QFrame#alertCard { background: white; border-radius: 12px; }"
    "QLabel { color: #202020; background: transparent; }"
    "QPushButton#acknowledge, QPushButton#confirm { min-height: 50px; font-size: 20px; font-weight: 600;"
    " border: none; border-radius: 8px; }"
    "QPushButton#acknowledge { background: #FFD600; color: black; }"
    "QPushButton#confirm { background: #1565C0; color: white; }";

// Expects a page without a layout, because it installs the page's only one. The caller fills the
// returned frame with its own layout.
QFrame* card(QWidget* page, int width) {
    page->setObjectName(QStringLiteral("alertBackdrop"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the dimming would be missing.
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QString::fromLatin1(kStyle));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setAlignment(Qt::AlignCenter);
    auto* c = new QFrame(page);
    c->setObjectName(QStringLiteral("alertCard"));
    c->setMaximumWidth(width);
    // The card widens up to its maximum width but grows no taller than its content asks for.
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    outer->addWidget(c);
    return c;
}

QLabel* text(const QString& t, int px, int weight = 400, Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(t);
    l->setAlignment(align);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2;").arg(px).arg(weight));
    return l;
}

// A round badge of the given radius whose text shrinks until it fits inside.
QLabel* circle(const QString& t, int radius, int px, const QString& fill) {
    auto* l = new QLabel(t);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(2 * radius, 2 * radius);
    QFont f = l->font();
    // Steps down one pixel at a time from px until the text fits the diameter less 16. A badge of
    // radius 50 leaves 84 pixels for its text. The size stops at 8 even if the text is still too
    // wide.
    int size = px;
    for (; size > 8; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(t) <= 2 * radius - 16) break;
    }
    l->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600; border-radius: %2px; background: %3; color: black;")
                         .arg(size)
                         .arg(radius)
                         .arg(fill));
    return l;
}

// The stretch at the bottom keeps caption and badge at the top, whatever height the other half
// needs.
QVBoxLayout* half(QLabel* caption, QLabel* badge) {
    auto* col = new QVBoxLayout;
    col->setSpacing(10);
    col->addWidget(caption);
    col->addWidget(badge, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return col;
}

}  // namespace

TicketCompletedAlertPage::TicketCompletedAlertPage(Navigator& nav, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), alert_(TicketCompletedAlert::fromPayload(entry.args)) {
    QFrame* c = card(this, 500);
    c->setMaximumHeight(400);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(16);
    col->addWidget(text(QString::fromStdString(alert_.heading), 21, 500));
    auto* halves = new QHBoxLayout;
    halves->addLayout(half(text(QString::fromStdString(alert_.placeLabel), 30),
                           circle(QString::fromStdString(alert_.placeValue), 50, 40, QStringLiteral("#E0E0E0"))),
                      1);
    halves->addLayout(
        half(text(QStringLiteral("Type"), 20), circle(QString::fromStdString(alert_.type), 55, 20, QStringLiteral("#FFD600"))), 1);
    col->addLayout(halves);
    auto* ack = new QPushButton(QStringLiteral("Acknowledge"));
    ack->setObjectName(QStringLiteral("acknowledge"));
    markBackKey(ack);
    col->addWidget(ack);
    // Only the id and the navigator's address go into the handler, so it does not depend on the
    // entry reference staying valid. The navigator has to outlive the page.
    const int id = entry.id;
    Navigator* n = &nav;
    connect(ack, &QPushButton::clicked, this, [n, id]() { n->close(id); });
}

DisclaimerPage::DisclaimerPage(Navigator& nav, const RouteEntry& entry, QWidget* parent) : QWidget(parent) {
    QFrame* c = card(this, 450);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(14);
    const std::string heading = entry.args.value("heading", Json("")).is_string() ? entry.args["heading"].get<std::string>() : "";
    const std::string body = entry.args.value("body", Json("")).is_string() ? entry.args["body"].get<std::string>() : "";
    if (!heading.empty()) col->addWidget(text(QString::fromStdString(heading), 25, 600));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(400);
    auto* b = text(QString::fromStdString(body), 22, 500, Qt::AlignLeft | Qt::AlignTop);
    // The colour is appended to the existing sheet, since setting a new one would drop the size
    // and weight that text() chose.
    b->setStyleSheet(b->styleSheet() + QStringLiteral(" color: rgba(0, 0, 0, 128);"));
    scroll->setWidget(b);
    col->addWidget(scroll, 1);
    auto* confirm = new QPushButton(QStringLiteral("Confirm"));
    confirm->setObjectName(QStringLiteral("confirm"));
    markBackKey(confirm);
    col->addWidget(confirm);
    const int id = entry.id;
    Navigator* n = &nav;
    // The true passed to close() is what tells a confirmed disclaimer from a route closed without
    // a result.
    connect(confirm, &QPushButton::clicked, this, [n, id]() { n->close(id, Json(true)); });
}

}  // namespace vorn::ui
