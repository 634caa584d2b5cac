/*
 * Ties a drop-down to one stored setting: the row reads the setting once when built and writes it
 * on each pick. The Pref is held by reference, so it must outlive the row.
 */
#include "base/ui/ChoiceRow.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "base/Pref.h"
#include "base/ui/TouchRows.h"

namespace vorn::ui {

ChoiceRow::ChoiceRow(const Setting<std::string>& setting, const QString& label, Pref& pref, const Choices& choices, QWidget* parent)
    : QWidget(parent), setting_(setting), pref_(pref), combo_(new QComboBox) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    auto* text = new QLabel(label);
    text->setWordWrap(true);
    col->addWidget(text);
    for (const auto& [value, shown] : choices) combo_->addItem(shown, QString::fromStdString(value));
    combo_->setCurrentIndex(combo_->findData(QString::fromStdString(pref_.get(setting_))));
    combo_->setMinimumHeight(48);
    makeRowsTouchSized(combo_);
    col->addWidget(combo_);
    // `activated` fires for the user's picks only, so selecting the stored value above writes
    // nothing back.
    connect(combo_, &QComboBox::activated, this, [this](int i) { pref_.set(setting_, combo_->itemData(i).toString().toStdString()); });
}

}  // namespace vorn::ui
