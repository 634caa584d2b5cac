/*
 * Builds the sync page around an UnSync that it owns: two cards with counts and a push button, the
 * offline switch, the export button and the list of outcomes. User actions go straight to the
 * state, and its changed signal leads to redraw, which copies the state into the widgets. The list
 * of outcomes is the exception, as it is extended and not rebuilt. The end of an export comes by a
 * signal of its own and is shown as a snackbar.
 */
#include "sync/ui/SyncInfo.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/ui/AppStyle.h"
#include "base/ui/BackKey.h"

namespace vorn::ui {

namespace {
QPushButton* button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(48);
    return b;
}

// A card of one kind: its title, the two counts and its managed push.
QFrame* card(const QString& title, QLabel*& total, QLabel*& waiting, QPushButton*& sync) {
    // The labels and the button are handed back through the reference parameters, which lets one
    // function fill the members of both cards. The members have no value before that, so both
    // cards must exist before the first redraw.
    auto* f = new QFrame;
    f->setObjectName(QStringLiteral("card"));
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(20, 16, 20, 16);
    auto* t = new QLabel(title);
    t->setObjectName(QStringLiteral("title"));
    col->addWidget(t);
    total = new QLabel;
    waiting = new QLabel;
    col->addWidget(total);
    col->addWidget(waiting);
    sync = button(QStringLiteral("Managed Sync"), "primary");
    col->addWidget(sync);
    return f;
}
}  // namespace

SyncInfo::SyncInfo(UnSync::Services services, std::function<void()> back, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<UnSync>(services)), dialogs_(services.dialogs) {
    QVBoxLayout* lay = pageLayout(this);
    QHBoxLayout* bar = nullptr;
    lay->addWidget(topBar(bar));
    auto* b = button(QStringLiteral("‹ Back"), "link");
    b->setMinimumWidth(110);
    markBackKey(b);
    connect(b, &QPushButton::clicked, this, [back]() {
        if (back) back();
    });
    bar->addWidget(b);
    auto* title = new QLabel(QStringLiteral("Sync Info"));
    title->setObjectName(QStringLiteral("title"));
    bar->addWidget(title, 1);
    export_ = button(QStringLiteral("Export"), "export");
    bar->addWidget(export_);
    offline_ = new QCheckBox(QStringLiteral("offline Sync"));
    offline_->setMinimumHeight(48);
    offline_->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 40px; height: 28px; }"));
    bar->addWidget(offline_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 16);
    body->setSpacing(12);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    cards->addWidget(card(QStringLiteral("Tickets"), ticketTotal_, ticketWaiting_, ticketSync_), 1);
    cards->addWidget(card(QStringLiteral("Orders"), orderTotal_, orderWaiting_, orderSync_), 1);
    body->addLayout(cards);
    damaged_ = new QLabel;
    damaged_->setObjectName(QStringLiteral("damagedRecords"));
    damaged_->setWordWrap(true);
    damaged_->setStyleSheet(QStringLiteral("color: #c62828;"));
    body->addWidget(damaged_);
    auto* heading = new QLabel(QStringLiteral("Pushed records"));
    heading->setObjectName(QStringLiteral("subtitle"));
    body->addWidget(heading);
    outcomes_ = new QListWidget;
    outcomes_->setObjectName(QStringLiteral("touchRows"));
    outcomes_->setWordWrap(true);
    outcomes_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 6px 8px; }"));
    body->addWidget(outcomes_, 1);
    lay->addLayout(body, 1);

    // Captured as a plain pointer by the handlers; the page owns the state for its whole life.
    UnSync* s = state_.get();
    connect(s, &UnSync::changed, this, &SyncInfo::redraw);
    connect(ticketSync_, &QPushButton::clicked, this, [s]() { s->managedTicketSync(); });
    connect(orderSync_, &QPushButton::clicked, this, [s]() { s->managedOrderSync(); });
    // toggled fires on every change of the box, from code as well as from the user, which is why
    // redraw blocks the box's signals while setting it.
    connect(offline_, &QCheckBox::toggled, this, [s](bool on) { s->syncToggle(on); });
    connect(export_, &QPushButton::clicked, this, [this, s]() {
        // The call gives back the target path while the copy is still under way, so the dialog
        // only announces it; the result follows with exportEnded. Without dialogs the export still
        // runs, but nothing is announced.
        const QString path = s->exportDatabase();
        if (dialogs_)
            dialogs_->show(Dialogs::formFor(
                "showAlert", QStringLiteral("The database is being copied to %1").arg(QDir::toNativeSeparators(path)).toStdString(),
                "Alert"));
    });
    // The success flag is not used, so the message itself has to tell how the export went.
    connect(s, &UnSync::exportEnded, this, [this](bool, QString message) {
        if (dialogs_) dialogs_->snackbar("Alert", message.toStdString());
    });
    // Called once all connections stand, so changes it signals are not missed.
    state_->onReady();
    redraw();
}

SyncInfo::~SyncInfo() = default;

void SyncInfo::redraw() {
    const UnSync::Counts& c = state_->counts();
    ticketTotal_->setText(QStringLiteral("Total %1").arg(c.tickets));
    ticketWaiting_->setText(QStringLiteral("Unsynced %1").arg(c.unsyncedTickets));
    orderTotal_->setText(QStringLiteral("Total %1").arg(c.orders));
    orderWaiting_->setText(QStringLiteral("Unsynced %1").arg(c.unsyncedOrders));
    // The warning takes up room only when there is damaged text to report.
    const QString damaged = QString::fromStdString(state_->damagedText());
    damaged_->setText(damaged);
    damaged_->setVisible(!damaged.isEmpty());
    // One busy flag covers both pushes, so neither can be started while the state is busy.
    ticketSync_->setEnabled(!state_->busy());
    orderSync_->setEnabled(!state_->busy());
    export_->setEnabled(!state_->exporting());
    {
        // Without the blocker, setting a differing value would emit toggled and call syncToggle as
        // if the user had tapped the box. The block ends with the braces.
        const QSignalBlocker quiet(offline_);
        offline_->setChecked(state_->lockSync());
    }
    const auto& list = state_->outcomes();
    // Only entries beyond the rows already shown are added: with 3 rows and 5 outcomes, entries 3
    // and 4 are appended. This relies on outcomes only growing at the end; a change to an earlier
    // entry would not show.
    for (int i = outcomes_->count(); i < static_cast<int>(list.size()); ++i) {
        const UnSync::Outcome& o = list[static_cast<size_t>(i)];
        // An unsent record "A" with detail "B" reads "A: still waiting — B"; without a detail the
        // dash is left out.
        QString line = QString::fromStdString(o.what) + (o.sent ? QStringLiteral(": sent") : QStringLiteral(": still waiting"));
        if (!o.detail.empty()) line += QStringLiteral(" — ") + QString::fromStdString(o.detail);
        auto* item = new QListWidgetItem(line);
        item->setForeground(o.sent ? QColor(0x2e, 0x7d, 0x32) : QColor(0xc6, 0x28, 0x28));
        outcomes_->addItem(item);
    }
    if (outcomes_->count()) outcomes_->scrollToBottom();
}

}  // namespace vorn::ui
