/*
 * Keeps one stored string and one line edit in step: typing writes to the preferences at once, and
 * refresh carries the stored value back into the field.
 */
#include "base/ui/TextRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/Pref.h"

namespace vorn::ui {

TextRow::TextRow(const Setting<std::string>& setting, const QString& label, Pref& pref, const QString& note, QWidget* parent)
    : QWidget(parent), setting_(setting), pref_(pref), field_(new QLineEdit) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    auto* text = new QLabel(label);
    text->setWordWrap(true);
    col->addWidget(text);
    field_->setPlaceholderText(label);
    field_->setObjectName(QStringLiteral("settingText"));
    col->addWidget(field_);
    if (!note.isEmpty()) {
        auto* n = new QLabel(note);
        n->setWordWrap(true);
        n->setStyleSheet(QStringLiteral("color: #9c27b0; font-size: 15px;"));
        col->addWidget(n);
    }
    refresh();
    // textEdited fires for typing but not for setText, so refresh never writes back what it has
    // just read.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) { pref_.set(setting_, t.toStdString()); });
}

void TextRow::refresh() {
    const QString now = QString::fromStdString(pref_.get(setting_));
    // Setting equal text again would throw the cursor to the end.
    if (field_->text() != now) field_->setText(now);
}

}  // namespace vorn::ui
