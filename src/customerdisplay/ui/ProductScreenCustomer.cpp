/*
 * Paints the current slideshow picture as the background and lays one content widget over it. That
 * widget is thrown away and built anew by redraw() when the state changes, the orientation flips
 * or the venue logo arrives, so nothing in the old view is updated in place. redraw() reads the
 * view from the state and fills it with logo(), cartPanel() or a PaymentScreen. Presses on the
 * idle logo pass through eventFilter(), which tells a tap from a hold; the hold opens the id
 * dialog, which is a sibling of the content and so outlives a redraw.
 */
#include "customerdisplay/ui/ProductScreenCustomer.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <algorithm>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/NetGuard.h"
#include "customerdisplay/Customer.h"
#include "customerdisplay/DisplayConfig.h"
#include "customerdisplay/ui/OrderList.h"
#include "customerdisplay/ui/PaymentScreen.h"
#include "customerdisplay/ui/Slideshow.h"

namespace vorn::customerdisplay::ui {

namespace {

// The extra style comes after the defaults, so a property given again wins: the footer passes
// "color: white;" and overrides the black.
QLabel* text(const QString& t, int px, QWidget* parent, const QString& extra = {}) {
    auto* l = new QLabel(t, parent);
    l->setStyleSheet(QStringLiteral("color: black; font-size: %1px; background: transparent; %2").arg(px).arg(extra));
    return l;
}

// The amount arrives as finished text and only gets the currency in front. A discount's minus sign
// is added by the caller, so it stands before the currency.
QString money(const std::string& amount) { return QString::fromStdString(DisplayConfig::currency() + amount); }

}  // namespace

ProductScreenCustomer::ProductScreenCustomer(ProductScreenCustomerState& state, Customer& images, IpDialog::Actions linkActions,
                                             QWidget* parent)
    : QWidget(parent), state_(state), linkActions_(std::move(linkActions)) {
    setObjectName(QStringLiteral("customerDisplay"));
    setAutoFillBackground(false);
    // Must exist before the first paint, because paintEvent() uses it without a null check.
    slides_ = new Slideshow(images, this);
    longPress_.setSingleShot(true);
    // A press held for 600 ms counts as a long press; a release before that is a tap.
    longPress_.setInterval(600);
    connect(&longPress_, &QTimer::timeout, this, &ProductScreenCustomer::openIdDialog);
    scrollToEnd_.setSingleShot(true);
    // The scroll bar's maximum is only right once the new rows have been laid out, hence the wait.
    // Each cart redraw starts the timer again, so a quick run of changes ends in one scroll.
    scrollToEnd_.setInterval(1000);
    connect(&scrollToEnd_, &QTimer::timeout, this, [this]() {
        // list_ is null when the cart has given way to another view within that second.
        if (list_) list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->maximum());
    });
    connect(&state_, &ProductScreenCustomerState::changed, this, &ProductScreenCustomer::redraw);
    connect(&state_, &ProductScreenCustomerState::closeOverlays, this, [this]() { closeIdDialog(); });
    // Builds the first view at once, without waiting for the state to signal a change.
    redraw();
}

void ProductScreenCustomer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The dark grey stays visible while there is no picture, for instance before the first one has
    // loaded.
    p.fillRect(rect(), QColor(0x30, 0x30, 0x30));
    const QPixmap image = slides_->current();
    if (image.isNull()) return;
    // Scaled to cover the screen, centred.
    const QPixmap scaled = image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The offset is negative on the side that overflows, which cuts equal strips from both ends. A
    // square picture on a 1920 by 1080 screen is scaled to 1920 by 1920 and drawn at y = -420.
    p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}

void ProductScreenCustomer::resizeEvent(QResizeEvent*) {
    // A square window counts as portrait.
    const bool landscape = width() > height();
    // No layout of this widget holds the content, so its size has to be passed on by hand.
    if (content_) content_->setGeometry(rect());
    // Only a flip of the orientation needs other widgets; for other size changes the layouts
    // inside the content adapt by themselves.
    if (landscape != landscape_) {
        landscape_ = landscape;
        redraw();
    }
    placeDialog();
}

// The box keeps its 200 by 100 size even when the state hides the logo, so the idle view can still
// be tapped or held there.
QWidget* ProductScreenCustomer::logo(QWidget* parent, bool interactive) {
    auto* box = new QLabel(parent);
    box->setObjectName(QStringLiteral("displayLogo"));
    box->setFixedSize(200, 100);
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(QStringLiteral("background: transparent;"));
    // The venue's logo once it has loaded; the product's logo until then and without one.
    QPixmap logo = !state_.shopLogo().empty() && !shopLogo_.isNull() ? shopLogo_ : QPixmap(DisplayConfig::logo());
    if (state_.logoVisible() && !logo.isNull())
        box->setPixmap(logo.scaled(box->size() * box->devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (interactive) box->installEventFilter(this);
    return box;
}

// The running timer is what tells the two gestures apart. A release after 200 ms finds it active,
// stops it and reports a tap; after a hold of 700 ms it has already fired and opened the dialog,
// so the release is swallowed without a tap.
bool ProductScreenCustomer::eventFilter(QObject* watched, QEvent* event) {
    if (watched->objectName() == QLatin1String("displayLogo")) {
        if (event->type() == QEvent::MouseButtonPress) {
            longPress_.start();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            if (longPress_.isActive()) {
                longPress_.stop();
                state_.logoTap();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Builds the cart from the state's lines and sums as they are now, and leaves the scroll area in
// list_ for the delayed scroll.
QWidget* ProductScreenCustomer::cartPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("cartPanel"));
    panel->setStyleSheet(QStringLiteral("#cartPanel { background: white; }"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(8, 8, 8, 8);
    auto* title = text(QStringLiteral("Checkout"), 18, panel);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);

    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("cartLines"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea { border: none; border-top: 1px solid #ccc; border-bottom: 1px solid #ccc;"
                       " background: white; }"));
    auto* inner = new QWidget(scroll);
    inner->setStyleSheet(QStringLiteral("background: white;"));
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto& lines = state_.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        // A combo heading goes above the first line of each unbroken run with the same batch id:
        // combo lines with the batches A, A, B get headings at indexes 0 and 2.
        const bool header = lines[i].inCombo() && (i == 0 || lines[i - 1].comboBatchId != lines[i].comboBatchId);
        rows->addWidget(new OrderList(lines[i], static_cast<int>(i), header, landscape_, inner));
        // Dividers stand only between lines: three lines get two.
        if (i + 1 < lines.size()) {
            auto* div = new QFrame(inner);
            div->setFrameShape(QFrame::HLine);
            div->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
            rows->addWidget(div);
        }
    }
    // Takes up the spare height, so a short cart stays at the top instead of spreading out.
    rows->addStretch(1);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    list_ = scroll;
    col->addSpacing(5);

    const auto sums = state_.sums();
    auto* g = new QGridLayout();
    g->setContentsMargins(4, 0, 12, 4);
    auto row = [&](int r, const QString& name, const QString& amount, int px, bool bold) {
        const QString weight = bold ? QStringLiteral("font-weight: 700;") : QString();
        g->addWidget(text(name, px, panel, weight), r, 0);
        auto* a = text(amount, px, panel, weight);
        // The name without spaces identifies the amount label, so "Sub Total" becomes
        // "sumSubTotal". The copy is needed because remove() changes the string it is called on.
        a->setObjectName(QStringLiteral("sum") + QString(name).remove(QLatin1Char(' ')));
        a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(a, r, 1);
    };
    // Optional rows take a number only when they are added, so the grid has no unused rows in
    // between.
    int r = 0;
    row(r++, QStringLiteral("Tax"), money(sums.tax), 14, false);
    // The sums are compared as text, so the row is left out only for exactly "0.00".
    if (sums.discount != "0.00") row(r++, QStringLiteral("Discount"), QStringLiteral("-") + money(sums.discount), 14, false);
    if (sums.surcharge != "0.00") row(r++, QStringLiteral("Surcharge"), money(sums.surcharge), 14, false);
    row(r++, QStringLiteral("Sub Total"), money(sums.subTotal), 14, false);
    // The gap above the total uses up a row number of its own.
    g->setRowMinimumHeight(r++, 10);
    row(r++, QStringLiteral("Total"), money(sums.total), 22, true);
    // Shown only when it differs from the total: 50.00 with 20.00 still due gets the row, 50.00
    // with 50.00 due does not.
    if (sums.due != sums.total) row(r++, QStringLiteral("Amount Due"), money(sums.due), 18, true);
    col->addLayout(g);
    return panel;
}

// Runs at every redraw, but the address comparison lets each new address start at most one
// request. It also ends the loop that would otherwise arise, since a loaded logo calls redraw(),
// which comes back here.
void ProductScreenCustomer::fetchShopLogo() {
    if (state_.shopLogo() == shopLogoAddress_) return;
    // Remembered before the checks and the request, so an address that is refused or fails is not
    // tried again at every redraw, only after the address has changed.
    shopLogoAddress_ = state_.shopLogo();
    // The old venue's picture must not stand in for the new address, so the product's logo shows
    // until the new one is there.
    shopLogo_ = QPixmap();
    const QUrl url(QString::fromStdString(shopLogoAddress_));
    if (shopLogoAddress_.empty() || !url.isValid() || !NetGuard::allow(url, QStringLiteral("venue logo"))) return;
    QNetworkRequest req(url);
    NetGuard::prepare(req, 15000);
    QNetworkReply* reply = web_.get(req);
    NetGuard::watch(reply, 30000, QStringLiteral("venue logo"));
    QPointer<ProductScreenCustomer> self(this);
    const std::string address = shopLogoAddress_;
    connect(reply, &QNetworkReply::finished, this, [self, reply, address]() {
        reply->deleteLater();
        // The address may have changed while the request was running; a late reply for the earlier
        // one is dropped.
        if (!self || reply->error() != QNetworkReply::NoError || address != self->shopLogoAddress_) return;
        QPixmap p;
        if (p.loadFromData(reply->readAll())) {
            self->shopLogo_ = p;
            self->redraw();
        }
    });
}

void ProductScreenCustomer::redraw() {
    fetchShopLogo();
    if (content_) {
        // A tap on the old view may be what led here: it goes once the event is over.
        content_->hide();
        content_->deleteLater();
    }
    // The old scroll area lives on until its deferred deletion, so the QPointer would not be null
    // yet and the timer could scroll a hidden list.
    list_ = nullptr;
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("displayContent"));
    content_->setGeometry(rect());
    const auto view = state_.view();
    using View = ProductScreenCustomerState::View;
    if (view == View::PaymentResult || view == View::PaymentQr) {
        // The panel stands in the right half, 5/7 of its width and 6/8 of the height; in portrait it has
        // the whole width to itself.
        auto* grid = new QGridLayout(content_);
        grid->setContentsMargins(0, 0, 0, 0);
        auto* panel = new PaymentScreen(state_, content_);
        // The stretches 7, 1, 5 and 1 make 14 parts: the left half stays free and the panel gets 5
        // of the right half's 7. At 1400 px that is roughly 700 free, 100 gap, 500 panel, 100 gap.
        if (landscape_) {
            grid->setColumnStretch(0, 7);
            grid->setColumnStretch(1, 1);
            grid->setColumnStretch(2, 5);
            grid->setColumnStretch(3, 1);
            grid->addWidget(panel, 1, 2);
        } else {
            // In portrait the panel takes 10 of 12 parts, about 1000 of 1200 px, with a narrow
            // margin on both sides.
            grid->setColumnStretch(0, 1);
            grid->setColumnStretch(1, 10);
            grid->setColumnStretch(2, 1);
            grid->addWidget(panel, 1, 1);
        }
        grid->setRowStretch(0, 1);
        grid->setRowStretch(1, 6);
        grid->setRowStretch(2, 1);
    } else if (view == View::Idle) {
        auto* col = new QVBoxLayout(content_);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* upper = new QWidget(content_);
        auto* u = new QVBoxLayout(upper);
        u->addWidget(logo(upper, true), 0, Qt::AlignCenter);
        // The logo area and the footer band share the height 14 to 3.
        col->addWidget(upper, 14);
        auto* band = new QFrame(content_);
        band->setObjectName(QStringLiteral("footerBand"));
        band->setStyleSheet(QStringLiteral("#footerBand { background: rgba(0,0,0,0.54); }"));
        auto* b = new QVBoxLayout(band);
        b->setAlignment(Qt::AlignCenter);
        auto* footer = text(QString::fromStdString(state_.footer()), 20, band, QStringLiteral("color: white;"));
        footer->setObjectName(QStringLiteral("footerText"));
        footer->setAlignment(Qt::AlignCenter);
        footer->setWordWrap(true);
        b->addWidget(footer);
        if (!state_.mobile().empty()) {
            b->addSpacing(10);
            auto* mobile = text(QString::fromStdString(state_.mobile()), 20, band, QStringLiteral("color: white;"));
            mobile->setAlignment(Qt::AlignCenter);
            b->addWidget(mobile);
        }
        col->addWidget(band, 3);
    } else {
        // Every view not handled above ends up here and shows the cart. In landscape the logo
        // fills the left half; in portrait the cart has the whole width.
        auto* row = new QHBoxLayout(content_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        if (landscape_) {
            auto* left = new QWidget(content_);
            auto* l = new QVBoxLayout(left);
            l->addWidget(logo(left, false), 0, Qt::AlignCenter);
            row->addWidget(left, 1);
        }
        row->addWidget(cartPanel(content_), 1);
        scrollToEnd_.start();
    }
    // A child created after its parent became visible stays hidden until it is shown.
    content_->show();
    // The new content is stacked above its older siblings and would cover an open dialog.
    if (dialog_) dialog_->raise();
    update();
}

// At most one dialog exists; a further call while it is open does nothing.
void ProductScreenCustomer::openIdDialog() {
    if (dialog_) return;
    dialog_ = new IpDialog(state_.id(), linkActions_, this);
    connect(dialog_, &IpDialog::closed, this, &ProductScreenCustomer::closeIdDialog);
    placeDialog();
    dialog_->show();
    dialog_->raise();
}

void ProductScreenCustomer::closeIdDialog() {
    if (!dialog_) return;
    // Its own button may be what closes it: it goes once the click is over.
    dialog_->hide();
    dialog_->deleteLater();
    // Cleared right away instead of at the deletion, so idDialogOpen() is correct at once and a
    // new dialog can be opened.
    dialog_ = nullptr;
}

// Keeps at least 10 px free on each side and stops growing at 560 by 520. A width of 400 gives a
// dialog 380 wide at x = 10, a width of 1920 gives 560 at x = 680.
void ProductScreenCustomer::placeDialog() {
    if (!dialog_) return;
    const int w = std::min(width() - 20, 560);
    const int h = std::min(height() - 20, 520);
    dialog_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

}  // namespace vorn::customerdisplay::ui
