/*
 * Shows the display's id for pairing and takes the address of the cluster head and the venue key.
 * The dialog stores nothing itself: it reads the kept values and passes on new ones through the
 * callbacks in its actions. Saving goes key first, then address, and stops at the first refusal
 * with a message in the dialog. It does not hide itself but emits closed(), which its owner has to
 * act on.
 */
#include "customerdisplay/ui/IpDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "customerdisplay/ui/QrView.h"

namespace vorn::customerdisplay::ui {

IpDialog::IpDialog(const std::string& displayId, Actions actions, QWidget* parent) : QFrame(parent), actions_(std::move(actions)) {
    // The parameter has been moved from by now, so the callbacks are reached through the member.
    // An unset callback counts as no address or no key.
    const std::string address = actions_.address ? actions_.address() : std::string();
    const bool linked = actions_.hasKey && actions_.hasKey();
    setObjectName(QStringLiteral("idDialog"));
    // The id selector keeps the white background and rounded corners on this frame; labels, being
    // frames as well, would otherwise take them too.
    setStyleSheet(
        QStringLiteral("#idDialog { background: white; border-radius: 8px; }"
                       "QLabel { color: black; background: transparent; }"
                       "QLineEdit { min-height: 44px; font-size: 16px; color: black; background: white;"
                       " border: 1px solid #888; }"
                       "QPushButton { min-height: 44px; min-width: 110px; font-size: 16px; }"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    auto* title = new QLabel(QStringLiteral("Display id: scan or type it into the terminal's customer display setting"), this);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 16px;"));
    col->addWidget(title);
    auto* code = new QrView(displayId, this);
    code->setObjectName(QStringLiteral("idQr"));
    code->setMinimumSize(140, 140);
    code->setMaximumSize(220, 220);
    col->addWidget(code, 1, Qt::AlignHCenter);
    auto* id = new QLabel(QString::fromStdString(displayId), this);
    id->setObjectName(QStringLiteral("idText"));
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    id->setAlignment(Qt::AlignCenter);
    id->setWordWrap(true);
    id->setStyleSheet(QStringLiteral("font-size: 18px; font-family: monospace;"));
    col->addWidget(id);

    auto* form = new QGridLayout();
    form->addWidget(new QLabel(QStringLiteral("Cluster head"), this), 0, 0);
    address_ = new QLineEdit(QString::fromStdString(address), this);
    address_->setPlaceholderText(QStringLiteral("address of the cluster head"));
    form->addWidget(address_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Venue key"), this), 1, 0);
    key_ = new QLineEdit(this);
    key_->setEchoMode(QLineEdit::Password);
    // A kept key is never filled into the field; only the placeholder tells that there is one.
    key_->setPlaceholderText(linked ? QStringLiteral("entered") : QStringLiteral("as shown on the cluster head"));
    form->addWidget(key_, 1, 1);
    col->addLayout(form);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("idMessage"));
    message_->setWordWrap(true);
    col->addWidget(message_);

    auto* buttons = new QHBoxLayout();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    buttons->addWidget(close);
    buttons->addStretch(1);
    buttons->addWidget(save);
    col->addLayout(buttons);
    // Close emits the signal directly, so whatever was typed is dropped without reaching a
    // callback.
    connect(close, &QPushButton::clicked, this, &IpDialog::closed);
    connect(save, &QPushButton::clicked, this, &IpDialog::save);
}

void IpDialog::save() {
    const std::string key = key_->text().trimmed().toStdString();
    // An empty field means no change, so the kept key survives a save that only alters the
    // address.
    if (!key.empty() && actions_.enterKey) {
        if (Status st = actions_.enterKey(key); !st) {
            message_->setText(QStringLiteral("The venue key was not taken: ") + QString::fromStdString(st.error().message) +
                              QStringLiteral(". Type it again as the cluster head shows it."));
            return;
        }
        // If the address is refused below, the dialog stays open; with the field empty, the next
        // Save does not submit the accepted key again.
        key_->clear();
    }
    const std::string address = address_->text().trimmed().toStdString();
    // Emptying the address field does not remove the kept address; the call is just skipped and
    // the dialog closes.
    if (!address.empty() && actions_.connectHead) {
        if (Status st = actions_.connectHead(address); !st) {
            message_->setText(QString::fromStdString(st.error().message) + QStringLiteral("."));
            return;
        }
    }
    Q_EMIT closed();
}

}  // namespace vorn::customerdisplay::ui
