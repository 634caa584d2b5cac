/*
 * Collects a rejection reason and hands it back by closing its route. A tapped card writes its
 * text into the input field, and "Reject" reads only that field, so typed and picked reasons take
 * the same path. Closing with a JSON object that holds "reason" confirms, while the close button
 * and a tap outside close by route id alone.
 */
#include "online/ui/RejectReasonDialog.h"

#include <QFrame>
#include <algorithm>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"

namespace vorn::ui {

namespace {
// A reason card as tall as its wrapped text needs at the width it is given.
class ReasonCard : public QPushButton {
public:
    explicit ReasonCard(const QString& text) {
        setObjectName(QStringLiteral("reason"));
        setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
        setAccessibleName(text);
        label_ = new QLabel(text, this);
        label_->setWordWrap(true);
        // The label lies over the button's face, so mouse events pass through it and a click on
        // the text lands on the button.
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(kPad, kPad, kPad, kPad);
        l->addWidget(label_);
        QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    // The side padding comes off the width before the label wraps, and the same padding is added
    // back above and below. At width 180 the label is measured at 164: a text 50 high gives 66,
    // one 30 high gives 46 and is raised to 60.
    int heightForWidth(int w) const override { return std::max(60, label_->heightForWidth(w - 2 * kPad) + 2 * kPad); }
    QSize sizeHint() const override { return QSize(180, heightForWidth(180)); }
    QSize minimumSizeHint() const override { return QSize(120, 60); }

private:
    static constexpr int kPad = 8;
    QLabel* label_;
};
}  // namespace

const QStringList& RejectReasonDialog::reasons() {
    static const QStringList r{QStringLiteral("you are outside our delivery area"),
                               QStringLiteral("we ran out of the respective food item you have ordered"),
                               QStringLiteral("we had other operational issues"), QStringLiteral("We are over flooded with orders")};
    return r;
}

// The arguments are tested for being an object before the key is read. Without an object or
// without the key, the reason is optional.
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
        auto* b = new ReasonCard(reasons()[i]);
        grid->addWidget(b, i / 2, i % 2);
        // The text is captured by value and replaces whatever was typed. Setting it fires
        // textChanged, which also refreshes the "Reject" button.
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
    // Spaces alone do not count as a reason, so "   " keeps the button disabled when one is
    // required.
    auto update = [this]() { reject_->setEnabled(!required_ || !field_->text().trimmed().isEmpty()); };
    connect(field_, &QLineEdit::textChanged, this, update);
    // textChanged fires only on a change, so the state for the still empty field has to be set
    // once by hand.
    update();
    connect(reject_, &QPushButton::clicked, this, [this]() { nav_.close(id_, Json{{"reason", field_->text().toStdString()}}); });
    connect(close, &QPushButton::clicked, this, [this]() { nav_.close(id_); });
    setOutside([this]() { nav_.close(id_); });
}

}  // namespace vorn::ui
