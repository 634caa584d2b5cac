/*
 * Draws the customers held by a CustomerListState, one row each, below a search field. Each change
 * follows the same path: load() refreshes the state, then redraw() builds the rows again from
 * shown(). Opening the form and confirming a delete are coroutines that wait for an answer, so
 * they test a QPointer to the page before touching it again.
 */
#include "customers/ui/CustomerListPage.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

#include "base/Dialogs.h"
#include "base/ui/WrapButton.h"
#include "data/DatabaseController.h"
#include "customers/CustomerRoutes.h"
#include "customers/ui/CustomerUi.h"

namespace vorn::ui {

using namespace customers;

CustomerListPage::CustomerListPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(s), id_(entry.id), state_(s.data, s.pref) {
    pageStyle(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    Navigator& nav = s_.nav;
    const int id = id_;
    QHBoxLayout* bar = titleBar(col, QStringLiteral("Customer"), [&nav, id]() { nav.close(id); });
    auto* add = button(QStringLiteral("+"), "primary");
    add->setMinimumSize(56, 48);
    add->setAccessibleName(QStringLiteral("Add customer"));
    bar->addWidget(add);
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Search .."));
    col->addWidget(search_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    rows_ = new QVBoxLayout(inner);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    // This stretch stays the last item of the layout: redraw() puts the rows in front of it and
    // never removes it, so a short list keeps to the top.
    rows_->addStretch(1);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    more_ = label(QString(), "note");
    more_->hide();
    col->addWidget(more_);
    // The list is loaded again at each change of the text, clearing it included.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        state_.load(t.toStdString());
        redraw();
    });
    connect(add, &QPushButton::clicked, this, [this]() { open({}); });
    state_.load();
    redraw();
}

// An empty id sends an empty argument object, which is how "+" opens the form without a customer;
// otherwise the id goes along under "customerId".
void CustomerListPage::open(const std::string& customerId) {
    QPointer<CustomerListPage> self(this);
    Navigator* nav = &s_.nav;
    Json args = customerId.empty() ? Json::object() : Json{{"customerId", customerId}};
    spawn([self, nav, args]() -> QCoro::Task<void> {
        QString route = routes::kAddCustomer;
        // The answer is not used: the form may have changed a customer whichever way it closed, so
        // the list is loaded again in any case.
        RouteResult r = co_await nav->push(route, args);
        (void)r;
        if (!self) co_return;
        // Back from the form: all customers again; the search keeps its text until it changes.
        self->state_.load();
        self->redraw();
    });
}

void CustomerListPage::redraw() {
    // Stops at one item to spare the stretch. The widgets are deleted separately, as takeAt()
    // gives back only the layout item.
    while (rows_->count() > 1) {
        QLayoutItem* it = rows_->takeAt(0);
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    int at = 0;
    for (const CustomerObject& c : state_.shown()) {
        auto* row = new QFrame;
        row->setObjectName(QStringLiteral("customerRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 4, 6, 4);
        const QString full = QString::fromStdString(c.name.empty() ? std::string("(no name)") : c.name);
        auto* name = new WrapButton(full);
        name->setObjectName(QStringLiteral("link"));
        name->setFocusPolicy(Qt::NoFocus);
        name->setToolTip(full);
        name->setTextAlignment(Qt::AlignLeft);
        name->setStyleSheet(QStringLiteral("text-align: left; font-size: 18px; font-weight: 700;"));
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        h->addWidget(name, 3);
        h->addWidget(label(QString::fromStdString(c.tel), nullptr, false), 1);
        auto* del = button(QStringLiteral("Delete"), "red");
        h->addWidget(del);
        // The handlers keep a copy of the id, not the customer or its row number. A reload can
        // change the list while the question is open, and the delete still goes to the customer it
        // was asked about.
        const std::string cid = c.customerId;
        connect(name, &QPushButton::clicked, this, [this, cid]() { open(cid); });
        QPointer<CustomerListPage> self(this);
        Dialogs* dialogs = &s_.dialogs;
        connect(del, &QPushButton::clicked, this, [self, dialogs, cid]() {
            spawn([self, dialogs, cid]() -> QCoro::Task<void> {
                std::string title = "Alert", text = "Are you sure you want to delete this customer ?";
                std::vector<DialogButton> buttons{DialogButton("Cancel", Json(false), "cancel"), DialogButton("Ok", Json(true), "ok")};
                RouteResult r = co_await dialogs->message(title, text, buttons);
                // A refused question ends here with nothing deleted. The page is tested first
                // because its state is gone when the page is.
                if (!self || !answeredTrue(r)) co_return;
                if (Status st = self->state_.deleteCustomer(cid); !st) {
                    std::string why = "The customer was not deleted: " + st.error().message + ".";
                    dialogs->errorAlert(why);
                }
                // The reload follows a failed delete as well, so the rows are drawn from a fresh
                // load either way.
                self->state_.load();
                self->redraw();
            });
        });
        // Rows go in at 0, 1, 2 and so on, which keeps the order of shown() and leaves the stretch
        // behind them.
        rows_->insertWidget(at++, row);
    }
    // The message takes a row's place in front of the stretch, so the next redraw() clears it like
    // any other row.
    if (state_.shown().empty()) rows_->insertWidget(0, label(QStringLiteral("No customers found."), nullptr));
    more_->setVisible(state_.more());
    more_->setText(
        QStringLiteral("Showing the first %1 customers: type a name, number or e-mail to narrow the list.").arg(CustomerListState::kPage));
}

}  // namespace vorn::ui
