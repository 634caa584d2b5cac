/*
 * Shows the logo and a greeting that a repeating timer types out, then reports to the HomeCheck
 * that the splash is up. The text already in the label is the only record of progress, so nothing
 * else may write to it.
 */
#include "app/ui/SplashPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "base/Config.h"
#include "app/HomeCheck.h"

namespace vorn::ui {

SplashPage::SplashPage(HomeCheck& home, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(this);
    lay->setAlignment(Qt::AlignCenter);
    auto* logo = new QLabel(Config::appFlavor() == Flavor::BRAMO ? QStringLiteral("bramo") : QStringLiteral("vorn"));
    logo->setObjectName(QStringLiteral("logo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setMinimumWidth(250);
    lay->addWidget(logo);
    lay->addSpacing(30);
    full_ = QString::fromStdString(Config::splashText());
    text_ = new QLabel;
    text_->setObjectName(QStringLiteral("splashText"));
    text_->setAlignment(Qt::AlignCenter);
    text_->setMinimumWidth(500);
    lay->addWidget(text_);
    typing_.setInterval(110);
    connect(&typing_, &QTimer::timeout, this, [this]() {
        // Each 110 ms tick adds one character; a greeting of 10 needs ten ticks and stops the
        // timer on the eleventh. An empty greeting stops on the first.
        if (text_->text().size() >= full_.size()) {
            typing_.stop();
            return;
        }
        text_->setText(full_.left(text_->text().size() + 1));
    });
    typing_.start();
    home.splashShown();
}

}  // namespace vorn::ui
