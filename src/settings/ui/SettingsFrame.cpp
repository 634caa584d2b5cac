/*
 * Gives settings pages a common frame: settingsFrame() styles the page, puts a bar with back key
 * and title on top and returns the column in which the caller places its content below.
 * listEntry() makes the flat, left-aligned keys used as list rows.
 */
#include "settings/ui/SettingsFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/AppStyle.h"
#include "base/ui/BackKey.h"
#include "base/ui/FitLabel.h"
#include "base/ui/SettingsWidget.h"

namespace vorn::ui {

QVBoxLayout* settingsFrame(QWidget* page, const QString& title, bool dark, std::function<void()> back, QHBoxLayout** bar) {
    QVBoxLayout* col = pageLayout(page);
    page->setObjectName(QStringLiteral("settingsPage"));
    page->setStyleSheet(settingsPageStyle(dark));
    QHBoxLayout* row = nullptr;
    QFrame* top = topBar(row);
    // The first page of the stack has nothing to go back to, and offers no key for it.
    if (back) {
        auto* b = new QPushButton(QStringLiteral("‹"));
        b->setObjectName(QStringLiteral("settingsBack"));
        b->setAccessibleName(QStringLiteral("Back"));
        b->setFixedSize(56, 56);
        b->setStyleSheet(QStringLiteral("font-size: 34px; padding: 0;"));
        markBackKey(b);
        // The page is the context object, so the callback is disconnected when the page is
        // destroyed.
        QObject::connect(b, &QPushButton::clicked, page, back);
        row->addWidget(b);
    }
    auto* t = new FitLabel(title);
    t->setObjectName(QStringLiteral("title"));
    t->setAlignment(Qt::AlignCenter);
    row->addWidget(t, 1);
    col->addWidget(top);
    // Callers that pass a pointer get the bar's layout to add their own keys; null means they need
    // none.
    if (bar) *bar = row;
    return col;
}

QPushButton* listEntry(const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(QStringLiteral("settingsEntry"));
    b->setMinimumHeight(56);
    b->setStyleSheet(QStringLiteral("text-align: left; border: none; background: transparent;"));
    return b;
}

}  // namespace vorn::ui
