#include "settings/ui/AdminCodePage.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Pref.h"
#include "base/SettingsSearch.h"
#include "base/ui/BackKey.h"
#include "settings/SettingsRoutes.h"

namespace vorn::ui {

AdminCodePage::AdminCodePage(SettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(std::move(services)), id_(entry.id), args_(entry.args), entry_(s_.pref, s_.clock, s_.codeAttempts) {
    const bool dark = s_.pref.get(key::DARK_THEME);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("adminCodeVeil"));
    setStyleSheet(QStringLiteral("QWidget#adminCodeVeil { background: #303030; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    card_ = new QFrame;
    card_->setObjectName(QStringLiteral("adminCodeCard"));
    card_->setStyleSheet(
        QStringLiteral("QFrame#adminCodeCard { background: %1; border-radius: 16px; } QLabel { color: %2; }")
            .arg(dark ? QStringLiteral("#424242") : QStringLiteral("white"), dark ? QStringLiteral("#fafafa") : QStringLiteral("#1d1d1f")));
    card_->setMaximumSize(500, 600);
    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(24, 16, 24, 16);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Admin Tools"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    top->addWidget(title, 1);
    auto* close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("adminCodeClose"));
    close->setFixedSize(48, 48);
    close->setStyleSheet(QStringLiteral("padding: 0;"));
    markBackKey(close);
    connect(close, &QPushButton::clicked, this, [this]() { s_.nav.close(id_); });
    top->addWidget(close);
    col->addLayout(top);
    auto* dots = new QHBoxLayout;
    dots->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < AdminCodeEntry::kDigits; ++i) {
        auto* m = new QLabel;
        m->setObjectName(QStringLiteral("codeMarker"));
        m->setFixedSize(28, 28);
        markers_.push_back(m);
        dots->addWidget(m);
    }
    col->addLayout(dots);
    pause_ = new QLabel;
    pause_->setObjectName(QStringLiteral("codePause"));
    pause_->setWordWrap(true);
    pause_->setAlignment(Qt::AlignCenter);
    pause_->setStyleSheet(QStringLiteral("color: #e53935; font-size: 16px;"));
    col->addWidget(pause_);
    auto* grid = new QGridLayout;
    const QStringList labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "Enter", "0", "Clear"};
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new QPushButton(labels[i]);
        b->setObjectName(QStringLiteral("codeKey"));
        b->setMinimumSize(80, 56);
        const QString k = labels[i];
        connect(b, &QPushButton::clicked, this, [this, k]() { press(k); });
        keys_.push_back(b);
        grid->addWidget(b, i / 3, i % 3);
    }
    col->addLayout(grid);
    outer->addWidget(card_);
    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, [this]() { redraw(); });
    redraw();
}

void AdminCodePage::press(const QString& key) {
    if (key == QLatin1String("Clear")) {
        entry_.removeLast();
        redraw();
    } else if (key == QLatin1String("Enter")) {
        outcome(entry_.checkPin());
    } else if (key.size() == 1) {
        outcome(entry_.addPin(key.at(0).toLatin1()));
    }
}

void AdminCodePage::outcome(AdminCodeEntry::Outcome o) {
    redraw();
    if (o == AdminCodeEntry::Outcome::Opened) {
        Json args = Json::object();
        if (args_.is_object() && args_.contains(kSearchTitleArg)) args[kSearchTitleArg] = args_[kSearchTitleArg];
        args["codeRoute"] = id_;
        s_.nav.open(routes::kAdminTools, args);
    } else if (o == AdminCodeEntry::Outcome::Wrong) {
        Dialogs& d = s_.dialogs;
        [](Dialogs* d) -> QCoro::Task<void> {
            std::vector<DialogButton> ok = {DialogButton("Ok", std::nullopt, "ok")};
            std::string title = "Sorry", text = "You Have Entered An Incorrect Pin";
            RouteResult r = co_await d->message(title, text, ok);
            (void)r;
        }(&d);
    }
}

void AdminCodePage::redraw() {
    const bool dark = s_.pref.get(key::DARK_THEME);
    const QString ink = dark ? QStringLiteral("#fafafa") : QStringLiteral("#1d1d1f");
    for (int i = 0; i < static_cast<int>(markers_.size()); ++i)
        markers_[i]->setStyleSheet(QStringLiteral("border: 2px solid %1; border-radius: 14px; background: %2;")
                                       .arg(ink, i < entry_.typed() ? ink : QStringLiteral("transparent")));
    const bool paused = entry_.paused();
    pause_->setText(entry_.pauseText());
    pause_->setVisible(paused);
    for (auto* k : keys_) k->setEnabled(!paused);
    if (paused && !tick_->isActive()) tick_->start();
    if (!paused) tick_->stop();
}

void AdminCodePage::mousePressEvent(QMouseEvent* e) {
    if (!card_->geometry().contains(e->pos())) s_.nav.close(id_);
    QWidget::mousePressEvent(e);
}

}  // namespace vorn::ui
