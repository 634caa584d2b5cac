/*
 * Shows a customer in seven line edits and passes their text to and from a CustomerEditorState,
 * which holds the values and decides what the main button does. toState() copies the edits into
 * the state before it acts on them, and fromState() shows the values after the state has changed
 * them. One list widget serves both customer suggestions and found places, and a flag tells which
 * of the two a tapped row belongs to. Place searches run as coroutines that test whether the page
 * still exists when they resume.
 */
#include "customers/ui/CustomerEditorPage.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>

#include "base/Dialogs.h"
#include "data/DatabaseController.h"
#include "core/Log.h"
#include "customers/CustomerRoutes.h"
#include "customers/PlaceSearch.h"
#include "customers/ui/CustomerUi.h"

namespace vorn::ui {

using namespace customers;
using Field = CustomerEditorState::Field;

// Builds the widgets, wires them, and only then loads: load() prepares the state, fromState()
// fills the edits, arrange() puts them into the grid and redraw() shows what depends on a loaded
// customer. masterId may be unset, and calling it then would throw, so a fixed text is passed in
// its place.
CustomerEditorPage::CustomerEditorPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent),
      s_(s),
      id_(entry.id),
      state_(s.data, s.pref, s.clock, CustomerEditorState::Args::fromJson(entry.args),
             s.masterId ? s.masterId() : std::string("NOT_A_CHILD")) {
    pageStyle(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    Navigator& nav = s_.nav;
    const int id = id_;
    QHBoxLayout* bar = titleBar(outer, QStringLiteral("Customer"), [&nav, id]() { nav.close(id); });
    vouchers_ = button(QStringLiteral("Vouchers"));
    transactions_ = button(QStringLiteral("Transactions"));
    bar->addWidget(vouchers_);
    bar->addWidget(transactions_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    header_ = label(QString(), "rowTitle");
    head->addWidget(header_, 1);
    reset_ = button(QStringLiteral("Reset"));
    head->addWidget(reset_);
    col->addLayout(head);
    // This order fixes the index by which the other methods reach an edit, such as 2 for the
    // address and 6 for the code. The value arrays in fromState() and toState() must follow it, or
    // text would land in the wrong field.
    const char* hints[] = {"Phone", "Name", "Address", "Notes", "Zip", "Email", "Customer Code"};
    for (const char* h : hints) {
        auto* e = new QLineEdit;
        e->setPlaceholderText(QString::fromLatin1(h));
        e->setMinimumWidth(0);
        edits_.push_back(e);
    }
    edits_[0]->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    edits_[4]->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    grid_ = new QGridLayout;
    col->addLayout(grid_);
    findPlace_ = button(QStringLiteral("Find address"));
    col->addWidget(findPlace_, 0, Qt::AlignLeft);
    list_ = new QListWidget;
    list_->setMaximumHeight(200);
    list_->setStyleSheet(QStringLiteral("QListWidget { font-size: 17px; } QListWidget::item { min-height: 44px; }"));
    list_->hide();
    col->addWidget(list_);
    note_ = label(QString(), "note");
    note_->hide();
    col->addWidget(note_);
    main_ = button(QString::fromStdString(state_.mainButtonText()), "primary");
    main_->setMinimumHeight(52);
    col->addWidget(main_);
    free_ = label(QString(), "green");
    col->addWidget(free_);
    col->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);

    // textEdited is sent for typing but not for setText(), so filling the form from the state does
    // not ask for suggestions.
    connect(edits_[0], &QLineEdit::textEdited, this, [this](const QString& t) { suggest(Field::Phone, t); });
    connect(edits_[1], &QLineEdit::textEdited, this, [this](const QString& t) { suggest(Field::Name, t); });
    connect(findPlace_, &QPushButton::clicked, this, [this]() { findPlace(); });
    connect(main_, &QPushButton::clicked, this, [this]() { proceed(); });
    connect(reset_, &QPushButton::clicked, this, [this]() {
        // The state may hold older values than the screen, so the edits are copied first and
        // reset() works from the present text.
        toState();
        state_.reset();
        fromState();
        redraw();
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row is an index into places_ or suggested_, whichever filled the list last. row()
        // gives -1 for an item that is not in the list, which the range checks below catch.
        const int row = list_->row(item);
        list_->hide();
        if (listIsPlaces_) {
            if (row < 0 || row >= static_cast<int>(places_.size())) return;
            QPointer<CustomerEditorPage> self(this);
            PlaceSearch* places = &s_.places;
            // The id is copied because a new search can replace places_ while the details are
            // being fetched.
            std::string placeId = places_[static_cast<size_t>(row)].placeId;
            spawn([self, places, placeId]() -> QCoro::Task<void> {
                Result<PlaceDetails> d = co_await places->details(placeId);
                if (!self) co_return;
                if (!d) {
                    self->note_->setText(QStringLiteral("The address details could not be fetched; type the address instead."));
                    self->note_->show();
                    co_return;
                }
                // Text typed during the wait is taken into the state before the place is applied;
                // otherwise fromState() would put the older values back over it.
                self->toState();
                self->state_.applyPlace(*d);
                self->fromState();
                self->edits_[2]->setCursorPosition(self->edits_[2]->text().size());
            });
            return;
        }
        if (row < 0 || row >= static_cast<int>(suggested_.size())) return;
        state_.selectCustomer(suggested_[static_cast<size_t>(row)]);
        fromState();
        redraw();
    });
    connect(vouchers_, &QPushButton::clicked, this, [this]() {
        // redraw() hides this button while no customer is loaded; the test also keeps the empty
        // optional from being read.
        if (state_.loaded()) s_.nav.open(routes::kVouchers, Json{{"customerId", state_.loaded()->customerId}, {"isPicker", false}});
    });
    connect(transactions_, &QPushButton::clicked, this, [this]() {
        if (state_.loaded()) s_.nav.open(routes::kCustomerTransactions, Json{{"customerId", state_.loaded()->customerId}});
    });
    state_.load();
    fromState();
    arrange();
    redraw();
}

// filling_ is raised while the edits change, so that suggest() would ignore a call made meanwhile.
// The loop runs over edits_ and indexes the array unchecked, so there must be a value for each
// edit.
void CustomerEditorPage::fromState() {
    filling_ = true;
    const auto& f = state_.fields();
    const std::string* values[] = {&f.tel, &f.name, &f.address, &f.notes, &f.zip, &f.email, &f.code};
    for (size_t i = 0; i < edits_.size(); ++i) edits_[i]->setText(QString::fromStdString(*values[i]));
    filling_ = false;
}

// Overwrites the seven fields with the text exactly as typed, without trimming. The code is copied
// even while its edit is hidden.
void CustomerEditorPage::toState() {
    auto& f = state_.fields();
    std::string* values[] = {&f.tel, &f.name, &f.address, &f.notes, &f.zip, &f.email, &f.code};
    for (size_t i = 0; i < edits_.size(); ++i) *values[i] = edits_[i]->text().toStdString();
}

void CustomerEditorPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    arrange();
}

// A width of 1000 or more gives three columns, 600 to 999 two, and less than that one. A resize
// that keeps the count returns early and leaves the grid alone; columns_ starts at 0, so the first
// call does lay the edits out.
void CustomerEditorPage::arrange() {
    const int w = width();
    const int columns = w >= 1000 ? 3 : (w >= 600 ? 2 : 1);
    if (columns == columns_) return;
    columns_ = columns;
    // removeWidget() only takes an edit out of the layout; the edit keeps its parent, its text and
    // its connections, and is then added at its new place.
    for (auto* e : edits_) grid_->removeWidget(e);
    // Phone, name, address, notes, zip, e-mail in reading order; the code last on a row of its own.
    for (int i = 0; i < 6; ++i) grid_->addWidget(edits_[static_cast<size_t>(i)], i / columns, i % columns);
    // The row is 6 divided by the columns, rounded up, which is the first one free: (6 + 2) / 3 =
    // 2 for three columns, 7 / 2 = 3 for two, and 6 for one. The code spans the whole width.
    grid_->addWidget(edits_[6], (6 + columns - 1) / columns, 0, 1, columns);
}

void CustomerEditorPage::redraw() {
    const auto& c = state_.loaded();
    vouchers_->setVisible(c.has_value());
    transactions_->setVisible(c.has_value());
    header_->setVisible(c.has_value());
    reset_->setVisible(c.has_value());
    free_->setVisible(c.has_value());
    // The code is also shown when the page was opened with a customer id, even if no customer was
    // loaded for it.
    edits_[6]->setVisible(c.has_value() || state_.args().customerId.has_value());
    if (c) {
        // The four texts go into a single arg() call, which replaces the marks in one pass. In a
        // chain of calls, a name containing "%2" would have that part replaced by the next value.
        header_->setText(QStringLiteral("%1 #%2 · %3 · %4")
                             .arg(QString::fromStdString(c->name), QString::fromStdString(c->customerId),
                                  c->tel.empty() ? QStringLiteral("--no tel--") : QString::fromStdString(c->tel),
                                  c->email.empty() ? QStringLiteral("--no email--") : QString::fromStdString(c->email)));
        free_->setText(QStringLiteral("Total consumer Free Products: %1").arg(state_.freeProducts()));
    }
}

void CustomerEditorPage::suggest(Field field, const QString& text) {
    if (filling_) return;
    suggested_ = state_.suggestions(field, text.toStdString());
    // The flag changes together with the rows, so that a tap is looked up in suggested_ and not in
    // an earlier place search.
    listIsPlaces_ = false;
    list_->clear();
    for (const auto& c : suggested_) list_->addItem(QString::fromStdString(c.name) + QLatin1Char('\n') + QString::fromStdString(c.tel));
    list_->setVisible(!suggested_.empty());
}

void CustomerEditorPage::findPlace() {
    QPointer<CustomerEditorPage> self(this);
    PlaceSearch* places = &s_.places;
    // Trimming makes a field of spaces count as empty, so no search is sent for it.
    std::string text = edits_[2]->text().trimmed().toStdString();
    if (text.empty()) {
        note_->setText(QStringLiteral("Type part of the address first, then tap Find address."));
        note_->show();
        return;
    }
    spawn([self, places, text]() -> QCoro::Task<void> {
        std::string country = "nz";
        Result<std::vector<PlaceSuggestion>> found = co_await places->autocomplete(text, country);
        if (!self) co_return;
        if (!found) {
            // The form works without it: the address is typed and the customer saved all the same.
            self->note_->setText(
                QStringLiteral("The place search is not available (%1). Type the address; the customer can still be saved.")
                    .arg(QString::fromStdString(found.error().message)));
            self->note_->show();
            co_return;
        }
        self->note_->hide();
        // The places, the flag and the rows are replaced with no wait in between, so a tapped row
        // matches its entry even if customer suggestions filled the list during the search.
        self->places_ = *found;
        self->listIsPlaces_ = true;
        self->list_->clear();
        for (const auto& p : self->places_) self->list_->addItem(QString::fromStdString(p.description));
        self->list_->setVisible(!self->places_.empty());
    });
}

// An outcome without close keeps the form open with the text as typed, and its alert appears both
// in the note, which stays on the page, and in a dialog. Otherwise the page closes with the result
// the state has prepared.
void CustomerEditorPage::proceed() {
    toState();
    CustomerEditorState::Outcome out = state_.finalButtonClick();
    if (!out.close) {
        note_->setText(QString::fromStdString(out.alert));
        note_->show();
        std::string text = out.alert;
        s_.dialogs.errorAlert(text);
        return;
    }
    s_.nav.close(id_, out.result);
}

}  // namespace vorn::ui
