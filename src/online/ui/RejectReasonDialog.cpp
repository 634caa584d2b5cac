#include "online/ui/RejectReasonDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"

namespace vorn::ui {

const QStringList& RejectReasonDialog::reasons() {
    static const QStringList r{QStringLiteral("you are outside our delivery area"),
                               QStringLiteral("we ran out of the respective food item you have ordered"),
                               QStringLiteral("we had other operational issues"), QStringLiteral("We are over flooded with orders")};
    return r;
}

RejectReasonDialog::RejectReasonDialog(Navigator& nav, const RouteEntry& e, QWidget* parent)
    : OnlineBackdrop(parent), nav_(nav), id_(e.id), required_(e.args.is_object() && e.args.value("reasonRequired", false)) {
    setStyleSheet(onlineStyle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("onlineCard"));
    card->setFixedWidth(440);
    outer->addWidget(card, 0, Qt::AlignCenter);
    setContent(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(18, 14, 18, 16);
    col->setSpacing(10);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Reject Reason"));
    title->setObjectName(QStringLiteral("onlineTitle"));
    head->addWidget(title, 1);
    auto* close = new QPushButton(QStringLiteral("✕"));
    close->setFixedWidth(46);
    close->setAccessibleName(QStringLiteral("close"));
    markBackKey(close);
    head->addWidget(close);
    col->addLayout(head);
    field_ = new QLineEdit;
    field_->setPlaceholderText(QStringLiteral("Reject Reason"));
    col->addWidget(field_);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    for (int i = 0; i < reasons().size(); ++i) {
        auto* b = new QPushButton(reasons()[i]);
        b->setObjectName(QStringLiteral("reason"));
        b->setMinimumHeight(60);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
        // Long reasons wrap inside their card.
        b->setText(QString());
        auto* l = new QLabel(reasons()[i], b);
        l->setWordWrap(true);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* bl = new QVBoxLayout(b);
        bl->setContentsMargins(8, 4, 8, 4);
        bl->addWidget(l);
        b->setAccessibleName(reasons()[i]);
        grid->addWidget(b, i / 2, i % 2);
        connect(b, &QPushButton::clicked, this, [this, text = reasons()[i]]() { field_->setText(text); });
    }
    col->addLayout(grid);
    auto* hint = new QLabel(QStringLiteral("A delivery platform's order needs a reason."));
    hint->setObjectName(QStringLiteral("onlineMuted"));
    hint->setVisible(required_);
    col->addWidget(hint);
    reject_ = new QPushButton(QStringLiteral("Reject"));
    reject_->setObjectName(QStringLiteral("reject"));
    col->addWidget(reject_);
    auto update = [this]() { reject_->setEnabled(!required_ || !field_->text().trimmed().isEmpty()); };
    connect(field_, &QLineEdit::textChanged, this, update);
    update();
    connect(reject_, &QPushButton::clicked, this, [this]() { nav_.close(id_, Json{{"reason", field_->text().toStdString()}}); });
    connect(close, &QPushButton::clicked, this, [this]() { nav_.close(id_); });
    setOutside([this]() { nav_.close(id_); });
}

}  // namespace vorn::ui
