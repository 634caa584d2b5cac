/*
 * Shows the logo, types the configured splash text below it one character per timer tick, and
 * tells HomeCheck that the splash is up once the page is built. The label holds the progress: its
 * present length decides the next prefix.
 */
#include "session/ui/SplashPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "base/Config.h"
#include "session/HomeCheck.h"
#include "base/ui/AssetImage.h"
#include "base/ui/FitLabel.h"

namespace vorn::ui {

SplashPage::SplashPage(HomeCheck& home, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(this);
    lay->setAlignment(Qt::AlignCenter);
    lay->setContentsMargins(24, 24, 24, 24);
    auto* logo = new LogoLabel(Config::logo(), 250, QString::fromStdString(Config::name()));
    lay->addWidget(logo, 0, Qt::AlignHCenter);
    lay->addSpacing(30);
    full_ = QString::fromStdString(Config::splashText());
    text_ = new FitLabel;
    text_->setObjectName(QStringLiteral("splashText"));
    text_->setAlignment(Qt::AlignCenter);
    lay->addWidget(text_);
    typing_.setInterval(110);
    connect(&typing_, &QTimer::timeout, this, [this]() {
        // A ten-character text is complete on the tenth tick and the eleventh stops the timer; an
        // empty text stops it on the first.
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
