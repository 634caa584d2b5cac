/*
 * Shows the stored printers as rows and lets each one be opened, copied to terminals or deleted.
 * The constructor builds the frame, fills it through reload() and may then ask for the terminal
 * list in the background. Opening and deleting run as coroutines that wait for another page or a
 * confirmation and then call reload(), so the rows are built afresh from the state. The page can
 * be gone by the time a wait ends, so the coroutines hold it by QPointer and test it before
 * touching it.
 */
#include "devices/ui/PrinterListingPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

#include "base/ui/ButtonText.h"
#include "base/Dialogs.h"
#include "base/ui/AppStyle.h"
#include "base/ui/TouchRows.h"
#include "data/DatabaseController.h"
#include "devices/DevicesRoutes.h"
#include "devices/ui/PrinterWidgets.h"

namespace vorn::ui {

namespace {

// Takes the item at index 0 until takeAt() returns null, so an empty layout is fine too. A stretch
// has no widget, so only its item is freed. Widgets go by deleteLater(), which keeps them alive
// until control is back in the event loop: a rebuild reached from a row's own button does not
// destroy that button during its signal.
void clear(QLayout* l) {
    while (QLayoutItem* it = l->takeAt(0)) {
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
}

}  // namespace

PrinterListingPage::PrinterListingPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent, bool fetchTerminals)
    : QWidget(parent), s_(services), routeId_(entry.id) {
    setObjectName(QStringLiteral("printerListing"));
    QVBoxLayout* col = pageLayout(this);
    QHBoxLayout* bar = nullptr;
    // The bar's layout comes back through the last argument; the filter box is added to it further
    // down.
    col->addWidget(printerTitleBar(
        QStringLiteral("Printer"), [this]() { s_.nav.close(routeId_); }, bar));
    DatabaseController* data = s_.data ? s_.data() : nullptr;
    // On this path state_, rows_, filter_ and message_ stay null, so a method that uses them must
    // test state_ first.
    if (!data) {
        auto* l = new QLabel(QStringLiteral("Printers cannot be listed yet: the program is still starting. Go back and try again."));
        l->setWordWrap(true);
        col->addWidget(l, 1);
        return;
    }
    state_ = std::make_unique<PrinterListingState>(*data);
    filter_ = new QComboBox;
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->addItems(PrinterListingState::filters());
    filter_->setMinimumSize(200, 44);
    makeRowsTouchSized(filter_);
    // activated fires for a choice made by the user, not for an index set in code. The index is
    // looked up in the same filters() list that filled the box, so the two must keep one order.
    connect(filter_, &QComboBox::activated, this, [this](int i) {
        if (i < 0) return;
        state_->setFilter(PrinterListingState::filters().value(i));
        reload();
    });
    bar->addWidget(filter_);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setContentsMargins(12, 4, 12, 4);
    message_->hide();
    col->addWidget(message_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    rows_ = new QVBoxLayout(body);
    rows_->setContentsMargins(12, 8, 12, 8);
    auto* outer = new QVBoxLayout;
    outer->addWidget(scroll, 1);
    scroll->setWidget(body);
    col->addLayout(outer, 1);
    auto* add = new QPushButton(QStringLiteral("+"));
    add->setObjectName(QStringLiteral("add"));
    add->setToolTip(QStringLiteral("Add printer"));
    add->setFixedSize(64, 64);
    add->setStyleSheet(QStringLiteral("background: #febf01; font-size: 30px; font-weight: 700; border-radius: 32px;"));
    // The type is asked for at the click, not when the button is built, so it follows the state as
    // it is then. With no id given, the setting page receives a null printerId.
    connect(add, &QPushButton::clicked, this, [this]() { openPrinter(std::nullopt, state_->typeForNew()); });
    auto* addRow = new QHBoxLayout;
    addRow->addStretch(1);
    addRow->addWidget(add);
    addRow->addStretch(1);
    addRow->setContentsMargins(0, 4, 0, 12);
    col->addLayout(addRow);
    // The rows do not need the terminal list, so they are filled before the request starts and do
    // not wait for it.
    reload();
    if (!fetchTerminals) return;
    QPointer<PrinterListingPage> self(this);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine frame, while captures would stay in the temporary lambda object, which is
    // destroyed at the end of this statement, before a later reply.
    [](const Pref* pref, QPointer<PrinterListingPage> page) -> QCoro::Task<void> {
        std::optional<Json> reply = co_await PrinterListingState::fetchTerminals(*pref);
        if (page && page->state_) page->state_->takeTerminals(std::move(reply));
    }(&s_.pref, self);
}

PrinterListingPage::~PrinterListingPage() = default;

// Loads first, then drops the old rows and builds new ones, so it can be called any number of
// times. Widgets inside rows_ must not be kept by pointer across a call.
void PrinterListingPage::reload() {
    if (!state_) return;
    state_->loadData();
    clear(rows_);
    if (state_->printers().empty()) {
        auto* l = new QLabel(QStringLiteral("No printers yet: tap + to add one."));
        l->setObjectName(QStringLiteral("empty"));
        rows_->addWidget(l);
    }
    for (const PrinterObject& p : state_->printers()) {
        auto* row = new QFrame;
        row->setObjectName(QStringLiteral("printerRow"));
        row->setStyleSheet(QStringLiteral("#printerRow { background: #ffffff; border: 1px solid #e0e0e0; border-radius: 6px; }"));
        auto* h = new QHBoxLayout(row);
        auto* open = new QPushButton(asShown(QString::fromStdString(p.printerName)));
        open->setObjectName(QStringLiteral("openPrinter"));
        open->setFlat(true);
        open->setMinimumHeight(48);
        open->setStyleSheet(QStringLiteral("text-align: left; font-size: 16px;"));
        open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        open->setMinimumWidth(0);
        open->setToolTip(QString::fromStdString(p.printerName));
        // Each handler keeps its own copy of the printer, because p refers into the state's list,
        // which the next loadData() may replace while the button still exists.
        const PrinterObject printer = p;
        connect(open, &QPushButton::clicked, this,
                [this, printer]() { openPrinter(printer.printerId, QString::fromStdString(printer.printerType)); });
        auto* copy = new QToolButton;
        copy->setObjectName(QStringLiteral("copy"));
        copy->setText(QStringLiteral("Copy"));
        copy->setToolTip(QStringLiteral("Copy to terminals"));
        auto* del = new QToolButton;
        del->setObjectName(QStringLiteral("delete"));
        del->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
        del->setIconSize(QSize(28, 28));
        del->setToolTip(QStringLiteral("Delete"));
        del->setStyleSheet(QStringLiteral("color: #d32f2f;"));
        for (QToolButton* b : {copy, del}) b->setMinimumSize(48, 48);
        connect(copy, &QToolButton::clicked, this, [this, printer]() { openCopyDialog(printer); });
        connect(del, &QToolButton::clicked, this, [this, printer]() { confirmDelete(printer); });
        h->addWidget(open, 1);
        h->addWidget(copy);
        h->addWidget(del);
        rows_->addWidget(row);
    }
    // Keeps the rows together at the top. It is an item of rows_ like the others, so the next
    // clear() removes it and stretches do not pile up.
    rows_->addStretch(1);
}

// Both keys are put in the arguments even when there is no value; the setting page takes null as
// "not given".
void PrinterListingPage::openPrinter(std::optional<int64_t> printerId, std::optional<QString> type) {
    Json args = Json::object();
    args["printerId"] = printerId ? Json(*printerId) : Json(nullptr);
    args["type"] = type ? Json(type->toStdString()) : Json(nullptr);
    QPointer<PrinterListingPage> self(this);
    [](Navigator* nav, Json args, QPointer<PrinterListingPage> page) -> QCoro::Task<void> {
        const QString route = routes::kPrinterSetting;
        RouteResult r = co_await nav->push(route, std::move(args));
        (void)r;
        // Reloads whatever the result was, so a printer saved before the page closed shows up
        // here.
        if (page) page->reload();
    }(&s_.nav, std::move(args), self);
}

// Does nothing without a dialog service, since the user could not be asked, or for a printer that
// has no id.
void PrinterListingPage::confirmDelete(const PrinterObject& printer) {
    if (!s_.dialogs || !printer.printerId) return;
    QPointer<PrinterListingPage> self(this);
    [](Dialogs* d, int64_t id, QPointer<PrinterListingPage> page) -> QCoro::Task<void> {
        const std::string text = "Are you sure? You want to delete printer?";
        RouteResult r = co_await d->confirmAlert(text);
        if (!page || !page->state_ || !answeredTrue(r)) co_return;
        Status s = page->state_->deletePrinter(id);
        // The rows are rebuilt after a failed delete as well, so they show what the state holds;
        // the error text is set afterwards.
        page->reload();
        if (!s) {
            page->message_->setText(
                QStringLiteral("The printer was not deleted (%1): try again.").arg(QString::fromStdString(s.error().message)));
            page->message_->show();
        }
    }(s_.dialogs, *printer.printerId, self);
}

void PrinterListingPage::openCopyDialog(const PrinterObject& printer) {
    if (!state_ || overlay_) return;
    // Shared by the handlers of all boxes and of the Copy button, so it lives until the last of
    // them is gone, beyond the end of this method.
    auto chosen = std::make_shared<std::vector<Json>>();
    overlay_ = new OverlayCard(this, QStringLiteral("Copy to Terminals"), true, 480);
    overlay_->setObjectName(QStringLiteral("copyDialog"));
    const auto terminals = state_->terminals();
    if (terminals.empty()) {
        auto* l = new QLabel(QStringLiteral("No terminal list from the back office: check the connection, or copy with none chosen."));
        l->setWordWrap(true);
        overlay_->body()->addWidget(l);
    }
    for (const auto& t : terminals) {
        auto* box = new QCheckBox(t.name);
        box->setObjectName(QStringLiteral("terminal"));
        box->setMinimumHeight(44);
        const Json id = t.id;
        connect(box, &QCheckBox::toggled, box, [chosen, id](bool on) {
            // Removing the id before adding it keeps it in the list at most once. Ticking 3, then
            // 5, then unticking and ticking 3 again gives 5, 3.
            std::erase(*chosen, id);
            if (on) chosen->push_back(id);
        });
        overlay_->body()->addWidget(box);
    }
    overlay_->body()->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* copy = new QPushButton(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("copy"));
    for (QPushButton* b : {cancel, copy}) {
        b->setMinimumSize(96, 44);
        buttons->addWidget(b);
    }
    // Puts the buttons below the body, in the card's own layout. The cast is unchecked, so that
    // layout has to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(overlay_->card()->layout())->addLayout(buttons);
    OverlayCard* card = overlay_;
    connect(cancel, &QPushButton::clicked, card, [card]() { card->close(); });
    const int64_t printerId = printer.printerId.value_or(0);
    connect(copy, &QPushButton::clicked, card, [this, card, chosen, printerId]() {
        // The ids are copied out before the card closes and then moved into the coroutine, so the
        // request does not depend on the dialog.
        std::vector<Json> ids = *chosen;
        card->close();
        QPointer<PrinterListingPage> self(this);
        [](const Pref* pref, Dialogs* dialogs, int64_t printerId, std::vector<Json> ids,
           QPointer<PrinterListingPage> page) -> QCoro::Task<void> {
            PrinterListingState::Copied c = co_await PrinterListingState::copy(*pref, printerId, std::move(ids));
            if (!page) co_return;
            page->message_->setText(c.message);
            page->message_->show();
            if (dialogs) {
                const std::string text = c.message.toStdString();
                const std::string title = "Alert";
                co_await dialogs->showAlert(text, title);
            }
        }(&s_.pref, s_.dialogs, printerId, std::move(ids), self);
    });
    // Clearing the pointer is what lets the dialog be opened again, as openCopyDialog() returns
    // while overlay_ is set.
    connect(overlay_, &OverlayCard::closed, this, [this]() { overlay_ = nullptr; });
}

}  // namespace vorn::ui
