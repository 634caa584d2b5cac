#include "app/ui/PlaceholderPage.h"

#include "base/ui/AppStyle.h"

#include <QLabel>
#include <QVBoxLayout>

#include "base/Config.h"
#include "base/ui/AssetImage.h"
#include "base/ui/FitLabel.h"

namespace vorn::ui {

PlaceholderPage::PlaceholderPage(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent), title_(title) {
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(this);
    lay->setAlignment(Qt::AlignCenter);
    lay->setContentsMargins(24, 56, 24, 24);
    lay->setSpacing(16);
    auto* logo = new LogoLabel(Config::logo(), 180, QString::fromStdString(Config::name()));
    auto* t = new FitLabel(title);
    t->setObjectName(QStringLiteral("placeholderTitle"));
    t->setAlignment(Qt::AlignCenter);
    auto* s = new FitLabel(text);
    s->setObjectName(QStringLiteral("placeholderText"));
    s->setAlignment(Qt::AlignCenter);
    lay->addWidget(logo, 0, Qt::AlignHCenter);
    lay->addWidget(t);
    lay->addWidget(s);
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

QWidget* PlaceholderPage::codePatch() {
    auto* w = new QWidget;
    QVBoxLayout* lay = pageLayout(w);
    lay->setAlignment(Qt::AlignCenter);
    for (const char* line : {"Patch No null", "Is Update Available null", "Next Patch Number null", "Is New Patch Ready To Install null"}) {
        auto* l = new FitLabel(QString::fromLatin1(line));
        l->setAlignment(Qt::AlignCenter);
        lay->addWidget(l);
    }
    return w;
}

}  // namespace vorn::ui
