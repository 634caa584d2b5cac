/*
 * Lays out a caption, a delete key and a drop-down, and reports what the user does through two
 * callbacks. It stores nothing itself: a choice passes the tag's id to onChange, and the delete
 * key calls onDelete without removing the box, so the owner has to act on both.
 */
#include "base/ui/PriceTagBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/SettingsWidget.h"
#include "base/ui/TouchRows.h"

namespace vorn::ui {

PriceTagBox::PriceTagBox(const QString& caption, const Tags& tags, const QString& current, bool dark, std::function<void(QString)> onChange,
                         std::function<void()> onDelete, QWidget* parent)
    : QFrame(parent), combo_(new QComboBox) {
    const QColor fill = settingsFill(dark);
    setStyleSheet(QStringLiteral("PriceTagBox { background: rgba(%1,%2,%3,%4); %5 }")
                      .arg(fill.red())
                      .arg(fill.green())
                      .arg(fill.blue())
                      .arg(fill.alpha())
                      .arg(dark ? QString() : QStringLiteral("border: 1px solid #bdbdbd;")));
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(caption);
    title->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(settingsText(dark).name()));
    title->setWordWrap(true);
    top->addWidget(title, 1);
    auto* del = new QPushButton(QStringLiteral("✕"));
    del->setObjectName(QStringLiteral("priceTagDelete"));
    del->setFixedSize(48, 48);
    del->setStyleSheet(QStringLiteral("color: #e53935; font-size: 22px; padding: 0;"));
    del->setToolTip(QStringLiteral("Remove the price tag"));
    // An empty std::function throws when called, hence the check here and before onChange.
    connect(del, &QPushButton::clicked, this, [onDelete]() {
        if (onDelete) onDelete();
    });
    top->addWidget(del, 0, Qt::AlignTop);
    col->addLayout(top);
    col->addStretch(1);
    for (const auto& [id, name] : tags) combo_->addItem(name, id);
    // findData gives -1 for an unknown id, and index -1 leaves the drop-down without a choice.
    combo_->setCurrentIndex(combo_->findData(current));
    combo_->setMinimumHeight(48);
    makeRowsTouchSized(combo_);
    // activated comes from the user's picks only, so the preset above does not call onChange.
    // Picking the current tag again does, with the same id.
    connect(combo_, &QComboBox::activated, this, [this, onChange](int i) {
        if (onChange) onChange(combo_->itemData(i).toString());
    });
    col->addWidget(combo_, 0, Qt::AlignRight);
}

}  // namespace vorn::ui
