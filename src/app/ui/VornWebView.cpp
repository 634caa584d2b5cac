/*
 * Shows one web address in an embedded browser and keeps a status label in step with the load.
 * prepareProcess() has to run first, since Qt reads its settings at start-up. The constructor then
 * builds the bar and the view, connects the end of a load and only after that starts it. The label
 * is the only store of the status text, which status() reads back.
 */
#include "app/ui/VornWebView.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "base/ui/BackTitleBar.h"

namespace vorn::ui {

void VornWebView::prepareProcess() {
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web view shares the window's drawing context; it must be asked for before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

VornWebView::VornWebView(QUrl address, std::function<void()> back, QWidget* parent) : QWidget(parent), address_(std::move(address)) {
    setObjectName(QStringLiteral("webPage"));
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#webPage { background: white; } QLabel#webTitle { font-size: 22px; font-weight: 800; }"
                       " QLabel#webStatus { font-size: 15px; color: #555; }"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 8, 0, 0);
    lay->setSpacing(6);
    QLabel* title = nullptr;
    QHBoxLayout* bar = backTitleBar(QStringLiteral("Back Office"), std::move(back), &title);
    title->setObjectName(QStringLiteral("webTitle"));
    bar->setStretchFactor(title, 0);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("webStatus"));
    status_->setTextInteractionFlags(Qt::NoTextInteraction);
    status_->setMinimumWidth(0);
    // Ignored keeps the text's width out of the layout's sizing, so a long address is cut off
    // instead of widening the window.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(status_, 1);
    lay->addLayout(bar);

    view_ = new QWebEngineView(this);
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lay->addWidget(view_, 1);
    const QString shown = address_.toDisplayString();
    status_->setText(QStringLiteral("Loading %1 …").arg(shown));
    // The address text is captured by value: after a link is followed, the label still names the
    // address first asked for.
    connect(view_, &QWebEngineView::loadFinished, this, [this, shown](bool ok) {
        status_->setText(
            ok ? shown : QStringLiteral("%1 could not be reached. Check the network and tap Back, then open Office again.").arg(shown));
    });
    // When no load starts, no signal follows, so the loading text set above has to be replaced
    // here.
    if (address_.isValid() && !address_.isEmpty()) view_->load(address_);
    else status_->setText(QStringLiteral("No back-office address is set on this terminal."));
}

QString VornWebView::status() const { return status_->text(); }

}  // namespace vorn::ui
