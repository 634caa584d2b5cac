/*
 * Builds an option page from a table of rows and keeps its controls in step with the store.
 * build() picks the widgets for a row by its kind, and controls that show a stored value leave a
 * function in refresh_ that reads it again. User actions go to the OptionPageState, except for the
 * display id, which is written straight to the preferences. The state's changed signal runs
 * redraw(), which calls the refresh functions and filters the list anew. Work that has to wait,
 * such as a confirmed switch or a terminal choice, runs as a coroutine started by spawn().
 */
#include "settings/ui/OptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "base/SettingsCatalogue.h"
#include "base/ui/DrawnIcons.h"
#include "base/ui/PageDialogs.h"
#include "base/ui/SearchWrapper.h"
#include "base/ui/SettingsList.h"
#include "base/ui/TouchRows.h"
#include "settings/ui/SettingsFrame.h"

namespace vorn::ui {

namespace {

// Draws the switch without an image: the light part of the gradient is the knob, on the left when
// off and on the right when on. The paired stops (0.45 and 0.46, 0.54 and 0.55) nearly touch,
// which gives a hard edge instead of a blend.
const char* kSwitchStyle =
    "QCheckBox::indicator { width: 44px; height: 26px; border-radius: 13px; }"
    "QCheckBox::indicator:unchecked { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #fafafa, stop:0.45 #fafafa, "
    "stop:0.46 #9e9e9e, stop:1 #9e9e9e); border: 2px solid #9e9e9e; }"
    "QCheckBox::indicator:checked { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #febf01, stop:0.54 #febf01, "
    "stop:0.55 #fafafa, stop:1 #fafafa); border: 2px solid #febf01; }";

// The switches made here share one object name, so a lookup by name has to start from a single row
// or card, as control() does.
QCheckBox* makeSwitch() {
    auto* b = new QCheckBox;
    b->setObjectName(QStringLiteral("settingSwitch"));
    b->setMinimumSize(56, 44);
    b->setStyleSheet(QString::fromLatin1(kSwitchStyle));
    return b;
}

QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setMinimumHeight(44);
    return l;
}

QPushButton* stepKey(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(56, 56);
    b->setStyleSheet(QStringLiteral("padding: 0; font-size: 26px; font-weight: 700;"));
    return b;
}

}  // namespace

// The page table is moved into the state, so from here on it is read through state_->page(); the
// parameter is left empty-handed.
OptionsPage::OptionsPage(SettingsServices services, OptionPage page, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services), state_(std::make_unique<OptionPageState>(services, std::move(page))) {
    const bool dark = s_.pref.get(key::DARK_THEME);
    Navigator& nav = s_.nav;
    const int id = entry.id;
    QVBoxLayout* col = settingsFrame(this, state_->page().title, dark, [&nav, id]() { nav.close(id); });
    list_ = new SettingsList;
    col->addWidget(list_, 1);
    DialogTable table;
    addMultiSelectDialog(table);
    dialogs_ = new PageDialogs(nav, this, std::move(table));
    const auto& rows = state_->page().rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const OptionRow& r = rows[i];
        list_->add(build(i), QString::fromUtf8(r.label));
        // The pager panel becomes a list row of its own right under its switch and takes the same
        // label. Since the two share a title, row() and visibleRows() compare against pager_ to
        // leave the panel out.
        if (QString::fromLatin1(r.key) == QLatin1String("PAGER_ON_POS")) {
            pager_ = buildPager();
            list_->add(pager_, QString::fromUtf8(r.label));
        }
    }
    connect(state_.get(), &OptionPageState::changed, this, [this]() { redraw(); });
    // The controls are built without values; this first call fills them from the store.
    redraw();
    list_->handOver(entry.args);
    // An index below rows.size() means the page has that row. Pages without it do not fetch the
    // terminals.
    if (state_->indexOf(QStringLiteral("Select Terminals To Skip Cash up")) < rows.size())
        spawn([](OptionPageState* st) { return st->fetchTerminals(); });
}

// Makes the widget for row i and wires it to the state. The handlers and refresh functions keep
// the index, not the row, so the table must keep its order and length for as long as the page
// lives.
QWidget* OptionsPage::build(size_t i) {
    const OptionRow& r = state_->row(i);
    const QString label = QString::fromUtf8(r.label);
    auto* w = new QWidget;
    w->setObjectName(label);
    OptionPageState* st = state_.get();
    switch (r.kind) {
        case OptionKind::Switch: {
            auto* box = new QVBoxLayout(w);
            box->setContentsMargins(0, 0, 0, 0);
            auto* line = new QHBoxLayout;
            line->addWidget(caption(label), 1);
            QCheckBox* sw = makeSwitch();
            line->addWidget(sw);
            box->addLayout(line);
            // Qt has already turned the box over when clicked arrives, so it is first put back.
            // With "off" stored, a tap shows "on", this line returns it to "off", and it comes on
            // through a later redraw once the store says so. setChecked() does not send clicked,
            // so the handler does not call itself.
            connect(sw, &QCheckBox::clicked, this, [this, sw, st, i]() {
                sw->setChecked(st->shownFlag(i));  // stays as stored until confirmed
                spawn([i](OptionPageState* s) -> QCoro::Task<void> {
                    const bool stored = co_await s->flip(i);
                    (void)stored;
                });
            });
            refresh_.push_back([sw, st, i]() {
                const QSignalBlocker block(sw);
                sw->setChecked(st->shownFlag(i));
            });
            // The display id and its keys sit inside this switch's own list row, so they are shown
            // and filtered together with it.
            if (QString::fromLatin1(r.key) == QLatin1String("CUSTOMER_DISPLAY")) box->addWidget(buildDisplayRow());
            break;
        }
        case OptionKind::Stepper: {
            auto* line = new QHBoxLayout(w);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(caption(label), 1);
            QPushButton* minus = stepKey(QStringLiteral("−"), "stepMinus");
            auto* value = new QLabel;
            value->setObjectName(QStringLiteral("stepValue"));
            value->setAlignment(Qt::AlignCenter);
            value->setMinimumSize(64, 56);
            value->setStyleSheet(QStringLiteral("border: 2px solid #9e9e9e; border-radius: 28px; font-weight: 700;"));
            QPushButton* plus = stepKey(QStringLiteral("+"), "stepPlus");
            line->addWidget(minus);
            line->addWidget(value);
            line->addWidget(plus);
            connect(minus, &QPushButton::clicked, this, [st, i]() { st->step(i, -1); });
            connect(plus, &QPushButton::clicked, this, [st, i]() { st->step(i, 1); });
            // A key that would leave the bounds is not offered; its place stays so the value keeps still.
            refresh_.push_back([minus, plus, value, st, i]() {
                value->setText(st->shownText(i));
                for (auto [key, d] : {std::pair{minus, -1}, std::pair{plus, 1}}) {
                    // sizePolicy() returns a copy, so the changed policy has to be set again to
                    // take effect.
                    QSizePolicy p = key->sizePolicy();
                    p.setRetainSizeWhenHidden(true);
                    key->setSizePolicy(p);
                    key->setVisible(st->canStep(i, d));
                }
            });
            break;
        }
        case OptionKind::Text: {
            auto* box = new QVBoxLayout(w);
            box->setContentsMargins(0, 4, 0, 4);
            auto* line = new QHBoxLayout;
            line->addWidget(caption(label), 1);
            auto* field = new QLineEdit;
            field->setObjectName(QStringLiteral("settingText"));
            field->setPlaceholderText(label);
            field->setMinimumHeight(44);
            field->setMaximumWidth(r.has(option::LowerCase) ? 260 : 200);
            line->addWidget(field, 1);
            box->addLayout(line);
            auto* note = new QLabel;
            note->setObjectName(QStringLiteral("fieldNote"));
            note->setWordWrap(true);
            note->setStyleSheet(QStringLiteral("color: #e53935; font-size: 15px;"));
            note->hide();
            box->addWidget(note);
            // textEdited comes from typing and not from setText(), so a refresh does not write
            // back to the store. Each keystroke is offered to setText() on the state: a refusal
            // shows its message under the field, and the next accepted edit hides it.
            connect(field, &QLineEdit::textEdited, this, [st, i, note](const QString& t) {
                Status done = st->setText(i, t);
                note->setVisible(!done);
                if (!done) note->setText(QString::fromStdString(done.error().message));
            });
            refresh_.push_back([field, st, i]() {
                if (field->hasFocus()) return;  // the field being typed in keeps what is typed
                const QString now = st->shownText(i);
                // Set only on a difference, because setText() moves the cursor and drops the undo
                // history even when the text is the same.
                if (field->text() != now) field->setText(now);
            });
            break;
        }
        case OptionKind::Choice: {
            auto* line = new QHBoxLayout(w);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(caption(label), 1);
            auto* combo = new QComboBox;
            combo->setObjectName(QStringLiteral("settingChoice"));
            for (const char* c : r.choices) combo->addItem(QString::fromUtf8(c));
            combo->setMinimumSize(100, 48);
            makeRowsTouchSized(combo);
            line->addWidget(combo);
            // activated is sent for a user's choice, not for setCurrentIndex(), so a refresh
            // cannot store anything. The text is passed on rather than the position in the list.
            connect(combo, &QComboBox::activated, this, [combo, st, i](int k) { st->choose(i, combo->itemText(k)); });
            // A stored text the list does not hold shows no choice.
            refresh_.push_back([combo, st, i]() {
                const QSignalBlocker block(combo);
                // findText() gives -1 when nothing matches, and index -1 leaves the drop-down
                // blank.
                combo->setCurrentIndex(combo->findText(st->shownText(i)));
            });
            break;
        }
        case OptionKind::Entry: {
            auto* line = new QHBoxLayout(w);
            line->setContentsMargins(0, 0, 0, 0);
            QPushButton* b = listEntry(label);
            line->addWidget(b, 1);
            // The key is compared once here and the handler keeps just the answer. An Entry row
            // with another key opens the choice of excluded terminals. The row shows no stored
            // value, so it leaves no refresh function.
            const bool skip = QString::fromLatin1(r.key) == QLatin1String("CASHUP_SKIP_TERMINALS");
            connect(b, &QPushButton::clicked, this, [this, skip]() {
                if (skip) spawn([](OptionPageState* s) { return s->pickSkippedTerminals(); });
                else spawn([](OptionPageState* s) { return s->pickExcludedTerminals(); });
            });
            break;
        }
        case OptionKind::Panel: {
            auto* box = new QVBoxLayout(w);
            box->setContentsMargins(0, 4, 0, 4);
            box->addWidget(caption(label));
            box->addWidget(buildCustomerCards());
            break;
        }
    }
    return w;
}

QWidget* OptionsPage::buildPager() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pagerPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel so that the background stays on it; a rule without one would
    // also apply to the captions and switches inside.
    panel->setStyleSheet(QStringLiteral("QWidget#pagerPanel { background: rgba(255,255,255,0.10); border-radius: 8px; }"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 4, 12, 4);
    OptionPageState* st = state_.get();
    int n = 0;
    for (const PagerSwitch& p : pagerSwitches()) {
        auto* cell = new QWidget;
        cell->setObjectName(QString::fromLatin1(p.label));
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(caption(QString::fromLatin1(p.label)), 1);
        QCheckBox* sw = makeSwitch();
        line->addWidget(sw);
        // Three to a row: the fifth switch has n = 4 and goes to row 1, column 1.
        grid->addWidget(cell, n / 3, n % 3);
        ++n;
        // Works like a switch row: the box goes back to the stored value and flipPager() decides
        // whether it changes. The lambdas hold their own copy of p, since the loop variable is
        // gone by the time they run.
        connect(sw, &QCheckBox::clicked, this, [this, sw, st, p]() {
            sw->setChecked(st->pagerFlag(p));
            spawn([p](OptionPageState* s) -> QCoro::Task<void> {
                const bool stored = co_await s->flipPager(p);
                (void)stored;
            });
        });
        refresh_.push_back([sw, st, p]() {
            const QSignalBlocker block(sw);
            sw->setChecked(st->pagerFlag(p));
        });
    }
    return panel;
}

// Makes one card per order type, with a switch for whether customer details are required and a row
// of field boxes below it. Unlike the switch rows, these controls store a change at once, without
// waiting for an answer.
QWidget* OptionsPage::buildCustomerCards() {
    auto* cards = new QWidget;
    auto* grid = new QGridLayout(cards);
    grid->setContentsMargins(0, 0, 0, 0);
    OptionPageState* st = state_.get();
    int n = 0;
    for (const std::string& type : customerCardTypes()) {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("customerCard"));
        card->setProperty("orderType", QString::fromStdString(type));
        card->setStyleSheet(QStringLiteral("QFrame#customerCard { border: 1px solid #9e9e9e; border-radius: 10px; }"));
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(10, 4, 10, 4);
        auto* head = new QHBoxLayout;
        head->addWidget(caption(customerCardTitle(type)), 1);
        QCheckBox* sw = makeSwitch();
        head->addWidget(sw);
        col->addLayout(head);
        auto* fields = new QWidget;
        auto* fl = new QHBoxLayout(fields);
        fl->setContentsMargins(0, 0, 0, 0);
        std::vector<QCheckBox*> boxes;
        for (const std::string& f : customerCardFields()) {
            auto* b = new QCheckBox(QString::fromStdString(f));
            b->setObjectName(QString::fromStdString(f));
            b->setMinimumHeight(44);
            fl->addWidget(b);
            boxes.push_back(b);
            connect(b, &QCheckBox::toggled, this, [st, type, f](bool on) { st->setCustomerField(type, f, on); });
        }
        col->addWidget(fields);
        connect(sw, &QCheckBox::toggled, this, [st, type](bool on) { st->setCustomerRequired(type, on); });
        // The blockers are needed here because the handlers listen to toggled, which setChecked()
        // also sends: without them a refresh would write to the store as if the user had tapped.
        // boxes was filled in the order of customerCardFields(), so index k means the same field
        // in both.
        refresh_.push_back([sw, fields, boxes, st, type]() {
            const QSignalBlocker block(sw);
            sw->setChecked(st->customerRequired(type));
            // The fields are hidden while the type is not required, but their ticks are still read
            // from the store, so they are right when the fields come back.
            fields->setVisible(st->customerRequired(type));
            for (size_t k = 0; k < boxes.size(); ++k) {
                const QSignalBlocker b(boxes[k]);
                boxes[k]->setChecked(st->customerField(type, customerCardFields()[k]));
            }
        });
        // Two to a row: the third card has n = 2 and starts row 1.
        grid->addWidget(card, n / 2, n % 2);
        ++n;
    }
    return cards;
}

QWidget* OptionsPage::buildDisplayRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 4);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("displayId"));
    field->setPlaceholderText(QStringLiteral("Customer display id"));
    field->setMinimumHeight(44);
    line->addWidget(field, 9);
    auto* pictures = new QPushButton(QStringLiteral("Pictures"));
    pictures->setObjectName(QStringLiteral("displayPictures"));
    pictures->setToolTip(QStringLiteral("The pictures the customer display shows"));
    // A drawn icon: the arrow glyph is missing from some fonts and clipped by the key's padding in others.
    auto* refresh = new QPushButton;
    refresh->setObjectName(QStringLiteral("displayRefresh"));
    refresh->setAccessibleName(QStringLiteral("Refresh the customer display"));
    refresh->setIcon(drawnIcon(Glyph::Refresh, QColor(0x1d, 0x1d, 0x1f)));
    refresh->setIconSize(QSize(28, 28));
    refresh->setFixedSize(56, 48);
    refresh->setStyleSheet(QStringLiteral("padding: 0;"));
    pictures->setMinimumHeight(48);
    line->addWidget(pictures);
    line->addWidget(refresh);
    Pref& pref = s_.pref;
    const Setting<std::string> id = s_.catalogue.text("CUS_DIS_ID");
    // Stores the id on each keystroke without a check, where a text row goes through the state and
    // can be refused.
    connect(field, &QLineEdit::textEdited, this, [&pref, id](const QString& t) { pref.set(id, t.toStdString()); });
    OptionPageState* st = state_.get();
    connect(pictures, &QPushButton::clicked, this, [st]() { st->openDisplayPictures(); });
    connect(refresh, &QPushButton::clicked, this, [st]() { st->refreshDisplay(); });
    // Same rule as for the text rows: a field with the focus is left alone, so a redraw cannot
    // overwrite a half-typed id.
    refresh_.push_back([field, &pref, id]() {
        if (field->hasFocus()) return;
        const QString now = QString::fromStdString(pref.get(id));
        if (field->text() != now) field->setText(now);
    });
    return row;
}

// The refresh functions hold plain pointers to their widgets, so a control must not be deleted
// while its function is still in refresh_. The panel is only marked here, not hidden, and
// refilter() comes last so that it runs with the mark up to date. Pages without a pager switch
// have no panel to mark.
void OptionsPage::redraw() {
    for (auto& f : refresh_) f();
    if (pager_) pager_->setProperty("absent", !state_->pagerShown());
    list_->refilter();
}

// Finds a row by its exact title, which is the label in the page's language of the table; null
// when there is none.
SearchWrapper* OptionsPage::row(const QString& title) const {
    for (auto* r : list_->rows())
        if (r->title() == title && r->row() != pager_) return r;
    return nullptr;
}

// Searches inside one row, at any depth: "displayId" is found through the label of the customer
// display switch. Null when the row or the named control does not exist.
QWidget* OptionsPage::control(const QString& label, const char* objectName) const {
    SearchWrapper* r = row(label);
    return r ? r->findChild<QWidget*>(QString::fromLatin1(objectName)) : nullptr;
}

// Null for rows that are not text rows, as the others have no note.
QLabel* OptionsPage::fieldNote(const QString& label) const {
    SearchWrapper* r = row(label);
    return r ? r->findChild<QLabel*>(QStringLiteral("fieldNote")) : nullptr;
}

// isVisibleTo() tells whether a row would show if the page itself were shown, so the answer also
// holds before the page is on screen. Titles come in list order.
std::vector<QString> OptionsPage::visibleRows() const {
    std::vector<QString> out;
    for (auto* r : list_->rows())
        if (r->isVisibleTo(this) && r->row() != pager_) out.push_back(r->title());
    return out;
}

// The state outlives nothing: a step still waiting when the page goes finds its state gone and stops.
void OptionsPage::spawn(std::function<QCoro::Task<void>(OptionPageState*)> f) {
    // f and the state are parameters and not captures, because a coroutine keeps its parameters in
    // its own frame while captures would die with this temporary lambda at the end of the
    // statement. Holding f there also keeps alive what f itself captured, such as the row index in
    // a switch's handler. The returned task is dropped: a QCoro task starts at once and runs on
    // without it.
    [](std::function<QCoro::Task<void>(OptionPageState*)> f, OptionPageState* s) -> QCoro::Task<void> { co_await f(s); }(std::move(f),
                                                                                                                         state_.get());
}

}  // namespace vorn::ui
