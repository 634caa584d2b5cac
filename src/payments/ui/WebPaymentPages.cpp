/*
 * Shows the operator's side of two web payments, each page closing its own route through the
 * navigator. The QR page draws its code once from the route's text and afterwards only rescales
 * that picture. The checkout page passes the link and order id from its route to a
 * PaymentWebViewState, starts it once construction is over, and closes with its result when it
 * reports that it has finished.
 */
#include "payments/ui/WebPaymentPages.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "payments/PaymentWebViewState.h"
#include "payments/RazorpayController.h"
#include "payments/ui/QrPicture.h"
#include "terminals/TimerSource.h"

namespace vorn::ui {

namespace {

// One opener shared by the checkout pages, returned by reference so setOpener can replace it. A
// page reads it while it is built, so a replacement must be set before that.
PaymentWebViewPage::Opener& opener() {
    static PaymentWebViewPage::Opener o = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
    return o;
}

// A missing name, a value that is not text and args that are not an object all give an empty
// string, so callers need to test only for empty.
std::string textArg(const Json& args, const char* name) {
    return args.is_object() && args.value(name, Json()).is_string() ? args[name].get<std::string>() : std::string();
}

constexpr int kQrSide = 350;

}  // namespace

// --- the QR code ---

PayItNowQrPage::PayItNowQrPage(Navigator& nav, const RouteEntry& entry, QWidget* parent) : QWidget(parent), nav_(nav), routeId_(entry.id) {
    setObjectName(QStringLiteral("payItNowPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#payItNowPage { background: #e9e9ee; }"
                       "QFrame#qrCard { background: white; border-radius: 0; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("qrCard"));
    card->setFixedWidth(400);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("✕"), card);
    close->setObjectName(QStringLiteral("closeQr"));
    close->setFixedSize(48, 48);
    close->setFocusPolicy(Qt::NoFocus);
    close->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 48px; min-width: 48px; padding: 0; border: none; background: transparent;"
                       " font-size: 26px; color: #333; }"
                       "QPushButton:pressed { background: #eeeeee; }"));
    connect(close, &QPushButton::clicked, this, [this]() { closeQr(); });
    markBackKey(close);
    top->addWidget(close);
    col->addLayout(top);
    auto* hint = new QLabel(QStringLiteral("Please Scan With yout Pin App"), card);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: black; font-size: 19px;"));
    col->addWidget(hint);
    code_ = new QLabel(card);
    code_->setAlignment(Qt::AlignCenter);
    code_->setFixedSize(kQrSide, kQrSide);
    // Kept at full size as a member, so each resize scales from the original and not from an
    // already reduced copy.
    picture_ = qrPicture(textArg(entry.args, "text"), kQrSide);
    if (picture_.isNull()) {
        code_->setWordWrap(true);
        code_->setText(QStringLiteral("The QR code could not be drawn. Close this and take the payment another way."));
        code_->setStyleSheet(QStringLiteral("color: #c62828; font-size: 17px;"));
    } else {
        code_->setPixmap(QPixmap::fromImage(picture_));
    }
    col->addWidget(code_, 0, Qt::AlignHCenter);
    outer->addWidget(card);
}

// The code's side is the page height less 140, held between 160 and 350: a height of 600 gives
// 350, 400 gives 260 and 250 gives 160.
void PayItNowQrPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A low window keeps the card whole: the code shrinks by whole modules.
    const int room = std::min(kQrSide, std::max(160, height() - 140));
    // Without a picture the label keeps its full size, which the error text needs.
    if (room == code_->height() || picture_.isNull()) return;
    code_->setFixedSize(room, room);
    // Fast scaling takes the nearest pixels, so edges stay black and white where smoothing would
    // turn them grey.
    code_->setPixmap(QPixmap::fromImage(picture_.scaled(room, room, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

// Closes without a result; once the route is gone a second call does nothing.
void PayItNowQrPage::closeQr() {
    if (nav_.isOpen(routeId_)) nav_.close(routeId_);
}

// --- the checkout wait ---

void PaymentWebViewPage::setOpener(Opener o) {
    // An empty function puts the system browser back.
    opener() = o ? std::move(o) : Opener([](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); });
}

PaymentWebViewPage::PaymentWebViewPage(Navigator& nav, PaymentProgram* program, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), nav_(nav), routeId_(entry.id) {
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setStyleSheet(QStringLiteral("QFrame { background: white; border-bottom: 1px solid #e0e0e5; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kStripReserve, 6, 8, 6);
    auto* backKey = new QPushButton(QStringLiteral("‹ Back"), bar);
    backKey->setMinimumSize(96, 48);
    backKey->setFocusPolicy(Qt::NoFocus);
    backKey->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 48px; padding: 0 14px; border-radius: 8px; font-size: 17px;"
                       " border: 1px solid #c7c7cc; background: white; }"));
    connect(backKey, &QPushButton::clicked, this, [this]() { back(); });
    markBackKey(backKey);
    row->addWidget(backKey);
    row->addStretch(1);
    root->addWidget(bar);
    auto* body = new QWidget(this);
    auto* bl = new QVBoxLayout(body);
    bl->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("Check browser for payment completion"), body);
    text->setObjectName(QStringLiteral("waitText"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 600;"));
    bl->addWidget(text);
    auto* busy = new QProgressBar(body);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(240);
    bl->addWidget(busy, 0, Qt::AlignHCenter);
    root->addWidget(body, 1);

    const QString url = QString::fromStdString(textArg(entry.args, "url"));
    const std::string orderId = textArg(entry.args, "orderId");
    // The close is queued because the page is still being constructed here, so the navigator is
    // called only from the event loop. state_ stays null on this path, which the destructor and
    // back() allow for.
    if (!program || !program->razorpay || !program->timers || orderId.empty()) {
        // Nothing to wait for: the checkout counts as not paid.
        QMetaObject::invokeMethod(
            this, [this]() { nav_.close(routeId_, Json(false)); }, Qt::QueuedConnection);
        return;
    }
    PaymentWebViewState::Services s{program->razorpay->orders(), *program->timers, opener()};
    state_ = PaymentWebViewState::create(std::move(s), url, orderId);
    // A state that finished without a result closes the route with an empty one, which is not the
    // same as the explicit false above.
    connect(state_.get(), &PaymentWebViewState::finished, this, [this]() {
        RouteResult r;
        if (auto res = state_->result()) r = Json(*res);
        if (nav_.isOpen(routeId_)) nav_.close(routeId_, r);
    });
    // Started from the event loop, after the constructor has returned. The lambda shares ownership
    // of the state, and the call is dropped if the page is destroyed first.
    QMetaObject::invokeMethod(
        this, [st = state_]() { st->start(); }, Qt::QueuedConnection);
}

PaymentWebViewPage::~PaymentWebViewPage() {
    if (state_) {
        // Disconnected first, so nothing the state signals while it is disposed can reach a page
        // that is being destroyed.
        disconnect(state_.get(), nullptr, this, nullptr);
        state_->dispose();
    }
}

void PaymentWebViewPage::back() {
    // While the wait is running the state handles going back, and the route is left open here.
    // Without a state, or after its end, the route closes with no result.
    if (state_ && !state_->ended()) {
        state_->back();
        return;
    }
    if (nav_.isOpen(routeId_)) nav_.close(routeId_);
}

}  // namespace vorn::ui
