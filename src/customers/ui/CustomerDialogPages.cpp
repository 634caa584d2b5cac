/*
 * Builds three dialog cards for entering a voucher or coupon, each of which closes its own route
 * through the navigator with its answer. The voucher card can push a customer picker and then that
 * customer's voucher list, and it writes the code picked there into its field instead of closing.
 * The picker answers a customer id as a JSON string, and the search that awaits it takes anything
 * else as no choice. The coupon card leaves its rules to a CouponChoice: typed text goes to it and
 * the cards are redrawn, while taps and buttons end in finish().
 */
#include "customers/ui/CustomerDialogPages.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include "base/Dialogs.h"
#include "base/ui/OnScreenKeyboard.h"
#include "core/Log.h"
#include "core/Money.h"
#include "customers/CustomerRoutes.h"
#include "customers/ui/CustomerUi.h"
#include "data/DatabaseController.h"

namespace vorn::ui {

using namespace customers;

VoucherCodePage::VoucherCodePage(CustomerServices& s, const RouteEntry& entry, QWidget* parent) : QWidget(parent), s_(s), id_(entry.id) {
    QFrame* card = backdropCard(this, 400);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 10, 14, 14);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* close = button(QStringLiteral("Close"), "red");
    markBackKey(close);
    top->addWidget(close);
    col->addLayout(top);
    code_ = new QLineEdit;
    code_->setPlaceholderText(QStringLiteral("Enter voucher code / customer name"));
    code_->setStyleSheet(QStringLiteral("font-size: 25px;"));
    col->addWidget(code_);
    auto* use = button(QStringLiteral("Use"), "primary");
    use->setStyleSheet(QStringLiteral("font-size: 21px;"));
    col->addWidget(use);
    auto* search = button(QStringLiteral("Search by customer"));
    search->setStyleSheet(QStringLiteral("font-size: 21px;"));
    col->addWidget(search);
    // The focus is set from a zero timer, which fires once control is back in the event loop and
    // this constructor has returned. The QPointer covers a field destroyed before then.
    QTimer::singleShot(0, code_, [e = QPointer<QLineEdit>(code_)]() {
        if (e) e->setFocus();
    });
    connect(close, &QPushButton::clicked, this, [this]() { s_.nav.close(id_); });
    connect(use, &QPushButton::clicked, this, [this]() { s_.nav.close(id_, Json(code_->text().toStdString())); });
    // A scanned 123456789012 is answered as 12345678901, while a shorter text such as 4711 goes
    // back whole.
    connect(code_, &QLineEdit::returnPressed, this, [this]() { s_.nav.close(id_, Json(scannedCode(code_->text().toStdString()))); });
    // The search outlives the click: its coroutine waits on two routes in turn, and the page may
    // be destroyed meanwhile. It therefore holds a QPointer, tested after each wait, and reaches
    // the navigator through its own pointer to the services, not through the page.
    QPointer<VoucherCodePage> self(this);
    CustomerServices* sv = &s_;
    connect(search, &QPushButton::clicked, this, [self, sv]() {
        if (!self) return;
        std::string text = self->code_->text().toStdString();
        spawn([self, sv, text]() -> QCoro::Task<void> {
            QString pick = customerroutes::kVoucherCustomer;
            // VoucherCustomerPage reads its search text from the "text" key, so the two names must
            // stay the same.
            Json args{{"text", text}};
            RouteResult who = co_await sv->nav.push(pick, args);
            if (!self || !who || !who->is_string()) co_return;
            QString list = routes::kVouchers;
            Json listArgs{{"customerId", *who}, {"isPicker", true}};
            RouteResult code = co_await sv->nav.push(list, listArgs);
            // The picked code only fills the field; the user still answers it with Use or Enter. A
            // list closed without a string leaves the typed text as it was.
            if (self && code && code->is_string()) self->code_->setText(QString::fromStdString(code->get<std::string>()));
        });
    });
}

VoucherCustomerPage::VoucherCustomerPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(s), id_(entry.id) {
    QFrame* card = backdropCard(this, 900);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 10, 14, 10);
    auto* head = label(QStringLiteral("Select the customer"), "rowTitle");
    head->setAlignment(Qt::AlignCenter);
    col->addWidget(head);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(260);
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    const auto found = s_.data.customers().getCustomersForVoucher(entry.args.value("text", std::string()), 200);
    int i = 0;
    for (const auto& c : found) {
        auto* b = button(QString::fromStdString(c.name) + QLatin1Char('\n') + QString::fromStdString(c.tel));
        b->setMinimumHeight(60);
        // An ignored width lets a long name be squeezed into its column instead of widening the
        // grid beyond the card.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The id is copied because the found list ends with this constructor, while the click
        // comes later.
        const std::string cid = c.customerId;
        connect(b, &QPushButton::clicked, this, [this, cid]() { s_.nav.close(id_, Json(cid)); });
        // Four buttons a row, filled from the left: the sixth customer has i = 5 and lands in row
        // 1, column 1.
        grid->addWidget(b, i / 4, i % 4);
        ++i;
    }
    if (found.empty()) grid->addWidget(label(QStringLiteral("No customer matches the text.")), 0, 0);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    auto* close = button(QStringLiteral("Close"), "red");
    markBackKey(close);
    connect(close, &QPushButton::clicked, this, [this]() { s_.nav.close(id_); });
    col->addWidget(close);
}

CouponDialogPage::CouponDialogPage(Navigator& nav, const RouteEntry& entry, QWidget* parent) : QWidget(parent), nav_(nav), id_(entry.id) {
    std::vector<coupon::CouponData> coupons;
    // Each coupon is read in its own try, so a bad one costs only itself. A missing "coupons" key
    // counts as an empty list.
    for (const auto& j : entry.args.value("coupons", Json::array())) {
        try {
            coupons.push_back(coupon::CouponData::fromJson(j));
        } catch (const std::exception&) {
            Log::warning(QStringLiteral("customers"), QStringLiteral("a coupon of the dialog did not read and is left out"));
        }
    }
    // The cards and finish() work with coupon pointers obtained from this object, so it has to
    // exist before the first redraw() and stay for the life of the page.
    choice_ = std::make_unique<CouponChoice>(std::move(coupons));
    QFrame* card = backdropCard(this, 720);  // room for the keyboard's ten keys a row
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    auto* head = label(QStringLiteral("Apply Coupon"), "title");
    head->setAlignment(Qt::AlignCenter);
    col->addWidget(head);
    auto* row = new QHBoxLayout;
    code_ = new QLineEdit;
    code_->setPlaceholderText(QStringLiteral("ENTER COUPON CODE"));
    code_->setAlignment(Qt::AlignCenter);
    row->addWidget(code_, 3);
    auto* apply = button(QStringLiteral("Apply"), "primary");
    row->addWidget(apply, 1);
    col->addLayout(row);
    // A kiosk shows no system keyboard: the code is typed on the dialog's own, which a tap on the field
    // brings back once closed.
    keys_ = new OnScreenKeyboard(card);
    keys_->setObjectName(QStringLiteral("couponKeyboard"));
    keys_->bind(code_);
    col->addWidget(keys_);
    // Closing only hides the keyboard, so the same object, still bound to the field, can be shown
    // again by eventFilter().
    connect(keys_, &OnScreenKeyboard::closeRequested, keys_, &QWidget::hide);
    code_->installEventFilter(this);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(44);  // with the keyboard up the coupons scroll in what is left of an 800x600 screen
    auto* inner = new QWidget;
    cards_ = new QVBoxLayout(inner);
    cards_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    auto* skip = button(QStringLiteral("Skip"));
    markBackKey(skip);
    col->addWidget(skip);
    // textChanged also fires for text set by code, not just for typing, which is why the tap
    // handler in redraw() has to block it.
    connect(code_, &QLineEdit::textChanged, this, [this](const QString& t) {
        choice_->setCode(t.toStdString());
        redraw();
    });
    // With nothing selected the pointer is null, and Apply then closes the dialog just as Skip
    // does.
    connect(apply, &QPushButton::clicked, this, [this]() { finish(choice_->selected()); });
    connect(skip, &QPushButton::clicked, this, [this]() { finish(nullptr); });
    redraw();
}

// Empties the layout down to its stretch and hint label, then builds the cards again from the
// choice's present list.
void CouponDialogPage::redraw() {
    while (QLayoutItem* it = cards_->takeAt(0)) {
        // takeAt() hands over the layout item but does not delete its widget, so both are released
        // here: the widget through the event loop, the item at once.
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    const auto& shown = choice_->shown();
    for (size_t i = 0; i < shown.size(); ++i) {
        const coupon::CouponData* c = shown[i];
        // The card names the coupon; its code is never drawn (a hidden one is a secret of its holders).
        auto* b = new QPushButton;
        b->setObjectName(QStringLiteral("customerRow"));
        b->setText(asShown(QString::fromStdString(c->name) + QStringLiteral("  ·  ") + QString::fromStdString(c->description)) +
                   QStringLiteral("\n    Redeem this Coupon"));
        b->setMinimumHeight(64);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The selected card is found by address, not by name or code, so two coupons with equal
        // texts are still told apart.
        const bool raised = choice_->selected() == c;
        b->setStyleSheet(
            QStringLiteral("text-align: left; font-size: 17px; %1").arg(raised ? QStringLiteral("border: 2px solid #ff8100;") : QString()));
        // The card remembers its position in the shown list, not the coupon. Typing can change
        // that list, so each setCode() is followed by a redraw() that numbers the cards anew.
        connect(b, &QPushButton::clicked, this, [this, i]() {
            const coupon::CouponData* chosen = choice_->tap(i);
            if (chosen && CouponChoice::exposed(*chosen)) {
                // Without the blocker, setText() would run setCode() and redraw() in the middle of
                // this click, replacing the cards before the chosen coupon is answered.
                const QSignalBlocker quiet(code_);
                code_->setText(QString::fromStdString(chosen->code));
            }
            finish(chosen);
        });
        cards_->addWidget(b);
    }
    if (shown.empty()) {
        auto* l = label(QStringLiteral(" Do you have a coupon code? "));
        l->setStyleSheet(QStringLiteral("font-size: 21px;"));
        l->setAlignment(Qt::AlignCenter);
        cards_->addWidget(l);
    }
    cards_->addStretch(1);
}

// The press is passed on, not swallowed, so the field still handles it and places its cursor. The
// keyboard is created before the filter is installed, so keys_ is set by the time a press arrives.
bool CouponDialogPage::eventFilter(QObject* o, QEvent* e) {
    if (o == code_ && e->type() == QEvent::MouseButtonPress) keys_->show();
    return QWidget::eventFilter(o, e);
}

// A coupon is answered as its JSON; null closes the route without a value, which is how the caller
// can tell a skipped dialog from a chosen coupon.
void CouponDialogPage::finish(const coupon::CouponData* chosen) {
    if (chosen) nav_.close(id_, chosen->toJson());
    else nav_.close(id_);
}

}  // namespace vorn::ui
