/*
 * Draws the vouchers held by the shared VoucherController as a grid of cards. The page keeps no
 * list of its own: reload asks the controller to fetch, the controller's changed signal calls
 * redraw, and redraw builds the cards anew from the controller's list. Choosing a customer,
 * selling a voucher and opening the page each lead to a reload, while a resize redraws only when
 * the column count differs. Work that waits on another page or the back office may outlast this
 * one, so it checks a QPointer before touching the page.
 */
#include "customers/ui/VouchersPage.h"
#include "order/OrderRoutes.h"

#include <QClipboard>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>

#include "base/Dialogs.h"
#include "core/Money.h"
#include "customers/CustomerRoutes.h"
#include "customers/ui/CustomerUi.h"
#include "data/DatabaseController.h"
#include "shared/VoucherController.h"

namespace vorn::ui {

using namespace customers;

VouchersPage::VouchersPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent) : QWidget(parent), s_(s), id_(entry.id) {
    if (entry.args.value("customerId", Json()).is_string()) customerId_ = entry.args["customerId"].get<std::string>();
    // Only a JSON true makes the page a picker; a text or a number leaves it off.
    picker_ = entry.args.value("isPicker", Json(false)) == true;
    pageStyle(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    Navigator& nav = s_.nav;
    const int id = id_;
    QHBoxLayout* bar = titleBar(col, QStringLiteral("Vouchers"), [&nav, id]() { nav.close(id); });
    auto* add = button(QStringLiteral("Add"), "primary");
    bar->addWidget(add);
    who_ = button(QString(), "link");
    // The button's text is a customer's name, so its width is ignored to keep a long one from
    // widening the page.
    who_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    col->addWidget(who_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    grid_ = new QGridLayout(inner);
    grid_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    if (customerId_) selected_ = s_.data.customers().getCustomerById(customerId_);
    // With the page as context object, the connection ends when the page is destroyed.
    connect(&s_.vouchers, &VoucherController::changed, this, [this]() { redraw(); });
    QPointer<VouchersPage> self(this);
    CustomerServices* sv = &s_;
    connect(who_, &QPushButton::clicked, this, [self, sv]() {
        spawn([self, sv]() -> QCoro::Task<void> {
            QString route = routes::kCustomerSelect;
            Json args = Json::object();
            RouteResult r = co_await sv->nav.push(route, args);
            // The page may have been closed while the selection was open; the pointer is then null
            // and nothing of the page may be touched.
            if (!self) co_return;
            // Cleared before the answer is read, so a selection left without a result, or with an
            // unreadable one, ends with no customer: the button asks for one again and the reload
            // gets an empty id.
            self->selected_.reset();
            if (r && r->is_object()) {
                try {
                    self->selected_ = CustomerObject::fromJson(*r);
                } catch (const std::exception&) {}
            }
            self->redraw();
            self->reload(self->selected_ ? self->selected_->customerId : std::string());
        });
    });
    connect(add, &QPushButton::clicked, this, [self, sv]() {
        if (!self) return;
        // Buyer and id are copied at the click, so the sale does not depend on the page staying
        // open; only the reload afterwards does.
        std::optional<CustomerObject> buyer = self->selected_;
        std::string again = self->customerId_.value_or("");
        spawn([self, sv, buyer, again]() -> QCoro::Task<void> {
            co_await sv->vouchers.addVoucher(buyer);
            if (self) self->reload(again);
        });
    });
    // Shows what the controller already holds at once, before the fetch started below answers.
    redraw();
    reload(customerId_.value_or(""));
}

// Captures the services and a copy of the id, not the page, so the fetch may finish after the page
// is gone. Only a failure is handled here; new cards come through the changed signal.
void VouchersPage::reload(const std::string& customerId) {
    CustomerServices* sv = &s_;
    std::string id = customerId;
    spawn([sv, id]() -> QCoro::Task<void> {
        Result<ListVouchers> r = co_await sv->vouchers.getVouchers(id);
        if (!r) {
            std::string text = "The vouchers could not be fetched from the back office: " + r.error().message + ". Try again later.";
            sv->dialogs.errorAlert(text);
        }
    });
}

// Cards are rebuilt only when a column is won or lost: from 1200 to 1600 px the count stays 2, at
// 1650 px it becomes 3.
void VouchersPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (columnsFor(width()) != columns_) redraw();
}

void VouchersPage::redraw() {
    who_->setText(selected_ ? QString::fromStdString(selected_->name) : QStringLiteral("Select Customer"));
    while (QLayoutItem* it = grid_->takeAt(0)) {
        // takeAt hands over the layout item but not its widget, so both are freed here. The widget
        // goes through deleteLater because a redraw could run while a signal of that card is still
        // being handled.
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    columns_ = columnsFor(width());
    const auto& list = s_.vouchers.vouchers();
    int i = 0;
    for (const Voucher& v : list) {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("customerRow"));
        auto* c = new QVBoxLayout(card);
        auto* top = new QHBoxLayout;
        top->addStretch(1);
        auto* copy = button(QStringLiteral("Copy"));
        auto* print = button(QStringLiteral("Print"));
        top->addWidget(copy);
        top->addWidget(print);
        c->addLayout(top);
        // A creation time that does not parse as ISO text gives an invalid date, which prints as
        // blank.
        const QDateTime at = QDateTime::fromString(QString::fromStdString(v.createdAt), Qt::ISODateWithMs);
        QString owner;
        // The owner's name comes from the local customer records; an id not found there leaves it
        // blank.
        if (auto cu = s_.data.customers().getCustomerById(v.cusId)) owner = QString::fromStdString(cu->name);
        c->addWidget(label(QStringLiteral("Code ") + QString::fromStdString(v.voucherCode), "rowTitle"));
        c->addWidget(label(QStringLiteral("Value ") + QString::fromStdString(moneyText(v.value))));
        c->addWidget(label(QStringLiteral("Claim status ") + (v.claimed == 1 ? QStringLiteral("Used") : QStringLiteral("unused"))));
        c->addWidget(label(QStringLiteral("Created at ") + QLocale().toString(at.toLocalTime(), QLocale::LongFormat)));
        c->addWidget(label(QStringLiteral("Customer ") + owner));
        // The handlers keep their own copies, as the controller's list may change before a click.
        const std::string code = v.voucherCode;
        connect(copy, &QPushButton::clicked, this, [code]() { QGuiApplication::clipboard()->setText(QString::fromStdString(code)); });
        CustomerServices* sv = &s_;
        connect(print, &QPushButton::clicked, this, [sv, v]() { sv->printing.printVoucher(v); });
        if (picker_) {
            auto* use = button(QStringLiteral("Use this voucher"), "primary");
            c->addWidget(use);
            // Closing with a value hands the code to whoever opened the picker.
            connect(use, &QPushButton::clicked, this, [this, code]() { s_.nav.close(id_, Json(code)); });
        }
        // Cards fill row by row: with 3 columns, card 5 (counted from 0) lands in row 1, column 2.
        grid_->addWidget(card, i / columns_, i % columns_);
        ++i;
    }
    if (list.empty()) grid_->addWidget(label(QStringLiteral("No vouchers.")), 0, 0);
    grid_->setRowStretch(i / columns_ + 1, 1);
}

}  // namespace vorn::ui
