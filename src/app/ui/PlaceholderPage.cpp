/*
 * Builds simple full-window pages: a titled one with logo and text, which RootWindow uses for a
 * route without a page factory, and a few fixed ones made by static functions. The static ones
 * return widgets without a parent, so the caller must take ownership.
 */
#include "app/ui/PlaceholderPage.h"

#include "base/ui/AppStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Config.h"
#include "base/ui/AssetImage.h"
#include "base/ui/BackKey.h"
#include "base/ui/FitLabel.h"
#include "base/ui/WindowStrip.h"

namespace vorn::ui {

namespace {
// The top-left Back key, right of the window's strip.
void addBackRow(QWidget* page, QVBoxLayout* lay, std::function<void()> back) {
    // An empty handler means no key at all, so callers can pass theirs on untested.
    if (!back) return;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kStripReserve, 0, 0, 0);
    auto* b = new QPushButton(QStringLiteral("‹ Back"), page);
    b->setObjectName(QStringLiteral("placeholderBack"));
    b->setAccessibleName(QStringLiteral("Back"));
    b->setMinimumSize(120, 48);
    b->setFocusPolicy(Qt::NoFocus);
    // The mark lets RootWindow's goBack() find the key, so Escape and the mouse's back button
    // press it too.
    markBackKey(b);
    // With the page as context, the connection ends when the page is destroyed.
    QObject::connect(b, &QPushButton::clicked, page, std::move(back));
    row->addWidget(b);
    row->addStretch();
    // Index 0 puts the row above what the layout already holds, even a leading stretch.
    lay->insertLayout(0, row);
}
}  // namespace

PlaceholderPage::PlaceholderPage(const QString& title, const QString& text, std::function<void()> back, QWidget* parent)
    : QWidget(parent), title_(title) {
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(this);
    // With a Back key its row takes the top space, otherwise 56 pixels stay free. back has to be
    // tested before it is moved away at the end.
    lay->setContentsMargins(24, back ? 0 : 56, 24, 24);
    lay->setSpacing(16);
    auto* logo = new LogoLabel(Config::logo(), 180, QString::fromStdString(Config::name()));
    auto* t = new FitLabel(title);
    t->setObjectName(QStringLiteral("placeholderTitle"));
    t->setAlignment(Qt::AlignCenter);
    auto* s = new FitLabel(text);
    s->setObjectName(QStringLiteral("placeholderText"));
    s->setAlignment(Qt::AlignCenter);
    lay->addStretch();
    lay->addWidget(logo, 0, Qt::AlignHCenter);
    lay->addWidget(t);
    lay->addWidget(s);
    lay->addStretch();
    addBackRow(this, lay, std::move(back));
}

QWidget* PlaceholderPage::spinner() {
    auto* w = new QWidget;
    pageLayout(w)->addWidget(spinnerPage());
    return w;
}

QWidget* PlaceholderPage::locker() {
    auto* w = new QWidget;
    QVBoxLayout* lay = pageLayout(w);
    lay->setAlignment(Qt::AlignCenter);
    auto* l = new FitLabel(QStringLiteral("Locked Please Contact Administrator"));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: #e53935; font-size: 41px; font-weight: 700;"));
    lay->addWidget(l);
    return w;
}

QWidget* PlaceholderPage::codePatch(std::function<void()> back) {
    auto* w = new QWidget;
    QVBoxLayout* lay = pageLayout(w);
    lay->addStretch();
    for (const char* line : {"Patch No null", "Is Update Available null", "Next Patch Number null", "Is New Patch Ready To Install null"}) {
        auto* l = new FitLabel(QString::fromLatin1(line));
        l->setAlignment(Qt::AlignCenter);
        lay->addWidget(l);
    }
    lay->addStretch();
    // Added after both stretches, which centre the lines in the space left below the key.
    addBackRow(w, lay, std::move(back));
    return w;
}

}  // namespace vorn::ui
