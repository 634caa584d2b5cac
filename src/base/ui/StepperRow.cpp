/*
 * Shows a number setting between a plus and a minus key and writes each accepted step to the
 * preferences. The preference is the only state: step() reads it, stores the new text, and
 * refresh() reads it back into the label.
 */
#include "base/ui/StepperRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "base/Pref.h"
#include "core/ParseInteger.h"

namespace vorn::ui {

StepperRow::StepperRow(const Setting<std::string>& setting, const QString& label, Pref& pref, int min, int max,
                       std::function<void()> stored, QWidget* parent)
    : QWidget(parent),
      setting_(setting),
      pref_(pref),
      min_(min),
      max_(max),
      stored_(std::move(stored)),
      value_(new QLabel),
      plus_(new QPushButton(QStringLiteral("+"))),
      minus_(new QPushButton(QStringLiteral("−"))) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    for (QPushButton* b : {plus_, minus_}) {
        b->setFixedSize(56, 56);
        b->setStyleSheet(QStringLiteral("padding: 0; font-size: 26px; font-weight: 700;"));
    }
    plus_->setObjectName(QStringLiteral("stepPlus"));
    minus_->setObjectName(QStringLiteral("stepMinus"));
    value_->setObjectName(QStringLiteral("stepValue"));
    value_->setAlignment(Qt::AlignCenter);
    value_->setMinimumSize(56, 56);
    value_->setStyleSheet(QStringLiteral("border: 2px solid #9e9e9e; border-radius: 28px; font-weight: 700;"));
    row->addWidget(plus_);
    row->addWidget(value_);
    row->addWidget(minus_);
    connect(plus_, &QPushButton::clicked, this, [this]() { step(1); });
    connect(minus_, &QPushButton::clicked, this, [this]() { step(-1); });
    refresh();
}

void StepperRow::step(int delta) {
    auto now = parseInteger(pref_.get(setting_));
    // Unreadable text falls back to the default, and if that is no number either, to min_. Plus
    // then stores min_ + 1, and minus is refused.
    if (!now) now = parseInteger(setting_.def);
    const int64_t next = (now ? *now : min_) + delta;
    // A step out of range stores nothing and does not call stored_.
    if (next < min_ || next > max_) return;
    pref_.set(setting_, std::to_string(next));
    refresh();
    // Runs after the store, so the callback already reads the new value.
    if (stored_) stored_();
}

void StepperRow::refresh() { value_->setText(QString::fromStdString(pref_.get(setting_))); }

}  // namespace vorn::ui
