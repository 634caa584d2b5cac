/*
 * Draws the settings form and hands edits to a state object, which stores them or, for the checked
 * numbers, may refuse them with a reason shown under the field. The back key and scroll area are
 * made once, while the form inside is emptied and filled again from the state after a switch
 * changes. The category chooser takes another path: a request runs under a waiting cover, its
 * reply opens a panel of check boxes, and their marks gather in a working copy that reaches the
 * state on OK.
 */
#include "kds/ui/KdsSettingsPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "base/ui/Spinner.h"
#include "kds/KdsSettings.h"

namespace vorn::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* button(const QString& text) {
    auto* b = new QPushButton(text);
    b->setMinimumSize(44, 44);
    return b;
}

QLabel* label(const QString& text) {
    auto* l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    l->setWordWrap(true);
    return l;
}

// The line under a field that says why what was typed is not kept; hidden while the field holds a good value.
QLabel* refusal() {
    auto* l = new QLabel;
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #ff8a80; font-size: 14px;"));
    l->hide();
    return l;
}

// An ok status hides the line and empties the field's own style sheet, leaving the page's
// QLineEdit rule to shape it; a failed one shows the message and a red border. Both are set on
// every call, so a corrected value clears the earlier mark.
void showRefusal(QLineEdit* field, QLabel* why, const Status& st) {
    why->setVisible(!st.ok());
    if (!st.ok()) why->setText(QString::fromStdString(st.error().message));
    field->setStyleSheet(st.ok() ? QString() : QStringLiteral("border: 2px solid #f44336;"));
}

}  // namespace

KdsSettingsPage::KdsSettingsPage(const KdsServices& services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), services_(services), routeId_(entry.id), state_(services.pref) {
    setObjectName(QStringLiteral("kdsSettingsPage"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the black would not appear.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#kdsSettingsPage { background: black; } QLineEdit { min-height: 40px; font-size: 16px; }"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    bar->addSpacing(kStripReserve);  // the window's own buttons sit there
    auto* back = button(QStringLiteral("\u2190"));
    back->setToolTip(QStringLiteral("Back"));
    markBackKey(back);
    Navigator& nav = services_.nav;
    connect(back, &QPushButton::clicked, this, [&nav, id = routeId_]() { nav.close(id); });
    bar->addWidget(back);
    auto* title = new QLabel(QStringLiteral("Settings"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
    bar->addWidget(title, 1);
    col->addLayout(bar);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: black; }"));
    body_ = new QWidget;
    bodyCol_ = new QVBoxLayout(body_);
    scroll->setWidget(body_);
    col->addWidget(scroll, 1);
    build();
}

KdsSettingsPage::~KdsSettingsPage() = default;

void KdsSettingsPage::build() {
    // Made anew with the stored values at each build, as a switch change rebuilds the page.
    while (QLayoutItem* item = bodyCol_->takeAt(0)) {
        // takeAt() hands over the item but not its widget, so the two are disposed of separately:
        // the item at once, the widget through the event loop. One level of nesting is enough,
        // since the rows added below hold their widgets directly.
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (inner->widget()) inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    for (const auto& row : KdsSettingsState::sizeRows()) {
        auto* line = new QHBoxLayout;
        line->addWidget(label(QStringLiteral("%1 Name").arg(QString::fromLatin1(row.item))), 2);
        auto* plus = button(QStringLiteral("+"));
        auto* field = new QLineEdit(q(state_.sizeText(row)));
        field->setObjectName(QStringLiteral("size_%1").arg(QString::fromLatin1(row.item)));
        field->setPlaceholderText(QStringLiteral("%1 Width").arg(QString::fromLatin1(row.item)));
        auto* minus = button(QStringLiteral("\u2212"));
        plus->setObjectName(QStringLiteral("plus_%1").arg(QString::fromLatin1(row.item)));
        minus->setObjectName(QStringLiteral("minus_%1").arg(QString::fromLatin1(row.item)));
        auto* why = refusal();
        // textEdited comes from typing, not from setText(), so the refill in step below does not
        // send the value through setSizeText() a second time. row is captured by copy, as the
        // loop's reference ends with the loop.
        connect(field, &QLineEdit::textEdited, this,
                [this, row, field, why](const QString& t) { showRefusal(field, why, state_.setSizeText(row, t.toStdString())); });
        // The state moves first and the field is then read back from it, so the two agree. A false
        // result leaves the text and any refusal as they were; after a true one the empty Status
        // clears the refusal the old text may have had.
        auto step = [this, row, field, why](int d) {
            if (state_.stepSize(row, d)) {
                field->setText(q(state_.sizeText(row)));
                showRefusal(field, why, Status{});
            }
        };
        connect(plus, &QPushButton::clicked, this, [step]() { step(1); });
        connect(minus, &QPushButton::clicked, this, [step]() { step(-1); });
        line->addWidget(plus);
        line->addWidget(field, 1);
        line->addWidget(minus);
        bodyCol_->addLayout(line);
        bodyCol_->addWidget(why);
    }
    struct TextRow {
        QString title;
        const Setting<std::string>* setting;
        QString hint;
        bool secret;
        int least = -1;  // a whole number of at least this many units; -1: any text
        const char* unit = "";
    };
    // A row that stops after the fourth value takes the defaults, least -1 and no unit, and so
    // accepts any text. Alert Duration passes 0 with minutes and Order Hold Status 1 with hours,
    // which sends them down the checked path below.
    const TextRow texts[] = {
        {QStringLiteral("Alert Duration"), &key::ALERT_DURATION, QStringLiteral("alert duration"), false, 0, "minutes"},
        {QStringLiteral("Order relay"), &key::ORDER_RELAY, QStringLiteral("Order relay"), false},
        {QStringLiteral("Order Hold Status"), &key::ORDER_HOLD_STATUS, QStringLiteral("Order Hold Status"), false, 1, "hours"},
        {QStringLiteral("Category verification code"), &key::kds_category_code,
         QStringLiteral("the code the back office gave for the category list"), true},
    };
    for (const TextRow& t : texts) {
        bodyCol_->addWidget(label(t.title));
        auto* field = new QLineEdit(q(state_.text(*t.setting)));
        field->setObjectName(QString::fromLatin1(t.setting->key));
        field->setPlaceholderText(t.hint);
        if (t.secret) field->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        // t and the table end with build(), so the handlers keep the pointer to the setting
        // itself, which has static storage.
        const Setting<std::string>* k = t.setting;
        if (t.least < 0) {
            connect(field, &QLineEdit::textEdited, this, [this, k](const QString& v) { state_.setText(*k, v.toStdString()); });
            bodyCol_->addWidget(field);
            continue;
        }
        auto* why = refusal();
        connect(field, &QLineEdit::textEdited, this, [this, k, field, why, least = t.least, unit = t.unit](const QString& v) {
            showRefusal(field, why, state_.setWholeText(*k, v.toStdString(), least, unit));
        });
        bodyCol_->addWidget(field);
        bodyCol_->addWidget(why);
    }
    if (state_.relayButtonsShown()) {
        // No action is given to these yet: they are shown and do nothing.
        auto* row = new QHBoxLayout;
        for (const QString& s :
             {QStringLiteral("Remove All Pending"), QStringLiteral("Remove All Preapred"), QStringLiteral("Remove All")}) {
            auto* b = button(s);
            b->setObjectName(QStringLiteral("relayButton"));
            row->addWidget(b);
        }
        bodyCol_->addLayout(row);
    }
    struct Switch {
        QString title;
        const Setting<bool>* setting;
    };
    const Switch switches[] = {{QStringLiteral("Reduced Screen"), &key::Reduced},
                               {QStringLiteral("Bumb Screen"), &key::MINI_MODE},
                               {QStringLiteral("Alternative count"), &key::ALTERNATIVECOUNT},
                               {QStringLiteral("Hold Visibility"), &key::Hold_Visibility}};
    for (const Switch& s : switches) {
        auto* box = new QCheckBox(s.title);
        box->setObjectName(QString::fromLatin1(s.setting->key));
        box->setMinimumHeight(44);
        box->setStyleSheet(
            QStringLiteral("QCheckBox { color: white; font-size: 16px; } QCheckBox::indicator { width: 28px; height: 28px; }"));
        // Set before toggled is connected. The other way round, a stored true would run the
        // handler, which queues a build, which would set the box again, and the page would rebuild
        // without end.
        box->setChecked(state_.flag(*s.setting));
        const Setting<bool>* k = s.setting;
        connect(box, &QCheckBox::toggled, this, [this, k](bool on) {
            state_.setFlag(*k, on);
            // Queued so that the box finishes its signal before build() takes the form apart; with
            // this as the context, a call still waiting is dropped if the page is destroyed.
            // Fields are refilled from the state, so refused text disappears with its field.
            QMetaObject::invokeMethod(
                this, [this]() { build(); }, Qt::QueuedConnection);
        });
        bodyCol_->addWidget(box);
    }
    auto* cats = button(QStringLiteral("Select category \u25be"));
    cats->setObjectName(QStringLiteral("selectCategory"));
    connect(cats, &QPushButton::clicked, this, [this]() { selectCategories(); });
    bodyCol_->addWidget(cats);
    auto* settings = button(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("mainSettings"));
    const QString route = services_.settingsRoute;
    Navigator& nav = services_.nav;
    connect(settings, &QPushButton::clicked, this, [&nav, route]() { nav.open(route); });
    bodyCol_->addWidget(settings);
    bodyCol_->addStretch(1);
}

QCoro::Task<void> KdsSettingsPage::selectCategories() {
    // The page may be closed while the reply is awaited, so after the co_await nothing of this may
    // be touched until self has been checked.
    QPointer<KdsSettingsPage> self(this);
    // The waiting sign over the page; a tap on it closes it, and the reply still opens the chooser.
    if (!waiting_) {
        // Made once and kept for later requests. It lies outside the layout, over the form, so it
        // receives the taps meant for what is beneath and needs its geometry set at each showing.
        auto* w = new QPushButton(this);
        w->setObjectName(QStringLiteral("kdsWaiting"));
        w->setStyleSheet(QStringLiteral("background: rgba(0,0,0,160); border: none;"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new Spinner(48), 0, Qt::AlignCenter);
        connect(w, &QPushButton::clicked, w, &QWidget::hide);
        waiting_ = w;
    }
    waiting_->setGeometry(rect());
    waiting_->show();
    waiting_->raise();
    const Pref& pref = services_.pref;
    Result<std::vector<KdsSettingsState::Category>> list = co_await KdsSettingsState::fetchCategories(pref);
    if (!self) co_return;
    if (!list) co_return;  // the waiting sign stays until it is tapped away, as the list never came
    waiting_->hide();
    showCategories(std::move(*list));
}

void KdsSettingsPage::showCategories(std::vector<KdsSettingsState::Category> list) {
    auto* frame = new QFrame(this);
    chooser_ = frame;
    frame->setObjectName(QStringLiteral("kdsCategories"));
    frame->setStyleSheet(QStringLiteral("QFrame#kdsCategories { background: white; border-radius: 8px; } QCheckBox { font-size: 16px; }"));
    auto* col = new QVBoxLayout(frame);
    auto* title = new QLabel(QStringLiteral("Select Categories"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    col->addWidget(title);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget;
    auto* rowCol = new QVBoxLayout(rows);
    // Shared by the handlers of the boxes and of OK, so it lives as long as their connections.
    // Ticks change this copy alone, and CANCEL lets it go unsaved. An id that is selected but not
    // in the list has no box and stays in the copy.
    auto selection = std::make_shared<std::vector<int64_t>>(state_.initialSelection());
    for (const auto& c : list) {
        auto* box = new QCheckBox(q(c.name));
        box->setMinimumHeight(44);
        box->setChecked(std::find(selection->begin(), selection->end(), c.id) != selection->end());
        const int64_t id = c.id;
        connect(box, &QCheckBox::toggled, this, [selection, id](bool on) { KdsSettingsState::toggle(*selection, id, on); });
        rowCol->addWidget(box);
    }
    rowCol->addStretch(1);
    scroll->setWidget(rows);
    col->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    auto* cancel = button(QStringLiteral("CANCEL"));
    cancel->setObjectName(QStringLiteral("categoriesCancel"));
    auto* ok = button(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("categoriesOk"));
    // The frame is hidden at once because deleteLater() waits for the event loop, and that wait is
    // needed since the click comes from a button inside the frame. The comparison keeps a chooser
    // opened later from being forgotten when an older one closes.
    auto close = [this, frame]() {
        frame->hide();
        if (chooser_ == frame) chooser_ = nullptr;
        frame->deleteLater();
    };
    connect(cancel, &QPushButton::clicked, frame, close);
    connect(ok, &QPushButton::clicked, frame, [this, close, selection]() {
        state_.saveSelection(*selection);
        close();
    });
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    col->addLayout(buttons);
    // At most 520 by 480, with 20 free on each side on a smaller page. A page of 1000 by 700 gives
    // 520 by 480 at (240, 110); one 500 wide gives a width of 460 at left 20.
    const int w = std::min(width() - 40, 520);
    const int h = std::min(height() - 40, 480);
    frame->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    frame->show();
    frame->raise();
}

}  // namespace vorn::ui
