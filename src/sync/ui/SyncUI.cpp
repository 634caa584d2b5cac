/*
 * Puts a dimmed layer with a centred card over its parent and shows a running sync on it. The
 * widget owns the progress state and listens to two signals: a change redraws label, bar and
 * percentage from the state's current values, and the end closes the dialog's route with a boolean
 * saying whether the sync ran. The constructor also starts the sync, so both connections have to
 * exist before that last call.
 */
#include "sync/ui/SyncUI.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vorn::ui {

SyncUI::SyncUI(Sync& sync, Navigator& nav, const RouteEntry& entry, QWidget* parent) : QWidget(parent) {
    // value() throws on JSON that is not an object, so is_object() is tested first; a route opened
    // without arguments runs with both flags false.
    const bool force = entry.args.is_object() && entry.args.value("force", false);
    const bool dropTables = entry.args.is_object() && entry.args.value("dropTables", false);
    state_ = std::make_unique<SyncProgressState>(sync, force, dropTables);
    setObjectName(QStringLiteral("syncBarrier"));
    // A QWidget subclass does not paint a stylesheet background without this attribute, and the
    // dimming below would not show.
    setAttribute(Qt::WA_StyledBackground);
    // The barrier dims what is beneath and takes every tap: nothing closes the dialog but the sync's end.
    setStyleSheet(QStringLiteral("QWidget#syncBarrier { background: rgba(0, 0, 0, 0.45); }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("card"));
    card->setMinimumWidth(360);
    card->setMaximumWidth(560);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(28, 24, 28, 24);
    col->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Sync"));
    title->setObjectName(QStringLiteral("dialogTitle"));
    col->addWidget(title);
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("syncLabel"));
    label_->setWordWrap(true);
    col->addWidget(label_);
    col->addSpacing(12);
    bar_ = new QProgressBar;
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(8);
    bar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: #e0e0e5; border: none; border-radius: 4px; }"
                       "QProgressBar::chunk { background: #febf01; border-radius: 4px; }"));
    col->addWidget(bar_);
    percent_ = new QLabel;
    percent_->setObjectName(QStringLiteral("syncPercent"));
    percent_->setAlignment(Qt::AlignRight);
    percent_->setStyleSheet(QStringLiteral("font-size: 14px; color: #555;"));
    col->addWidget(percent_);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();

    // The handler for the end, below, copies the route id because entry is only borrowed for this
    // call. It holds nav by reference, so the navigator has to outlive the widget.
    connect(state_.get(), &SyncProgressState::changed, this, &SyncUI::redraw);
    // Queued: a sync that cannot start ends while the window is still making this page.
    connect(
        state_.get(), &SyncProgressState::finished, this, [&nav, id = entry.id](bool ran) { nav.close(id, Json(ran)); },
        Qt::QueuedConnection);
    // Fills the labels from the initial state, so they are not blank before the first change is
    // signalled.
    redraw();
    state_->start();
}

SyncUI::~SyncUI() = default;

void SyncUI::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        e->accept();  // refused: only the sync's end closes the dialog
        return;
    }
    QWidget::keyPressEvent(e);
}

void SyncUI::redraw() {
    label_->setText(state_->label());
    bar_->setValue(state_->percent());
    percent_->setText(QString::number(state_->percent()) + QStringLiteral("%"));
}

}  // namespace vorn::ui
