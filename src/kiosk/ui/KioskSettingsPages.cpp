/*
 * Builds the three settings pages of the kiosk and hooks their controls to stored settings.
 * Helpers at the top make the shared frame and the switch and text rows; a row writes straight to
 * Pref and, where it must follow later changes, leaves a small closure in the page's refresh list.
 * Each page owns a KioskSettingsState, and that object's changed signal leads to redraw(), which
 * reads the stored values back into the widgets. So control runs from click to store to signal to
 * redraw, and a switch never shows a value that was not stored. Constructors build the rows first,
 * then connect the signal, then call redraw() once for the first fill.
 */
#include "kiosk/ui/KioskSettingsPages.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Pref.h"
#include "base/SettingsCatalogue.h"
#include "base/ui/AppStyle.h"
#include "base/ui/BackKey.h"
#include "base/ui/FitLabel.h"
#include "base/ui/RouteTable.h"
#include "base/ui/SearchWrapper.h"
#include "base/ui/SettingsList.h"
#include "base/ui/SettingsPadding.h"
#include "base/ui/SettingsWidget.h"
#include "kiosk/KioskSettings.h"
#include "settings/SettingsRoutes.h"

namespace vorn::ui {

namespace {

// The knob is drawn by gradients with almost hard stops instead of pictures. Unchecked, the light
// part fills the left up to 0.45 and grey starts at 0.46; checked, the colour fills the left up to
// 0.54 and the light knob starts at 0.55. Moving one stop without its neighbour turns the knob's
// sharp edge into a blur.
const char* kSwitchStyle =
    "QCheckBox::indicator { width: 44px; height: 26px; border-radius: 13px; }"
    "QCheckBox::indicator:unchecked { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #fafafa, stop:0.45 #fafafa, "
    "stop:0.46 #9e9e9e, stop:1 #9e9e9e); border: 2px solid #9e9e9e; }"
    "QCheckBox::indicator:checked { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #febf01, stop:0.54 #febf01, "
    "stop:0.55 #fafafa, stop:1 #fafafa); border: 2px solid #febf01; }";

// The settings pages' frame: the bar with a back arrow and the title, the theme behind it all.
QVBoxLayout* frame(QWidget* page, const QString& title, bool dark, std::function<void()> back) {
    QVBoxLayout* col = pageLayout(page);
    page->setObjectName(QStringLiteral("settingsPage"));
    page->setStyleSheet(settingsPageStyle(dark));
    // topBar() hands the bar's inner layout back through this pointer, so the call has to come
    // before anything is added to the row.
    QHBoxLayout* row = nullptr;
    QFrame* top = topBar(row);
    auto* b = new QPushButton(QStringLiteral("‹"));
    b->setObjectName(QStringLiteral("settingsBack"));
    b->setAccessibleName(QStringLiteral("Back"));
    b->setFixedSize(56, 56);
    b->setStyleSheet(QStringLiteral("font-size: 34px; padding: 0;"));
    markBackKey(b);
    // The page is the connection's context object, so the back action is dropped together with the
    // page and cannot run after it is gone.
    QObject::connect(b, &QPushButton::clicked, page, std::move(back));
    row->addWidget(b);
    auto* t = new FitLabel(title);
    t->setObjectName(QStringLiteral("title"));
    t->setAlignment(Qt::AlignCenter);
    // Only the title stretches; the back button keeps its fixed 56 pixels and the title takes the
    // rest of the bar.
    row->addWidget(t, 1);
    col->addWidget(top);
    return col;
}

// Wrapping lets a long caption grow downwards instead of pushing the control beside it off the
// row; the minimum of 44 keeps one-line rows as tall as the switch.
QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setMinimumHeight(44);
    return l;
}

// All switches share one object name, so a lookup by that name has to start from a single row, as
// rowControl() does, and not from the whole page.
QCheckBox* makeSwitch() {
    auto* b = new QCheckBox;
    b->setObjectName(QStringLiteral("settingSwitch"));
    b->setMinimumSize(56, 44);
    b->setStyleSheet(QString::fromLatin1(kSwitchStyle));
    return b;
}

// The body follows the width of the viewport, which is why the horizontal bar can be switched off:
// content must wrap or shrink, since what is too wide cannot be scrolled to. Ownership of the body
// passes through the padding widget to the scroll area.
QScrollArea* scrolling(QWidget* body) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new SettingsPadding(body));
    return scroll;
}

// A switch row bound to a flag: `ask` puts the question first; the switch shows what is stored.
QWidget* switchRow(const QString& label, Setting<bool> setting, bool ask, KioskSettingsState* st,
                   std::vector<std::function<void()>>& refresh, QWidget* owner) {
    // The new switch is left unchecked here; its first true state comes from the refresh closure
    // below, so the page must call redraw() after building its rows.
    auto* w = new QWidget;
    auto* line = new QHBoxLayout(w);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(caption(label), 1);
    QCheckBox* sw = makeSwitch();
    line->addWidget(sw);
    Pref* pref = &st->services().pref;
    Dialogs* dialogs = &st->services().dialogs;
    // Held weakly because the question below can stay open while the page, and the state it owns,
    // is closed.
    QPointer<KioskSettingsState> state(st);
    QObject::connect(sw, &QCheckBox::clicked, owner, [sw, pref, dialogs, setting, ask, label, state]() {
        // By the time clicked arrives, Qt has already flipped the box. The handler puts the stored
        // value back, with signals blocked so that this correction is not announced as a toggle.
        const QSignalBlocker block(sw);
        sw->setChecked(pref->get(setting));  // stays as stored until confirmed
        // The coroutine lambda captures nothing and gets everything as by-value parameters.
        // Parameters are copied into the coroutine frame and survive the co_await, whereas
        // captures would live in this temporary closure, which is gone once the call returns at
        // its first suspension.
        [](Pref* pref, Dialogs* dialogs, Setting<bool> setting, bool ask, std::string name,
           QPointer<KioskSettingsState> state) -> QCoro::Task<void> {
            // The new value is the opposite of what is stored, not of what the box shows, and it
            // is fixed before the question is asked. Stored false gives next = true; a refusal
            // leaves false in the store and the box, already set back, needs no further work.
            const bool next = !pref->get(setting);
            if (ask) {
                const bool sure = co_await dialogs->validateClick(name);
                if (!sure) co_return;
            }
            pref->set(setting, next);
            // The value is stored even if the page was closed meanwhile; only the redraw is
            // skipped then. With the page still open this signal is what finally moves the switch,
            // through redraw() and the closure below.
            if (state) Q_EMIT state->changed();
        }(pref, dialogs, setting, ask, label.toStdString(), state);
    });
    // The closure holds a bare pointer to the switch, which is valid because the page owns both
    // the list and the widget and runs the list only from its own redraw().
    refresh.push_back([sw, pref, setting]() {
        const QSignalBlocker block(sw);
        sw->setChecked(pref->get(setting));
    });
    return w;
}

// A text field storing every edit.
QWidget* textRow(const QString& label, Setting<std::string> setting, Pref& pref, std::vector<std::function<void()>>& refresh,
                 QWidget* owner, bool multiLine = false) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 4, 0, 4);
    col->addWidget(caption(label));
    Pref* p = &pref;
    if (multiLine) {
        auto* field = new QPlainTextEdit;
        field->setObjectName(QStringLiteral("settingText"));
        field->setPlaceholderText(label);
        // Heights follow the font: with a line spacing of 20 the field is at least 2 * 20 + 16 =
        // 56 and at most 4 * 20 + 16 = 96 pixels high, after which it scrolls inside.
        const int line = field->fontMetrics().lineSpacing();
        field->setMinimumHeight(2 * line + 16);
        field->setMaximumHeight(4 * line + 16);
        // Filled before textChanged is connected. That signal also fires for changes made by code,
        // so the other order would write the value just read straight back to the store. This
        // variant leaves no refresh closure, so redraw() does not touch its text.
        field->setPlainText(QString::fromStdString(pref.get(setting)));
        QObject::connect(field, &QPlainTextEdit::textChanged, owner,
                         [field, p, setting]() { p->set(setting, field->toPlainText().toStdString()); });
        col->addWidget(field);
    } else {
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("settingText"));
        field->setPlaceholderText(label);
        field->setMinimumHeight(44);
        // textEdited fires for typing only, not for setText(), so the refresh closure below can
        // fill the field without causing a write.
        QObject::connect(field, &QLineEdit::textEdited, owner, [p, setting](const QString& t) { p->set(setting, t.toStdString()); });
        refresh.push_back([field, p, setting]() {
            // A field being typed in is left alone, since replacing its text would move the cursor
            // under the user's hands. The comparison below likewise spares an unchanged field its
            // cursor and undo history.
            if (field->hasFocus()) return;
            const QString now = QString::fromStdString(p->get(setting));
            if (field->text() != now) field->setText(now);
        });
        col->addWidget(field);
    }
    return w;
}

}  // namespace

// The rows go into a SettingsList under their titles, so they can be found again by title.
// Switches built with ask = true put a question before storing; "Self Kiosk" stores at once.
KioskSettingsPage::KioskSettingsPage(KioskSettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<KioskSettingsState>(services)) {
    Pref& pref = services.pref;
    Navigator& nav = services.nav;
    // Copied out because the back action runs long after the constructor, when the entry reference
    // may no longer be valid.
    const int id = entry.id;
    QVBoxLayout* col = frame(this, QStringLiteral("Kiosk Settings"), pref.get(key::DARK_THEME), [&nav, id]() { nav.close(id); });
    list_ = new SettingsList;
    col->addWidget(list_, 1);
    KioskSettingsState* st = state_.get();
    // The title given here is the key under which rowControl() finds the row, separate from the
    // label the row itself shows. Titles therefore have to stay distinct, and changing a label
    // means changing its title as well if the two are to agree.
    auto add = [this](QWidget* row, const QString& title) {
        row->setObjectName(title);
        list_->add(row, title);
    };
    add(switchRow(QStringLiteral("Allow Payment at Counter on Kisok Orders"), st->flag("PAY_AT_COUNTER"), true, st, refresh_, this),
        QStringLiteral("Allow Payment at Counter on Kisok Orders"));
    {
        // One list row holds the switch and two buttons. The switch only stores its flag, while
        // the start button calls startKiosk() on its own, so neither action triggers the other
        // here.
        auto* row = new QWidget;
        auto* c = new QVBoxLayout(row);
        c->setContentsMargins(0, 0, 0, 4);
        c->addWidget(switchRow(QStringLiteral("Self Kiosk"), st->flag("IS_SELF_KIOS"), false, st, refresh_, this));
        auto* keys = new QHBoxLayout;
        auto* start = new QPushButton(QStringLiteral("Self Kiok"));
        start->setObjectName(QStringLiteral("startKiosk"));
        start->setToolTip(QStringLiteral("Starts the kiosk on this terminal; the staff PIN leads back to the settings"));
        auto* more = new QPushButton(QStringLiteral("Settings"));
        more->setObjectName(QStringLiteral("selfKioskSettings"));
        for (auto* b : {start, more}) {
            b->setMinimumSize(140, 48);
            keys->addWidget(b);
        }
        keys->addStretch(1);
        c->addLayout(keys);
        connect(start, &QPushButton::clicked, this, [st]() { st->startKiosk(); });
        connect(more, &QPushButton::clicked, this, [&nav]() { nav.open(routes::kSelfKioskSettings); });
        add(row, QStringLiteral("Self Kiosk"));
    }
    add(textRow(QStringLiteral("Hide Product Size Pos/Kiosk"), st->text("SIZES_TO_HIDE"), pref, refresh_, this),
        QStringLiteral("Hide Product Size Pos/Kiosk"));
    {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(caption(QStringLiteral("Kiosk Category Height")), 1);
        auto* minus = new QPushButton(QStringLiteral("−"));
        minus->setObjectName(QStringLiteral("stepMinus"));
        auto* value = new QLabel;
        value->setObjectName(QStringLiteral("stepValue"));
        value->setAlignment(Qt::AlignCenter);
        value->setMinimumSize(64, 56);
        value->setStyleSheet(QStringLiteral("border: 2px solid #9e9e9e; border-radius: 28px; font-weight: 700;"));
        auto* plus = new QPushButton(QStringLiteral("+"));
        plus->setObjectName(QStringLiteral("stepPlus"));
        for (auto* b : {minus, plus}) {
            b->setFixedSize(56, 56);
            b->setStyleSheet(QStringLiteral("padding: 0; font-size: 26px; font-weight: 700;"));
        }
        line->addWidget(minus);
        line->addWidget(value);
        line->addWidget(plus);
        connect(minus, &QPushButton::clicked, this, [st]() { st->stepCategoryHeight(-1); });
        connect(plus, &QPushButton::clicked, this, [st]() { st->stepCategoryHeight(1); });
        // The number is written only in this closure. The step buttons just call the state, so a
        // step becomes visible when the state emits changed and redraw() runs.
        refresh_.push_back([value, st]() { value->setText(QString::number(st->categoryHeight())); });
        add(row, QStringLiteral("Kiosk Category Height"));
    }
    add(switchRow(QStringLiteral("Hide modifiers in kiosk under customise button"), st->flag("CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS"), true,
                  st, refresh_, this),
        QStringLiteral("Hide modifiers in kiosk under customise button"));
    // The trailing space belongs to the title too, so a lookup for this row has to include it.
    add(switchRow(QStringLiteral("Kiosk Buffer Time "), st->flag("KIOSK_BUFFER_TIME_USAGE"), true, st, refresh_, this),
        QStringLiteral("Kiosk Buffer Time "));
    add(textRow(QStringLiteral("Kiosk Buffer Label"), st->text("KIOSK_BUFFER_LABEL"), pref, refresh_, this),
        QStringLiteral("Kiosk Buffer Label"));
    add(textRow(QStringLiteral("Disclaimer Heading"), st->text("DISCAILMER_HEADING"), pref, refresh_, this),
        QStringLiteral("Disclaimer Heading"));
    add(textRow(QStringLiteral("Disclaimer Body"), st->text("DISCAILMER_BODY"), pref, refresh_, this, true),
        QStringLiteral("Disclaimer Body"));
    connect(st, &KioskSettingsState::changed, this, [this]() { redraw(); });
    // Needed for the first display: switches, one-line fields and the category height have been
    // given no value up to this point.
    redraw();
    // Comes last, so that the list receives the route's arguments when its rows are all present
    // and already show their stored values.
    list_->handOver(entry.args);
}

// Compares titles exactly and lets the first match decide. The result is null if no row has the
// title, and also if the matching row has no descendant of that object name, so callers must check
// it. For example, "Self Kiosk" with "startKiosk" gives the button inside that row.
QWidget* KioskSettingsPage::rowControl(const QString& title, const QString& objectName) const {
    for (auto* r : list_->rows())
        if (r->title() == title) return r->findChild<QWidget*>(objectName);
    return nullptr;
}

// Updates existing widgets in place and creates or deletes none, so focus and scroll position
// survive a change.
void KioskSettingsPage::redraw() {
    for (auto& f : refresh_) f();
}

// Unlike the first page this one is a plain scrolling column without a SettingsList, so its rows
// have no titles to look up and the route's arguments are not used. The suggested products are the
// only part rebuilt on each change; the rest is refreshed in place.
SelfKioskSettingsPage::SelfKioskSettingsPage(KioskSettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<KioskSettingsState>(services)) {
    Pref& pref = services.pref;
    Navigator& nav = services.nav;
    const int id = entry.id;
    QVBoxLayout* col = frame(this, QStringLiteral("Self Kiosk Settings"), pref.get(key::DARK_THEME), [&nav, id]() { nav.close(id); });
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 8, 0, 24);
    col->addWidget(scrolling(body), 1);
    KioskSettingsState* st = state_.get();
    auto* images = new QPushButton(QStringLiteral("Self kiosk Image"));
    images->setObjectName(QStringLiteral("kioskImages"));
    images->setMinimumHeight(48);
    connect(images, &QPushButton::clicked, this, [&nav]() { nav.open(routes::kKioskCarousel); });
    rows->addWidget(images, 0, Qt::AlignLeft);
    rows->addWidget(textRow(QStringLiteral("Line One"), key::SELF_KIOSK_LINE_ONE, pref, refresh_, this));
    rows->addWidget(textRow(QStringLiteral("Line Two"), key::SELF_KIOSK_LINE_TWO_TEXT, pref, refresh_, this));
    rows->addWidget(textRow(QStringLiteral("Line Three"), key::SELF_KIOSK_LINE_THREE_TEXT, pref, refresh_, this));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    rows->addWidget(line);
    {
        auto* head = new QHBoxLayout;
        head->addWidget(caption(QStringLiteral("Suggested Products")), 1);
        auto* plus = new QPushButton(QStringLiteral("+"));
        plus->setObjectName(QStringLiteral("addSuggested"));
        plus->setAccessibleName(QStringLiteral("Add a suggested product"));
        plus->setFixedSize(56, 56);
        plus->setStyleSheet(QStringLiteral("padding: 0; font-size: 26px; font-weight: 700;"));
        connect(plus, &QPushButton::clicked, this, [st]() { st->addSuggested(); });
        head->addWidget(plus);
        rows->addLayout(head);
    }
    // Starts empty and is filled by redraw(). It has to be nested in the body's layout before
    // then, because that is how cards added to it get the body as their parent.
    suggested_ = new QGridLayout;
    suggested_->setSpacing(8);
    rows->addLayout(suggested_);
    {
        auto* w = new QWidget;
        auto* c = new QVBoxLayout(w);
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(switchRow(QStringLiteral("Auto back nav in selfkiosk"), key::AUTO_BACK_NAV_SELFKIOSK, false, st, refresh_, this));
        auto* d = new QHBoxLayout;
        d->addWidget(caption(QStringLiteral("Duration")), 1);
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("duration"));
        // Only a hint to on-screen keyboards; a hardware keyboard can still enter other
        // characters, so what counts as valid is decided by setDuration() below.
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        field->setMinimumHeight(44);
        field->setMaximumWidth(160);
        // Read once. No refresh closure is registered, so text that was refused stays in the field
        // next to its note instead of being replaced by the stored value on the next redraw.
        field->setText(QString::fromStdString(pref.get(key::AUTO_BACK_NAV_SELFKIOSK_DURATION)));
        d->addWidget(field);
        c->addLayout(d);
        auto* note = new QLabel;
        note->setObjectName(QStringLiteral("fieldNote"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #e53935; font-size: 15px;"));
        note->hide();
        c->addWidget(note);
        // Runs on each keystroke. A failed status shows its message under the field, and the next
        // accepted edit hides it again, so the note always describes the latest text typed.
        connect(field, &QLineEdit::textEdited, this, [st, note](const QString& t) {
            Status done = st->setDuration(t);
            note->setVisible(!done);
            if (!done) note->setText(QString::fromStdString(done.error().message));
        });
        rows->addWidget(w);
    }
    rows->addWidget(switchRow(QStringLiteral("Display Product Name in Three Lines"), st->flag("KIOSK_PRODUCT_TITLE_IN_THREE_LINE"), false,
                              st, refresh_, this));
    rows->addWidget(switchRow(QStringLiteral("Kiosk Price Visibility"), st->flag("SHOW_PRODUCT_PRICING_KIOSK"), false, st, refresh_, this));
    rows->addWidget(switchRow(QStringLiteral("EFTPOS on kiosk enable"), key::EFTPOS_ON_KIOSK, false, st, refresh_, this));
    rows->addWidget(switchRow(QStringLiteral("Enable Pager"), key::PAGER_ON_KIOSK, false, st, refresh_, this));
    QWidget* label = textRow(QStringLiteral("Pager Label"), st->text("PAGER_ON_KIOSK_LABEL"), pref, refresh_, this);
    label->setObjectName(QStringLiteral("pagerLabel"));
    rows->addWidget(label);
    // Ties the row to the "Enable Pager" switch: storing that flag emits changed, redraw() runs
    // this closure, and the label's field appears or disappears. The text itself is kept while
    // hidden.
    refresh_.push_back([label, &pref]() { label->setVisible(pref.get(key::PAGER_ON_KIOSK)); });
    rows->addWidget(
        switchRow(QStringLiteral("Enable New Order Notification"), key::NEW_ORDER_ON_KIOSK_NOTIFICATION, false, st, refresh_, this));
    rows->addStretch(1);
    connect(st, &KioskSettingsState::changed, this, [this]() { redraw(); });
    redraw();
}

// Finds the cards by object name, so it depends on the name redraw() gives them.
int SelfKioskSettingsPage::suggestedCount() const {
    return static_cast<int>(findChildren<QFrame*>(QStringLiteral("suggestedCard")).size());
}

// Refreshes the fixed rows, then throws away the product cards and builds them anew from the
// state's current list.
void SelfKioskSettingsPage::redraw() {
    for (auto& f : refresh_) f();
    while (QLayoutItem* it = suggested_->takeAt(0)) {
        // A card's own delete button can be what led here, through removeSuggested() and the
        // changed signal. Deleting the card at once would destroy the button while its click is
        // still being handled, so that waits for the event loop. The layout item is separate from
        // the widget and has to be freed by hand after takeAt().
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    const auto products = state_->suggested();
    KioskSettingsState* st = state_.get();
    for (size_t i = 0; i < products.size(); ++i) {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("suggestedCard"));
        card->setStyleSheet(QStringLiteral("QFrame#suggestedCard { border: 1px solid #9e9e9e; border-radius: 10px; }"));
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(10, 4, 4, 4);
        auto* name = new FitLabel(QString::fromStdString(products[i].name));
        line->addWidget(name, 1);
        auto* del = new QPushButton(QStringLiteral("✕"));
        del->setObjectName(QStringLiteral("deleteSuggested"));
        del->setAccessibleName(QStringLiteral("Remove this suggestion"));
        del->setFixedSize(48, 48);
        del->setStyleSheet(
            QStringLiteral("background: #e53935; color: white; border-radius: 24px; padding: 0; min-height: 48px; max-height: 48px;"));
        // The button keeps the product's id and not its position, which would point at another
        // product once an earlier one was removed.
        const int64_t id = products[i].id;
        connect(del, &QPushButton::clicked, this, [st, id]() { st->removeSuggested(id); });
        line->addWidget(del);
        // Four cards to a row, filled from the left: i = 5 lands in row 5 / 4 = 1, column 5 % 4 =
        // 1.
        suggested_->addWidget(card, static_cast<int>(i) / 4, static_cast<int>(i) % 4);
    }
}

// Only the add button and the note are permanent here; the picture cells are made by redraw(),
// which therefore needs grid_ to be set and in place first.
KioskCarouselPage::KioskCarouselPage(KioskSettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<KioskSettingsState>(services)) {
    Navigator& nav = services.nav;
    const int id = entry.id;
    QVBoxLayout* col =
        frame(this, QStringLiteral("Self kiosk carosal"), services.pref.get(key::DARK_THEME), [&nav, id]() { nav.close(id); });
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 8, 0, 24);
    auto* add = new QPushButton(QStringLiteral("+ Add picture"));
    add->setObjectName(QStringLiteral("addPicture"));
    add->setMinimumHeight(48);
    rows->addWidget(add, 0, Qt::AlignRight);
    note_ = new QLabel;
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: #e53935;"));
    note_->hide();
    rows->addWidget(note_);
    grid_ = new QGridLayout;
    grid_->setSpacing(10);
    rows->addLayout(grid_);
    rows->addStretch(1);
    col->addWidget(scrolling(body), 1);
    KioskSettingsState* st = state_.get();
    connect(add, &QPushButton::clicked, this, [this, st]() {
        // The dialog is opened without blocking, so it cannot live on the stack: it is a child of
        // the page and deletes itself when closed. Cancelling emits no fileSelected, and then
        // nothing is added and the note stays as it was.
        auto* d = new QFileDialog(this, QStringLiteral("Choose a picture"));
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->setFileMode(QFileDialog::ExistingFile);
        d->setNameFilter(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
        // The note is held weakly and is tested after addPicture() has returned, before it is
        // touched. A success hides an earlier message; a failure shows the new one.
        QPointer<QLabel> note(note_);
        connect(d, &QFileDialog::fileSelected, this, [st, note](const QString& path) {
            Status done = st->addPicture(path);
            if (!note) return;
            note->setVisible(!done);
            if (!done) note->setText(QString::fromStdString(done.error().message));
        });
        d->open();
    });
    connect(st, &KioskSettingsState::changed, this, [this]() { redraw(); });
    redraw();
}

// Counts picture labels by object name, including those that show "No picture" because their file
// could not be loaded.
int KioskCarouselPage::pictureCount() const { return static_cast<int>(findChildren<QLabel*>(QStringLiteral("carouselPicture")).size()); }

// Rebuilds all cells from the stored pictures. As on the page before, widgets go through
// deleteLater() because a cell's own delete button may be the sender of the click being handled.
void KioskCarouselPage::redraw() {
    while (QLayoutItem* it = grid_->takeAt(0)) {
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    KioskSettingsState* st = state_.get();
    const auto pictures = st->pictures();
    // The window's width is read at each redraw: 1000 gives five columns, 999 gives three.
    // Resizing alone does not rearrange the cells.
    const int columns = window()->width() >= 1000 ? 5 : 3;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const SelfKioskImage& p = pictures[i];
        const int64_t id = p.id.value_or(0);
        auto* cell = new QWidget;
        auto* c = new QVBoxLayout(cell);
        c->setContentsMargins(0, 0, 0, 0);
        auto* stack = new QGridLayout;
        auto* pic = new QLabel;
        pic->setObjectName(QStringLiteral("carouselPicture"));
        pic->setFixedSize(140, 140);
        pic->setAlignment(Qt::AlignCenter);
        pic->setStyleSheet(QStringLiteral("background: #616161; color: white;"));
        // The pixmap is null if the file is missing or cannot be decoded, and the cell then says
        // so. Otherwise the picture is scaled until it covers 140 x 140 and the surplus is cut off
        // from the right or the bottom: 800 x 400 becomes 280 x 140, of which the left 140 columns
        // remain.
        QPixmap px(QString::fromStdString(p.imagePath));
        if (px.isNull()) pic->setText(QStringLiteral("No picture"));
        else pic->setPixmap(px.scaled(pic->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, 140, 140));
        stack->addWidget(pic, 0, 0);
        auto* del = new QPushButton(QStringLiteral("✕"));
        del->setObjectName(QStringLiteral("deletePicture"));
        del->setAccessibleName(QStringLiteral("Delete this picture"));
        del->setFixedSize(48, 48);
        del->setStyleSheet(
            QStringLiteral("background: #e53935; color: white; border-radius: 24px; padding: 0; min-height: 48px; max-height: 48px;"));
        connect(del, &QPushButton::clicked, this, [st, id]() { st->removePicture(id); });
        // Shares grid cell 0,0 with the picture so that it lies on top of it in the corner. It is
        // added after the picture, which puts it above in the stacking order and keeps it
        // clickable.
        stack->addWidget(del, 0, 0, Qt::AlignTop | Qt::AlignRight);
        c->addLayout(stack);
        // A picture without a label shows the default text; building the cell stores nothing, only
        // an edit does.
        auto* label = new QLineEdit(QString::fromStdString(p.label.value_or(SelfKioskImage::kDefaultLabel)));
        label->setObjectName(QStringLiteral("pictureLabel"));
        label->setMinimumHeight(44);
        // As wide as the picture above it, with little padding: the label's first letters stay in sight.
        label->setFixedWidth(140);
        label->setStyleSheet(QStringLiteral("padding: 0 6px;"));
        connect(label, &QLineEdit::textEdited, this, [st, id](const QString& t) { st->setPictureLabel(id, t); });
        c->addWidget(label);
        // The divisor is the column count chosen above: with five columns i = 7 lands in row 1,
        // column 2, with three in row 2, column 1.
        grid_->addWidget(cell, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
}

// The three factories outlive this call, so they share one copy of the services through a shared
// pointer. Each opened page then receives its own copy of that struct and makes its own
// KioskSettingsState, with the given parent as its Qt owner.
void registerKioskSettingsPages(RouteTable& routes, KioskSettingsServices services) {
    auto s = std::make_shared<KioskSettingsServices>(std::move(services));
    routes.add(routes::kKioskSettings, [s](const RouteEntry& e, QWidget* parent) { return new KioskSettingsPage(*s, e, parent); });
    routes.add(routes::kSelfKioskSettings, [s](const RouteEntry& e, QWidget* parent) { return new SelfKioskSettingsPage(*s, e, parent); });
    routes.add(routes::kKioskCarousel, [s](const RouteEntry& e, QWidget* parent) { return new KioskCarouselPage(*s, e, parent); });
}

}  // namespace vorn::ui
