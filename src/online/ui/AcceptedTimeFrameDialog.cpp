/*
 * Asks when an order will be ready and closes its route with the answer. The choice buttons, the
 * keypad and direct typing all end in one text field, whose change signal hands the text to the
 * state object; Accept then asks that object for the result. The route closes with a moment, with
 * a null moment, or without an answer when the dialog is dismissed.
 */
#include "online/ui/AcceptedTimeFrameDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "base/ui/RouteTable.h"
#include "core/Clock.h"
#include "online/OnlineRoutes.h"

namespace vorn::ui {

namespace {

// The rules find their widgets by object name, so a name changed in the constructor must be
// changed here too. Keypad keys have no name and take the plain QPushButton rule. The text is read
// as Latin-1, so keep it to such characters.
const char* kStyle = R"(
QWidget#readyTimeBackdrop { background: rgba(0, 0, 0, 140); font-family: "DejaVu Sans"; }
QFrame#readyTimeCard { background: white; border-radius: 12px; }
QLabel#readyTimeTitle { font-size: 22px; font-weight: 700; color: #1d1d1f; }
QLineEdit { font-size: 22px; min-height: 48px; padding: 0 10px; border: 1px solid #9e9e9e; border-radius: 8px; color: #1d1d1f; background: white; }
QPushButton { min-height: 46px; font-size: 18px; border-radius: 8px; border: 1px solid #c8c8cc; background: #f4f4f6; color: #1d1d1f; }
QPushButton#readyChoice { background: #e8f0fe; border-color: #9ab6f0; }
QPushButton#readyAccept { min-height: 56px; background: #2e9d4b; color: white; border: none; font-size: 20px; font-weight: 700; }
QPushButton#readyClose { min-width: 46px; max-width: 46px; background: #d32f2f; color: white; border: none; font-size: 20px; }
)";

}  // namespace

AcceptedTimeFrameDialog::AcceptedTimeFrameDialog(Navigator& nav, const Clock& clock, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), nav_(nav), id_(entry.id), state_(clock.now()) {
    setObjectName(QStringLiteral("readyTimeBackdrop"));
    // A QWidget subclass does not paint its style sheet background without this attribute, and the
    // dimming behind the card would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setAlignment(Qt::AlignCenter);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("readyTimeCard"));
    card_->setFixedWidth(440);
    outer->addWidget(card_, 0, Qt::AlignCenter);

    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(18, 14, 18, 16);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Accept Time"));
    title->setObjectName(QStringLiteral("readyTimeTitle"));
    head->addWidget(title, 1);
    auto* close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("readyClose"));
    close->setAccessibleName(QStringLiteral("close"));
    markBackKey(close);
    head->addWidget(close);
    col->addLayout(head);
    connect(close, &QPushButton::clicked, this, [this]() { nav_.close(id_, std::nullopt); });

    field_ = new QLineEdit;
    field_->setPlaceholderText(QStringLiteral("Accept Time"));
    // Only a hint to on-screen keyboards. It filters nothing, so the field can also hold a
    // choice's text or typed letters.
    field_->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(field_);
    // Fires for typing and for setText alike, so the keypad and the choices need no call of their
    // own to pass the text on.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) { state_.setEntry(t); });

    auto* choices = new QGridLayout;
    choices->setSpacing(8);
    const QStringList names = AcceptTimeFrameState::choices();
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QPushButton(names[i]);
        b->setObjectName(QStringLiteral("readyChoice"));
        // Two columns filled row by row: the third choice, i = 2, lands in row 1, column 0.
        choices->addWidget(b, i / 2, i % 2);
        // The text is captured by value because the list of names is gone by the time the button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, text = names[i]]() {
            // The state learns of the choice first. setText then sends the same text through
            // setEntry as well, unless the field already showed it.
            state_.choose(text);
            field_->setText(text);
        });
    }
    col->addLayout(choices);

    auto* pad = new QGridLayout;
    pad->setSpacing(6);
    const QStringList keys = {QStringLiteral("1"), QStringLiteral("2"),     QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("5"), QStringLiteral("6"),     QStringLiteral("7"), QStringLiteral("8"),
                              QStringLiteral("9"), QStringLiteral("Clear"), QStringLiteral("0"), QStringLiteral("⌫")};
    for (int i = 0; i < keys.size(); ++i) {
        auto* b = new QPushButton(keys[i]);
        // Keeps the keyboard focus in the text field while the keypad is used.
        b->setFocusPolicy(Qt::NoFocus);
        // Three columns, so "0" at index 10 lands in row 3, column 1, right below the "8".
        pad->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, k = keys[i]]() { key(k); });
    }
    col->addLayout(pad);

    auto* ok = new QPushButton(QStringLiteral("Accept"));
    ok->setObjectName(QStringLiteral("readyAccept"));
    col->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this]() { accept(); });
}

void AcceptedTimeFrameDialog::key(const QString& k) {
    // Works on the whole text and writes it back at the end, so a digit is appended wherever the
    // cursor stands.
    QString t = field_->text();
    // A chosen text is replaced by the first digit keyed after it.
    if (t.contains(QStringLiteral("minutes"))) t.clear();
    // After a choice the text is already empty here, so ⌫ removes the whole choice, and chopping
    // an empty text does nothing. Keyed digits stop at four characters: with "1234" shown, a
    // further 5 is ignored. Direct typing is not held to this limit.
    if (k == QStringLiteral("Clear")) t.clear();
    else if (k == QStringLiteral("⌫")) t.chop(1);
    else if (t.size() < 4) t += k;
    field_->setText(t);
}

void AcceptedTimeFrameDialog::accept() {
    std::optional<AcceptResult> r = state_.accept();
    // No result closes the dialog just as ✕ does. A result without a moment still answers, with a
    // null "readyAt", so the opener can tell the two apart.
    if (!r) {
        nav_.close(id_, std::nullopt);
        return;
    }
    Json answer = Json::object();
    answer["readyAt"] = r->readyAt ? Json(r->readyAt->toMSecsSinceEpoch()) : Json(nullptr);
    nav_.close(id_, answer);
}

void AcceptedTimeFrameDialog::mousePressEvent(QMouseEvent* e) {
    // The card's geometry and the event position both use this widget's coordinates, so they
    // compare directly. A press beside the card dismisses the dialog without an answer.
    if (!card_->geometry().contains(e->position().toPoint())) {
        nav_.close(id_, std::nullopt);
        return;
    }
    QWidget::mousePressEvent(e);
}

void registerOnlinePages(RouteTable& routes, Navigator& nav, const Clock& clock) {
    // The navigator and the clock are captured by reference and used when the route's page is
    // built, so both must outlive this registration.
    routes.add(routes::kOnlineReadyTime, [&nav, &clock](const RouteEntry& e, QWidget* parent) -> QWidget* {
        return new AcceptedTimeFrameDialog(nav, clock, e, parent);
    });
}

}  // namespace vorn::ui
