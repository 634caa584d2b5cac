/*
 * Builds three card terminal settings screens from Qt widgets and puts them on the window's
 * routes. Each page owns a state object: edits and key presses go to it, and its changed signal
 * brings the page back to redraw from what the state now says. Two of the pages share one field
 * group, whose Verifone and Windcave parts are shown or hidden as the state tells. Those two build
 * their widgets first, then connect the signal, load the values, hand over the route's arguments
 * and draw once. Leaving the first page and saving on the second wait in coroutines that check
 * whether the page still exists.
 */
#include "payments/ui/PaymentSettingsPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "base/ui/AppStyle.h"
#include "base/ui/BackKey.h"
#include "base/ui/FitLabel.h"
#include "base/ui/RouteTable.h"
#include "base/ui/SearchWrapper.h"
#include "base/ui/SettingsList.h"
#include "base/ui/SettingsWidget.h"
#include "payments/PaymentRoutes.h"

namespace vorn::ui {

namespace {

// The round knob is imitated by a gradient with a hard step instead of an image. Unchecked, the
// light part covers the left 45% and grey the rest; checked, the colour runs to 54% and the light
// part sits at the right.
const char* kSwitchStyle =
    "QCheckBox::indicator { width: 44px; height: 26px; border-radius: 13px; }"
    "QCheckBox::indicator:unchecked { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #fafafa, stop:0.45 #fafafa, "
    "stop:0.46 #9e9e9e, stop:1 #9e9e9e); border: 2px solid #9e9e9e; }"
    "QCheckBox::indicator:checked { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #febf01, stop:0.54 #febf01, "
    "stop:0.55 #fafafa, stop:1 #fafafa); border: 2px solid #febf01; }";

// The settings pages' frame: the bar with a back arrow and the title; `bar` gets the bar's row for keys
// at its end.
QVBoxLayout* frame(QWidget* page, const QString& title, bool dark, std::function<void()> back, QHBoxLayout** bar = nullptr) {
    QVBoxLayout* col = pageLayout(page);
    page->setObjectName(QStringLiteral("settingsPage"));
    page->setStyleSheet(settingsPageStyle(dark));
    QHBoxLayout* row = nullptr;
    QFrame* top = topBar(row);
    auto* b = new QPushButton(QStringLiteral("‹"));
    b->setObjectName(QStringLiteral("settingsBack"));
    b->setAccessibleName(QStringLiteral("Back"));
    b->setFixedSize(56, 56);
    b->setStyleSheet(QStringLiteral("font-size: 34px; padding: 0;"));
    markBackKey(b);
    // The page is the connection's context, so the handler goes when the page does. `back` is
    // moved in and must not be used below this line.
    QObject::connect(b, &QPushButton::clicked, page, std::move(back));
    row->addWidget(b);
    auto* t = new FitLabel(title);
    t->setObjectName(QStringLiteral("title"));
    t->setAlignment(Qt::AlignCenter);
    row->addWidget(t, 1);
    col->addWidget(top);
    // The row is handed out after the title, so a key the caller adds lands at the bar's right
    // end. Callers without extra keys leave `bar` null.
    if (bar) *bar = row;
    return col;
}

QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setMinimumHeight(44);
    return l;
}

// The object name is more than a label for styling: TerminalFields::field() finds its fields by
// it.
QLineEdit* lineField(const QString& objectName, const QString& hint) {
    auto* f = new QLineEdit;
    f->setObjectName(objectName);
    f->setPlaceholderText(hint);
    f->setMinimumHeight(44);
    return f;
}

// A caption above its field.
QWidget* labelled(const QString& label, QWidget* field) {
    // Adding the field to the layout makes the new widget its parent, so hiding or deleting the
    // outer widget takes the caption and the field along.
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(2);
    auto* l = new QLabel(label);
    l->setWordWrap(true);
    col->addWidget(l);
    col->addWidget(field);
    return w;
}

// A focused field is left alone, because a redraw can arrive while someone types and setText would
// replace the text and move the cursor. Equal text is skipped for the same reason of not
// disturbing the cursor.
void showText(QLineEdit* f, const QString& text) {
    if (f->hasFocus() || f->text() == text) return;
    f->setText(text);
    f->setCursorPosition(0);  // a long value shows its start
}

// An empty text hides the label, so no blank line stays behind. The dark theme takes the paler
// green or red to stay readable on its background.
void setResult(QLabel* l, const QString& text, bool ok, bool dark) {
    l->setText(text);
    l->setVisible(!text.isEmpty());
    const char* colour = ok ? (dark ? "#81c784" : "#2e7d32") : (dark ? "#ef9a9a" : "#c62828");
    l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
}

}  // namespace

// The state is kept by reference and belongs to the page, so these fields must not be used after
// it is gone. Both terminal groups are built whatever the type is, and refresh() decides which one
// shows; changing the type therefore needs no rebuilding.
TerminalFields::TerminalFields(TerminalSettingsState& state, bool withLogon, QWidget* parent) : QWidget(parent), state_(state) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 4);
    verifone_ = new QWidget;
    auto* v = new QVBoxLayout(verifone_);
    v->setContentsMargins(0, 0, 0, 0);
    ip_ = lineField(QStringLiteral("terminalIp"), QStringLiteral("EFTPOS Machine Ip address"));
    port_ = lineField(QStringLiteral("terminalPort"), QStringLiteral("EFTPOS Machine Port No"));
    port_->setInputMethodHints(Qt::ImhDigitsOnly);
    v->addWidget(labelled(QStringLiteral("EFTPOS Machine Ip address"), ip_));
    v->addWidget(labelled(QStringLiteral("EFTPOS Machine Port No"), port_));
    // Without this key `logon_` stays null, which refresh() checks and which logonKey() hands to
    // its callers.
    if (withLogon) {
        v->addSpacing(12);
        logon_ = new QPushButton(QStringLiteral("Log on"));
        logon_->setObjectName(QStringLiteral("logon"));
        logon_->setMinimumHeight(48);
        v->addWidget(logon_);
        connect(logon_, &QPushButton::clicked, this, [this]() { state_.logon(); });
    }
    col->addWidget(verifone_);

    windcave_ = new QWidget;
    auto* w = new QVBoxLayout(windcave_);
    w->setContentsMargins(0, 0, 0, 0);
    station_ = lineField(QStringLiteral("windcaveStation"), QStringLiteral("Station"));
    device_ = lineField(QStringLiteral("windcaveDevice"), QStringLiteral("DeviceId"));
    key_ = lineField(QStringLiteral("windcaveKey"), QString());
    user_ = lineField(QStringLiteral("windcaveUser"), QString());
    // Credentials are typed blind and never shown again: the field says only whether one is stored.
    for (QLineEdit* secret : {key_, user_}) {
        // Password echo masks the text on screen; the hints ask an on-screen keyboard not to
        // suggest, remember or capitalise what is typed.
        secret->setEchoMode(QLineEdit::Password);
        secret->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    w->addWidget(labelled(QStringLiteral("Station"), station_));
    w->addWidget(labelled(QStringLiteral("DeviceId"), device_));
    w->addWidget(labelled(QStringLiteral("key"), key_));
    w->addWidget(labelled(QStringLiteral("user"), user_));
    col->addWidget(windcave_);

    result_ = new QLabel;
    result_->setObjectName(QStringLiteral("terminalResult"));
    result_->setWordWrap(true);
    // Lets a terminal's message be marked and copied.
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(result_);

    // textEdited fires for the user's typing and not for setText or clear. With textChanged
    // instead, the values written by refresh() would come back to the state as if they had been
    // typed.
    connect(ip_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.setIp(t); });
    connect(port_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.setPort(t); });
    connect(station_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.setStation(t); });
    connect(device_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.setDeviceId(t); });
    connect(key_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.setKey(t); });
    connect(user_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.setUser(t); });
    // Comes last because refresh() touches each widget created above.
    refresh();
}

// Gives null when no field has that name.
QLineEdit* TerminalFields::field(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

// Copies the state into the widgets and can be called at any time. Nothing here writes to the
// state, so a changed signal that leads here does not set off another edit.
void TerminalFields::refresh() {
    verifone_->setVisible(state_.showsVerifone());
    windcave_->setVisible(state_.showsWindcave());
    showText(ip_, state_.ip());
    showText(port_, state_.port());
    showText(station_, state_.station());
    showText(device_, state_.deviceId());
    // Once a typed secret is stored the state forgets it, and so does its field.
    if (!state_.keyTyped()) key_->clear();
    if (!state_.userTyped()) user_->clear();
    // Qt shows a placeholder only while the field is empty, so this hint gives way as soon as
    // typing starts and returns once the field is cleared.
    key_->setPlaceholderText(state_.keySet() ? QStringLiteral("A key is stored — type a new one to replace it")
                                             : QStringLiteral("No key stored — type the Windcave key"));
    user_->setPlaceholderText(state_.userSet() ? QStringLiteral("A user is stored — type a new one to replace it")
                                               : QStringLiteral("No user stored — type the Windcave user"));
    if (logon_) {
        // Disabled while the state is busy, so a second press cannot start another logon during
        // the first.
        logon_->setEnabled(!state_.busy());
        logon_->setText(state_.busy() ? QStringLiteral("Logging on…") : QStringLiteral("Log on"));
    }
    // The theme is read on each refresh, so the colour follows the setting as it stands now and
    // not as it was when the page opened.
    setResult(result_, state_.lastResult(), state_.lastOk(), state_.services().pref.get(key::DARK_THEME));
}

// The back key of this page asks the state first, since leaving may be refused; the other two
// pages close at once.
EftposSettingsPage::EftposSettingsPage(TerminalSettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<TerminalSettingsState>(services, TerminalSettingsState::Page::Eftpos)) {
    Navigator& nav = services.nav;
    const int id = entry.id;
    auto back = [this, &nav, id]() {
        // leave() can take a while, and a second press in that time would start it again. The flag
        // swallows such presses until the first answer is in.
        if (leaving_) return;
        leaving_ = true;
        // The coroutine gets what it needs as parameters and captures nothing. Parameters are
        // copied into the coroutine's own frame, while captures would live in this temporary
        // lambda, which is gone by the time the coroutine resumes.
        [](QPointer<EftposSettingsPage> page, TerminalSettingsState* st, Navigator& nav, int id) -> QCoro::Task<void> {
            const bool go = co_await st->leave();
            // The page may have been destroyed during the wait; the QPointer is null then, and no
            // member may be touched.
            if (!page) co_return;
            // Reset before the answer is used, so that after a refusal the back key works again.
            page->leaving_ = false;
            if (go) nav.close(id);
        }(QPointer<EftposSettingsPage>(this), state_.get(), nav, id);
    };
    QVBoxLayout* col = frame(this, QStringLiteral("EFTPOS / PAYMENT"), services.pref.get(key::DARK_THEME), back);
    list_ = new SettingsList;
    col->addWidget(list_, 1);
    TerminalSettingsState* st = state_.get();

    {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(caption(QStringLiteral("EFTPOS Integration Type")), 1);
        type_ = new QComboBox;
        type_->setObjectName(QStringLiteral("integrationType"));
        type_->setMinimumSize(180, 44);
        line->addWidget(type_);
        gear_ = new QToolButton;
        gear_->setObjectName(QStringLiteral("smartPayGear"));
        gear_->setText(QStringLiteral("⚙"));
        gear_->setToolTip(QStringLiteral("Pair this register with a SmartPay terminal"));
        gear_->setFixedSize(48, 48);
        gear_->setStyleSheet(QStringLiteral("font-size: 26px;"));
        line->addWidget(gear_);
        // Copied because the click comes long after the constructor's `services` argument has
        // gone. An empty route leaves the gear without effect.
        const QString pairing = services.smartPayRoute;
        connect(gear_, &QToolButton::clicked, this, [&nav, pairing]() {
            if (!pairing.isEmpty()) nav.open(pairing);
        });
        // activated fires on a user's choice and not when redraw() refills the box, so redrawing
        // cannot choose a type.
        connect(type_, &QComboBox::activated, this, [this, st](int index) {
            if (index < 0) return;
            // The item's data holds the stored value, while its text is only the wording on
            // screen; the state must get the former.
            st->chooseType(type_->itemData(index).toString().toStdString());
        });
        list_->add(row, QStringLiteral("EFTPOS Integration Type"));
    }
    fields_ = new TerminalFields(*st, true);
    list_->add(fields_, QStringLiteral("EFTPOS Integration"), true);
    // One row per switch. The key serves three purposes: object name, the name the state looks the
    // flag up by, and the entry in `switches_` that redraw() and switchOf() use.
    for (const TerminalSwitch& sw : terminalSwitches()) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        const QString title = QString::fromUtf8(sw.title);
        line->addWidget(caption(title), 1);
        auto* box = new QCheckBox;
        box->setObjectName(QString::fromLatin1(sw.key));
        box->setMinimumSize(56, 44);
        box->setStyleSheet(QString::fromLatin1(kSwitchStyle));
        line->addWidget(box);
        // The question names the switch by its title, this one as the system always asked it.
        const std::string name =
            std::string_view(sw.key) == "CASH_OUT_ENABLED" ? std::string("Enable Enable Cash Out Button") : std::string(sw.title);
        const std::string k = sw.key;
        connect(box, &QCheckBox::clicked, this, [this, st, box, k, name]() {
            // The click has already flipped the box. It is put back to the stored value with
            // signals blocked, and only then is the toggle requested. For a stored "off", the box
            // goes on with the click, off again here, and on only when a later redraw() finds the
            // flag set.
            const QSignalBlocker block(box);
            box->setChecked(st->flag(k.c_str()));  // stays as stored until confirmed
            st->toggle(k, name);
        });
        // Only the pointer to the key is kept, so the key's characters must live as long as the
        // page.
        switches_.emplace_back(sw.key, box);
        list_->add(row, title);
    }
    // Connected before loadValues(), so a change announced during loading is not missed.
    connect(st, &TerminalSettingsState::changed, this, [this]() { redraw(); });
    st->loadValues();
    list_->handOver(entry.args);
    // Draws once in any case, so the first picture does not depend on the state having sent a
    // signal.
    redraw();
}

EftposSettingsPage::~EftposSettingsPage() {
    // Closed some other way than its back key (the whole stack replaced): what may be kept is kept.
    state_->keep();
}

// Compares the characters and not the pointers, so a caller may pass its own literal. An unknown
// key gives null.
QCheckBox* EftposSettingsPage::switchOf(const char* key) const {
    for (const auto& [k, box] : switches_)
        if (std::string_view(k) == key) return box;
    return nullptr;
}

// Brings the whole page in line with the state: type box, gear, fields and switches, then the
// list. It runs on each changed signal, so it has to stay free of edits to the state.
void EftposSettingsPage::redraw() {
    TerminalSettingsState& st = *state_;
    {
        // Clearing and refilling would otherwise announce several index changes that nobody made.
        const QSignalBlocker block(type_);
        type_->clear();
        for (const auto& [value, shown] : st.typeChoices()) type_->addItem(shown, QString::fromStdString(value));
        // findData gives -1 for a value that is not among the choices, and the box then shows
        // nothing selected instead of a wrong type.
        type_->setCurrentIndex(type_->findData(QString::fromStdString(st.shownType())));
    }
    gear_->setVisible(st.showsGear());
    fields_->refresh();
    // The terminal area takes no room when the type has no fields (and no outcome to show).
    const bool empty = !st.showsVerifone() && !st.showsWindcave() && st.lastResult().isEmpty();
    // A type without fields still counts as present while a result text is waiting, so the outcome
    // of the last action stays readable. The mark is set before refilter() below goes over the
    // list.
    fields_->setProperty("absent", empty);
    for (const auto& [k, box] : switches_) {
        const QSignalBlocker block(box);
        box->setChecked(st.flag(k));
    }
    list_->refilter();
}

// Uses the same state class as the settings page, but opened for its PaymentTerminal page. The
// keys here act on the state directly, and the page closes itself after a successful save.
PaymentTerminalPage::PaymentTerminalPage(TerminalSettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<TerminalSettingsState>(services, TerminalSettingsState::Page::PaymentTerminal)) {
    Navigator& nav = services.nav;
    const int id = entry.id;
    QHBoxLayout* bar = nullptr;
    // The back arrow writes nothing: only "Save" stores.
    QVBoxLayout* col = frame(
        this, QStringLiteral("Payment Terminal"), services.pref.get(key::DARK_THEME), [&nav, id]() { nav.close(id); }, &bar);
    TerminalSettingsState* st = state_.get();
    settlement_ = new QPushButton(QStringLiteral("Settlement"));
    settlement_->setObjectName(QStringLiteral("settlement"));
    settlement_->setMinimumSize(140, 48);
    bar->addWidget(settlement_);
    connect(settlement_, &QPushButton::clicked, this, [st]() { st->settlement(); });

    auto* list = new SettingsList;
    col->addWidget(list, 1);
    // No "Log on" key on this page, so its fields' logonKey() is null.
    fields_ = new TerminalFields(*st, false);
    list->add(fields_, QStringLiteral("EFTPOS Integration"), true);
    auto* none =
        new QLabel(QStringLiteral("This terminal has no card terminal fields for its integration type. Choose the type under "
                                  "Settings, EFTPOS / PAYMENT."));
    none->setObjectName(QStringLiteral("noFields"));
    none->setWordWrap(true);
    list->addPlain(none);

    // A card payment the terminal never confirmed stops every further one until it is checked.
    auto* checks = new QHBoxLayout;
    checks->setContentsMargins(16, 8, 16, 0);
    check_ = new QPushButton(QStringLiteral("Check open card payment"));
    check_->setObjectName(QStringLiteral("checkOpenPayment"));
    check_->setMinimumHeight(48);
    checks->addWidget(check_, 1);
    connect(check_, &QPushButton::clicked, this, [st]() { st->checkOpenPayment(); });
    // Without a route there is no key at all, and `refunds_` and refundsKey() stay null.
    if (!services.unconfirmedRefundsRoute.isEmpty()) {
        refunds_ = new QPushButton(QStringLiteral("Unconfirmed card refunds"));
        refunds_->setObjectName(QStringLiteral("unconfirmedRefunds"));
        refunds_->setMinimumHeight(48);
        checks->addWidget(refunds_, 1);
        const QString route = services.unconfirmedRefundsRoute;
        connect(refunds_, &QPushButton::clicked, this, [&nav, route]() { (void)nav.push(route); });
    }
    col->addLayout(checks);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(16, 8, 16, 16);
    foot->addStretch(1);
    save_ = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
    save_->setObjectName(QStringLiteral("save"));
    save_->setMinimumSize(140, 56);
    save_->setStyleSheet(QStringLiteral("border-radius: 28px; font-weight: 700;"));
    foot->addWidget(save_);
    col->addLayout(foot);
    // Works like the settings page's way out: everything is passed as parameters, and the page is
    // checked after the wait because it may have been closed while saving.
    connect(save_, &QPushButton::clicked, this, [this, st, &nav, id]() {
        [](QPointer<PaymentTerminalPage> page, TerminalSettingsState* st, Navigator& nav, Dialogs& dialogs, int id) -> QCoro::Task<void> {
            Status saved = co_await st->save();
            if (!page) co_return;
            // Only a successful save closes the page. After a failure it stays open with what was
            // typed, and the alert gives the reason.
            if (saved) {
                nav.close(id);
                co_return;
            }
            // These are locals of the coroutine, so they stay alive until the alert has been
            // answered.
            std::string text = saved.error().message, title = "Not saved";
            co_await dialogs.showAlert(text, title);
        }(QPointer<PaymentTerminalPage>(this), st, nav, st->services().dialogs, id);
    });
    // The note about missing fields shows exactly when neither terminal group does. While the
    // state is busy, the three keys that start work are off; the refunds key is left as it is,
    // since it only opens another page.
    auto redraw = [this, st, none]() {
        fields_->refresh();
        none->setVisible(!st->showsVerifone() && !st->showsWindcave());
        settlement_->setEnabled(!st->busy());
        save_->setEnabled(!st->busy());
        check_->setEnabled(!st->busy());
    };
    connect(st, &TerminalSettingsState::changed, this, redraw);
    st->loadValues();
    list->handOver(entry.args);
    redraw();
}

// The bar has no title here, and the stretches around the box keep it in the middle of the page at
// any window size.
SmartPayPage::SmartPayPage(TerminalSettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<SmartPayPairingState>(services)) {
    Navigator& nav = services.nav;
    const int id = entry.id;
    QVBoxLayout* col = frame(this, QString(), services.pref.get(key::DARK_THEME), [&nav, id]() { nav.close(id); });
    col->addStretch(1);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("pairingBox"));
    box->setFixedSize(300, 300);
    box->setStyleSheet(QStringLiteral("QFrame#pairingBox { border: 1px solid #9e9e9e; border-radius: 10px; }"));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(16, 16, 16, 16);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("pairingStatus"));
    status_->setWordWrap(true);
    inner->addWidget(status_);
    inner->addStretch(1);
    key_ = lineField(QStringLiteral("pairingKey"), QStringLiteral("Enter a pairing key"));
    inner->addWidget(key_);
    inner->addSpacing(16);
    pair_ = new QPushButton(QStringLiteral("Pair"));
    pair_->setObjectName(QStringLiteral("pair"));
    pair_->setMinimumHeight(48);
    inner->addWidget(pair_);
    inner->addStretch(1);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(box);
    centre->addStretch(1);
    col->addLayout(centre);
    col->addStretch(1);
    SmartPayPairingState* st = state_.get();
    // Stored straight into the state's public member at each keystroke. redraw() never writes to
    // this field, so typed text survives it.
    connect(key_, &QLineEdit::textEdited, this, [st](const QString& t) { st->pairingKey = t; });
    connect(pair_, &QPushButton::clicked, this, [st]() { st->pairPOS(); });
    connect(st, &SmartPayPairingState::changed, this, [this]() { redraw(); });
    redraw();
}

// The key is locked while pairing runs, and the wording follows whether the register is paired
// already.
void SmartPayPage::redraw() {
    pair_->setEnabled(!state_->busy());
    status_->setText(state_->paired() ? QStringLiteral("This register is paired with a SmartPay terminal. Pair again to change it.")
                                      : QStringLiteral("Not paired yet: enter the pairing key the SmartPay terminal shows."));
}

// The three route handlers share one copy of the services through the shared pointer, which lives
// as long as any handler does. Each page opened gets its own copy from it.
void registerPaymentSettingsPages(RouteTable& routes, TerminalSettingsServices services) {
    auto s = std::make_shared<TerminalSettingsServices>(std::move(services));
    // Has to happen before pages are made, as they copy the value: without it the gear would have
    // an empty route and do nothing.
    if (s->smartPayRoute.isEmpty()) s->smartPayRoute = routes::kSmartPaySettings;
    routes.add(routes::kPaymentSettings, [s](const RouteEntry& e, QWidget* parent) { return new EftposSettingsPage(*s, e, parent); });
    routes.add(routes::kPaymentTerminal, [s](const RouteEntry& e, QWidget* parent) { return new PaymentTerminalPage(*s, e, parent); });
    routes.add(routes::kSmartPaySettings, [s](const RouteEntry& e, QWidget* parent) { return new SmartPayPage(*s, e, parent); });
}

}  // namespace vorn::ui
