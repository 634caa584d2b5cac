/*
 * Builds the print settings page from the table of rows in PrintOptionsState. The constructor asks
 * rowFor() for one widget per row and puts it into a searchable list. Switch rows write through
 * the preferences, while text, choice and relay rows pass each edit to state_ at once, so the page
 * has no save step. rowFor() also records the switches and the relay widgets in members, which the
 * refresh callback and showRelayPart() use later.
 */
#include "devices/ui/PrintOptionsPage.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "base/Dialogs.h"
#include "base/ui/AppStyle.h"
#include "base/ui/SearchWrapper.h"
#include "base/ui/SettingsList.h"
#include "base/ui/SwitchRow.h"
#include "base/ui/TouchRows.h"
#include "devices/DevicePorts.h"
#include "devices/DevicesRoutes.h"
#include "devices/ui/PrinterWidgets.h"

namespace vorn::ui {

namespace {

QLabel* rowLabel(const QString& t) {
    auto* l = new QLabel(t);
    l->setWordWrap(true);
    l->setMinimumHeight(44);
    return l;
}

QPushButton* linkRow(const QString& text) {
    auto* b = new QPushButton(text + QStringLiteral("   \u203a"));
    b->setFlat(true);
    b->setMinimumHeight(48);
    b->setStyleSheet(QStringLiteral("text-align: left; font-size: 16px;"));
    return b;
}

}  // namespace

PrintOptionsPage::PrintOptionsPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services) {
    setObjectName(QStringLiteral("printOptions"));
    // The relay listener is null when the shell gives no function for it or the program is not
    // running yet; the state is built either way.
    state_ = std::make_unique<PrintOptionsState>(s_.pref, s_.relay ? s_.relay() : nullptr);
    QVBoxLayout* col = pageLayout(this);
    QHBoxLayout* bar = nullptr;
    // Copied because the title bar's callback runs long after the entry reference has ended.
    const int id = entry.id;
    col->addWidget(printerTitleBar(
        QStringLiteral("Printers & Settings"), [this, id]() { s_.nav.close(id); }, bar));
    list_ = new SettingsList;
    for (const PrintOptionRow& row : PrintOptionsState::rows()) {
        QWidget* w = rowFor(row);
        // rowFor() returns null for a row that cannot be shown, such as a switch without the
        // dialogs service; the page then goes on without it.
        if (!w) continue;
        list_->add(w, row.title(), row.kind == PrintOptionRow::Kind::Heading);
    }
    col->addWidget(list_, 1);
    list_->handOver(entry.args);
}

PrintOptionsPage::~PrintOptionsPage() = default;

// Returns a widget without a parent, for the list to take in. Handlers made here run after the row
// reference has ended, so those that need the row keep a copy. The Relay case fills members of
// which there is one set, so the table should hold one such row at most.
QWidget* PrintOptionsPage::rowFor(const PrintOptionRow& row) {
    using K = PrintOptionRow::Kind;
    switch (row.kind) {
        case K::Listing: {
            auto* b = linkRow(row.label);
            b->setObjectName(QStringLiteral("allPrinters"));
            connect(b, &QPushButton::clicked, this, [this]() { s_.nav.open(routes::kPrinterListing); });
            return b;
        }
        case K::Drawer: {
            auto* b = linkRow(row.label);
            b->setObjectName(QStringLiteral("drawer"));
            connect(b, &QPushButton::clicked, this, [this]() { s_.nav.open(routes::kDrawerSettings); });
            return b;
        }
        case K::Switch: {
            // SwitchRow takes both by reference, so without the dialogs or a flag there is nothing
            // to build it from.
            if (!s_.dialogs || !row.flag) return nullptr;
            // Two rows may show one setting: every switch follows a change.
            auto* sw = new SwitchRow(
                *row.flag, row.label, s_.pref, *s_.dialogs,
                [this](bool) {
                    // Captures the page and not the list, so switches added after this one are
                    // refreshed too.
                    for (SwitchRow* s : switches_) s->refresh();
                },
                row.inverted);
            if (!row.confirm.isEmpty()) sw->setConfirmText(row.confirm);
            switches_.push_back(sw);
            return sw;
        }
        case K::Text: {
            auto* w = new QWidget;
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(rowLabel(row.label), 1);
            auto* f = new QLineEdit(state_->text(row));
            f->setObjectName(QStringLiteral("textSetting"));
            f->setFixedWidth(100);
            f->setMinimumHeight(44);
            // The copy lives in the handler below for as long as the field does.
            const PrintOptionRow r = row;
            // Each keystroke is passed on, so half-typed text reaches the state as well.
            connect(f, &QLineEdit::textEdited, this, [this, r](const QString& t) { state_->setText(r, t); });
            h->addWidget(f);
            return w;
        }
        case K::Choice: {
            auto* c = new QComboBox;
            c->setObjectName(QStringLiteral("choiceSetting"));
            c->addItems(row.choices);
            c->setMinimumSize(200, 44);
            makeRowsTouchSized(c);
            // A stored choice that stands third gives index 2. One that is not in the list gives
            // -1, which leaves the box without a selection instead of showing a wrong value. As
            // only activated is connected, setting the index stores nothing.
            c->setCurrentIndex(static_cast<int>(row.choices.indexOf(state_->choice(row))));
            const PrintOptionRow r = row;
            connect(c, &QComboBox::activated, this, [this, r, c](int i) {
                // The text is handed over, not the index, to match the lookup by text above.
                if (i >= 0) state_->setChoice(r, c->itemText(i));
            });
            auto* w = new QWidget;
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(c);
            h->addStretch(1);
            return w;
        }
        case K::Heading: {
            auto* l = rowLabel(row.label);
            l->setStyleSheet(QStringLiteral("font-weight: 700;"));
            return l;
        }
        case K::Relay: {
            auto* w = new QWidget;
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            auto* left = new QVBoxLayout;
            left->addWidget(rowLabel(row.label));
            auto* c = new QComboBox;
            c->setObjectName(QStringLiteral("relayRole"));
            c->addItems(row.choices);
            c->setMinimumSize(160, 44);
            makeRowsTouchSized(c);
            c->setCurrentIndex(static_cast<int>(row.choices.indexOf(state_->relayRole())));
            connect(c, &QComboBox::activated, this, [this, c](int i) {
                if (i < 0) return;
                state_->setRelayRole(c->itemText(i));
                // The part on the right depends on the role, so it is switched at once.
                showRelayPart();
            });
            left->addWidget(c);
            h->addLayout(left, 1);
            relayPart_ = new QStackedWidget;
            relayPart_->setFixedWidth(200);
            // The order of the three pages is fixed by the indexes in showRelayPart(): 0 is this
            // blank one, 1 the master's event, 2 the field for the master's name. A page added in
            // between would shift them.
            relayPart_->addWidget(new QWidget);
            masterEvent_ = new QLabel;
            masterEvent_->setObjectName(QStringLiteral("masterEvent"));
            masterEvent_->setAlignment(Qt::AlignTop | Qt::AlignRight);
            masterEvent_->setWordWrap(true);
            masterEvent_->setTextInteractionFlags(Qt::TextSelectableByMouse);
            relayPart_->addWidget(masterEvent_);
            relayTarget_ = new QLineEdit;
            relayTarget_->setObjectName(QStringLiteral("relayTarget"));
            relayTarget_->setPlaceholderText(QStringLiteral("Master's relay name"));
            relayTarget_->setMinimumHeight(44);
            connect(relayTarget_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->setRelayTarget(t); });
            relayPart_->addWidget(relayTarget_);
            h->addWidget(relayPart_);
            // Called only after all three pages are in the stack, to show the one for the stored
            // role.
            showRelayPart();
            return w;
        }
        case K::MasterRelay: {
            auto* w = new QWidget;
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(rowLabel(row.label), 1);
            auto* name = new QLabel(state_->masterRelayName());
            name->setObjectName(QStringLiteral("masterRelayName"));
            name->setTextInteractionFlags(Qt::TextSelectableByMouse);
            h->addWidget(name);
            auto* copy = new QPushButton(QStringLiteral("\u2398"));
            copy->setObjectName(QStringLiteral("copyRelayName"));
            copy->setToolTip(QStringLiteral("Copy"));
            copy->setMinimumSize(48, 44);
            connect(copy, &QPushButton::clicked, this, [this]() {
                // Asks the state again at the tap, so the copied name is the current one even if
                // the label was filled earlier.
                if (QClipboard* c = QGuiApplication::clipboard()) c->setText(state_->masterRelayName());
            });
            h->addWidget(copy);
            return w;
        }
    }
    // Reached by a kind without a case; the constructor skips such a row.
    return nullptr;
}

// Shows the part of the relay row that fits the stored role. The comparison is exact: "MASTER"
// gives page 1 and "SLAVE" page 2, while an empty role or other spelling such as "Master" gives
// the blank page 0.
void PrintOptionsPage::showRelayPart() {
    // Null until the Relay row has been built.
    if (!relayPart_) return;
    const QString role = state_->relayRole();
    if (role == QStringLiteral("MASTER")) {
        // Read anew on each call, so the label shows the event as it was when the role was last
        // shown or chosen; it does not follow later changes by itself.
        masterEvent_->setText(state_->masterEvent());
        relayPart_->setCurrentIndex(1);
    } else if (role == QStringLiteral("SLAVE")) {
        relayPart_->setCurrentIndex(2);
    } else {
        relayPart_->setCurrentIndex(0);
    }
}

}  // namespace vorn::ui
