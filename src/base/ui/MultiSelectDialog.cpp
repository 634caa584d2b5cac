/*
 * Lets the user tick several named items on a card over a dimmed window and answers the dialog's
 * route with their ids. The route's arguments are parsed into a form, which decides between
 * flowing chips and rows of switches. Either way a toggle updates only `chosen_`, a working copy
 * of the form's choice, and ok() alone hands it to the navigator. Both ok() and cancel() finish by
 * closing the route; the view does not hide or delete itself here.
 */
#include "base/ui/MultiSelectDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "base/ui/ButtonText.h"
#include "base/ui/CloseIcon.h"
#include "base/ui/DialogFrame.h"
#include "base/ui/FlowRows.h"

namespace vorn::ui {

MultiSelectDialog::MultiSelectDialog(Navigator& nav, const RouteEntry& entry, QWidget* window)
    : QWidget(window), nav_(nav), id_(entry.id), form_(MultiSelectForm::fromArgs(entry.args)), chosen_(form_.chosen) {
    setObjectName(QStringLiteral("multiSelect"));
    // A QWidget subclass paints its style sheet background, here the dimming, only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setProperty("dialogKind", QString::fromLatin1(kMultiSelectKind));
    setStyleSheet(
        QStringLiteral("QWidget#multiSelect { background: rgba(0,0,0,0.55); }"
                       "QFrame#multiSelectCard { background: white; border-radius: 16px; }"
                       "QFrame#multiSelectCard QLabel, QFrame#multiSelectCard QCheckBox { color: #1d1d1f; font-size: 18px; }"
                       "QFrame#multiSelectCard QPushButton { min-height: 48px; font-size: 17px; }"
                       "QPushButton#chip { border: 2px solid #9e9e9e; border-radius: 22px; padding: 4px 14px; background: #fafafa; "
                       "color: #1d1d1f; }"
                       "QPushButton#chip:checked { background: #febf01; border-color: #febf01; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("multiSelectCard"));
    // The minimum must be set before boundCard(), which reads it and cuts it to the room. In a 400
    // px wide window it is 368, and the room then caps the card at 384.
    card_->setMinimumWidth(std::min(420, window->width() - 32));
    boundCard(card_, window);
    outer->addWidget(card_, 0, Qt::AlignCenter);
    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(20, 16, 20, 16);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QString::fromStdString(form_.title));
    title->setObjectName(QStringLiteral("multiSelectTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    head->addWidget(title, 1);
    // The chips have no cancel of their own: the corner's close leaves the stored choice as it was.
    if (form_.chips) head->addWidget(closeIcon(card_, QStringLiteral("close"), [this]() { cancel(); }), 0, Qt::AlignTop);
    col->addLayout(head);
    auto* list = new QWidget;
    list->setStyleSheet(QStringLiteral("background: white;"));
    // Only the items scroll; the title and the buttons stay outside, in reach however long the
    // list is.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    // Answers whether an id is in the choice the dialog opened with, as no toggle can have
    // happened yet.
    auto on = [this](int64_t id) { return std::find(chosen_.begin(), chosen_.end(), id) != chosen_.end(); };
    if (form_.chips) {
        // The chips flow left to right, each as wide as its name, onto as many lines as they need.
        auto* lines = new QVBoxLayout(list);
        lines->setContentsMargins(0, 8, 0, 8);
        lines->setSpacing(8);
        std::vector<QAbstractButton*> chips;
        for (const MultiSelectItem& it : form_.items) {
            auto* chip = new QPushButton(asShown(QString::fromStdString(it.name)));
            chip->setObjectName(QStringLiteral("chip"));
            chip->setCheckable(true);
            chip->setChecked(on(it.id));
            // Connected after setChecked(), so the starting state does not count as a toggle. The
            // id is captured by value because `it` ends with the loop pass.
            connect(chip, &QPushButton::toggled, this, [this, id = it.id](bool c) { chosen_ = toggleChosen(chosen_, id, c); });
            buttons_.emplace_back(it.id, chip);
            chips.push_back(chip);
        }
        // The card takes its whole width, so the lines are as long as they were counted.
        card_->setMinimumWidth(card_->maximumWidth());
        // flowButtons() measures with this font, so its size has to follow the 17px in the style
        // sheet above.
        QFont chipFont = font();
        chipFont.setPixelSize(17);  // the card's button type
        // The card's margins and room for its scroll bar; a chip's padding and border and a little air.
        flowButtons(lines, chips, card_->maximumWidth() - 40 - 24, chipFont, 2 * 14 + 2 * 2 + 12, 64);
        lines->addStretch(1);
    } else {
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 8, 0, 8);
        for (const MultiSelectItem& it : form_.items) {
            auto* sw = new QCheckBox(QString::fromStdString(it.name));
            sw->setObjectName(QStringLiteral("multiSelectSwitch"));
            sw->setMinimumHeight(48);
            sw->setChecked(on(it.id));
            sw->setStyleSheet(
                QStringLiteral("QCheckBox::indicator { width: 44px; height: 26px; border-radius: 13px; }"
                               "QCheckBox::indicator:unchecked { background: #e0e0e0; border: 2px solid #9e9e9e; }"
                               "QCheckBox::indicator:checked { background: #febf01; border: 2px solid #febf01; }"));
            // A long name is cut short with an ellipsis (whole in the tooltip) rather than pushing the row
            // past the card's edge.
            sw->ensurePolished();
            // A 600 px wide window gives 568 - 40 - 70 = 458 px for the name; in a very narrow one
            // it still gets 80.
            const int room = std::min(720, window->width() - 32) - 40 - 70;
            const QString full = sw->text();
            sw->setText(sw->fontMetrics().elidedText(full, Qt::ElideRight, std::max(80, room)));
            if (sw->text() != full) sw->setToolTip(full);
            // With its width hint ignored, a row takes the width the list has, which matters
            // because there is no horizontal scroll bar.
            sw->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            rows->addWidget(sw);
            // As with the chips, connecting after setChecked() keeps the starting state from
            // counting as a toggle.
            connect(sw, &QCheckBox::toggled, this, [this, id = it.id](bool c) { chosen_ = toggleChosen(chosen_, id, c); });
            buttons_.emplace_back(it.id, sw);
        }
        // Takes up the spare height so that a short list stays together at the top.
        rows->addStretch(1);
    }
    if (!form_.items.empty()) col->addWidget(scroll, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    if (form_.chips) {
        auto* okButton = new QPushButton(QStringLiteral("Ok"));
        okButton->setObjectName(QStringLiteral("multiSelectOk"));
        okButton->setMinimumWidth(120);
        connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
        bar->addWidget(okButton);
        bar->addStretch(1);
    } else {
        auto* cancelButton = new QPushButton(QStringLiteral("CANCEL"));
        cancelButton->setObjectName(QStringLiteral("multiSelectCancel"));
        auto* okButton = new QPushButton(QStringLiteral("OK"));
        okButton->setObjectName(QStringLiteral("multiSelectOk"));
        for (auto* b : {cancelButton, okButton}) {
            b->setMinimumWidth(110);
            bar->addWidget(b);
        }
        connect(cancelButton, &QPushButton::clicked, this, [this]() { cancel(); });
        connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    }
    col->addLayout(bar);
    setGeometry(window->rect());
    // The dialog is not in a layout of the window, so it watches the window's resize events to
    // keep covering it.
    window->installEventFilter(this);
}

// Finds the chip or switch of an item; an unknown id gives null, and of duplicate ids the first
// wins.
QAbstractButton* MultiSelectDialog::item(int64_t id) const {
    for (const auto& [i, b] : buttons_)
        if (i == id) return b;
    return nullptr;
}

// Passes the ids in the order `chosen_` holds them. With nothing ticked the answer is an empty
// array, whereas cancel() closes the route without passing any.
void MultiSelectDialog::ok() {
    Json ids = Json::array();
    for (int64_t id : chosen_) ids.push_back(id);
    nav_.close(id_, std::move(ids));
}

void MultiSelectDialog::cancel() { nav_.close(id_); }

// A press on the dimmed area counts as cancel. The card is a direct child, so its geometry and the
// press share coordinates, and a press that a label on the card lets through still falls inside
// it. Accepting the event keeps it from going on to the window beneath.
void MultiSelectDialog::mousePressEvent(QMouseEvent* e) {
    if (!card_->geometry().contains(e->position().toPoint())) cancel();
    e->accept();
}

// Only follows the resize; the event is passed on, so the window still handles it.
bool MultiSelectDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

}  // namespace vorn::ui
