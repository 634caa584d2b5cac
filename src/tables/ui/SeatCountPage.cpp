/*
 * Asks for a number of guests on a card centred over a grey backdrop. Each key button passes its
 * label to press(), which feeds the keypad object and copies the keypad's text into the read-only
 * field. The page gives its result by closing its own route through the navigator: with the count
 * after "Ok", with no value otherwise.
 */
#include "tables/ui/SeatCountPage.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"

namespace vorn::ui {

SeatCountPage::SeatCountPage(Navigator& nav, const RouteEntry& entry, QWidget* parent) : QWidget(parent), nav_(nav), id_(entry.id) {
    setObjectName(QStringLiteral("backdrop"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "QWidget#backdrop { background: #5f5f63; }"
        "QFrame#card { background: white; border-radius: 16px; }"
        "QLineEdit { font-size: 28px; min-height: 56px; }"
        "QPushButton#seatKey { min-height: 60px; font-size: 24px; font-weight: bold; }"
        "QPushButton#seatOk { min-height: 60px; font-size: 24px; font-weight: bold; background: #ff8100; color: white; border: none; }"
        "QLabel#seatTable { font-size: 18px; color: #555; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("card"));
    card_->setFixedWidth(400);
    outer->addWidget(card_, 0, Qt::AlignCenter);
    auto* lay = new QVBoxLayout(card_);
    lay->setContentsMargins(20, 16, 20, 16);
    lay->setSpacing(10);
    // A route without a table name gives an empty string, and then no heading is made.
    const QString table = QString::fromStdString(entry.args.value("tableName", std::string()));
    if (!table.isEmpty()) {
        auto* label = new QLabel(QStringLiteral("Table %1").arg(table));
        label->setObjectName(QStringLiteral("seatTable"));
        label->setAlignment(Qt::AlignCenter);
        // 360 is the card's width of 400 less its two side margins of 20.
        label->setText(label->fontMetrics().elidedText(label->text(), Qt::ElideRight, 360));
        lay->addWidget(label);
    }
    field_ = new QLineEdit;
    field_->setReadOnly(true);
    field_->setPlaceholderText(QStringLiteral("Number of guests"));
    field_->setAlignment(Qt::AlignCenter);
    // The field never takes the focus and is read-only, so its text changes through press() alone.
    field_->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(field_);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    const QStringList keys = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "Clear", "0", "Ok"};
    for (int i = 0; i < keys.size(); ++i) {
        auto* b = new QPushButton(keys[i]);
        b->setObjectName(keys[i] == QLatin1String("Ok") ? QStringLiteral("seatOk") : QStringLiteral("seatKey"));
        b->setFocusPolicy(Qt::NoFocus);
        const QString key = keys[i];
        connect(b, &QPushButton::clicked, this, [this, key]() { press(key); });
        // Three keys to a row: "0" has index 10 and lands in row 3, column 1, under the "8".
        grid->addWidget(b, i / 3, i % 3);
    }
    lay->addLayout(grid);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QPushButton::clicked, this, [this]() { nav_.close(id_); });
    markBackKey(cancel);
    lay->addWidget(cancel);
}

void SeatCountPage::press(const QString& key) {
    if (key == QLatin1String("Ok")) {
        // The count comes from the keypad, not from the field, which only mirrors it.
        nav_.close(id_, Json(keypad_.count()));
        return;
    }
    keypad_.press(key.toStdString());
    field_->setText(QString::fromStdString(keypad_.text()));
}

QString SeatCountPage::text() const { return field_->text(); }

void SeatCountPage::mousePressEvent(QMouseEvent* e) {
    // The card is a direct child of the page, so its geometry and the event's position share one
    // coordinate system.
    if (!card_->geometry().contains(e->position().toPoint())) nav_.close(id_);
    e->accept();
}

}  // namespace vorn::ui
