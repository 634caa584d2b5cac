/*
 * Turns a navigator entry's arguments into a dialog card over a backdrop, or into a snackbar. The
 * constructor builds all content once from the parsed form; after that only the countdown text
 * changes. Each way out, be it a button, the close icon or a tap, ends in a close of this entry's
 * id on the navigator, and buttons alone pass an answer along. Since the card stands in no layout,
 * placeCard() has to run whenever the view is resized or shown, or the card's content asks for a
 * new layout.
 */
#include "app/ui/DialogView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "base/ui/BackKey.h"
#include "base/ui/WrapButton.h"
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/ui/DrawnIcons.h"
#include "base/ui/FitLabel.h"
#include "base/ui/Spinner.h"

namespace vorn::ui {

namespace {
// The dialog kinds drawn with a corner radius of 5 and a grey outline; the rest have the message dialog's 20.
bool squareCard(const std::string& kind) { return kind == "showAlert"; }
}  // namespace

DialogView::DialogView(Navigator& nav, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), nav_(nav), id_(entry.id), form_(DialogForm::fromJson(entry.args)) {
    banner_ = form_.kind == "snackbar";
    setObjectName(banner_                        ? QStringLiteral("banner")
                  : form_.kind == "confirmAlert" ? QStringLiteral("backdropDark")
                                                 : QStringLiteral("backdrop"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("dialogKind", QString::fromStdString(form_.kind));
    // The card is placed by hand (placeCard): a layout would give it the height of its unwrapped text.
    card_ = new QFrame(this);
    card_->setObjectName(banner_                  ? QStringLiteral("snackbar")
                         : squareCard(form_.kind) ? QStringLiteral("cardAlert")
                                                  : QStringLiteral("card"));
    // The usual minimum of 420 gives way on a narrow parent: one 360 pixels wide allows 328,
    // leaving 16 at each side.
    if (!banner_) card_->setMinimumWidth(std::min(420, parent ? parent->width() - 32 : 420));
    card_->setMaximumWidth(720);
    card_->installEventFilter(this);
    auto* lay = new QVBoxLayout(card_);
    lay->setContentsMargins(banner_ ? 20 : 32, banner_ ? 12 : 24, banner_ ? 20 : 32, banner_ ? 12 : 24);
    lay->setSpacing(banner_ ? 4 : 18);

    if (banner_) {
        if (!form_.title.empty()) {
            auto* t = new FitLabel(QString::fromStdString(form_.title));
            t->setObjectName(QStringLiteral("snackbarTitle"));
            lay->addWidget(t);
        }
        auto* text = new FitLabel(QString::fromStdString(form_.text));
        text->setObjectName(QStringLiteral("snackbarText"));
        lay->addWidget(text);
        // A snackbar ends here: buttons, spinner and countdown in its form are not built, and
        // countdown_ stays null.
        return;
    }

    if (!form_.title.empty() || form_.closeIcon) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        if (form_.closeIcon) row->addSpacing(44);  // keeps the title centred against the close icon
        auto* title = new FitLabel(QString::fromStdString(form_.title));
        title->setObjectName(QStringLiteral("dialogTitle"));
        title->setAlignment(Qt::AlignCenter);
        row->addWidget(title, 1);
        if (form_.closeIcon) {
            auto* x = new QToolButton;
            x->setObjectName(QStringLiteral("dialogClose"));
            x->setAccessibleName(QStringLiteral("close"));
            x->setToolTip(QStringLiteral("Close"));
            x->setIcon(drawnIcon(Glyph::Close, QColor(0x61, 0x61, 0x61)));
            x->setIconSize(QSize(24, 24));
            // Closes without an answer, which lets the opener tell this apart from a button that
            // carries one.
            connect(x, &QToolButton::clicked, this, [this]() { nav_.close(id_); });
            markBackKey(x);
            row->addWidget(x, 0, Qt::AlignTop);
        }
        lay->addLayout(row);
    }
    if (!form_.text.empty()) {
        auto* text = new FitLabel(QString::fromStdString(form_.text));
        text->setObjectName(QStringLiteral("dialogText"));
        text->setAlignment(Qt::AlignCenter);
        if (form_.textSize > 0) text->setStyleSheet(QStringLiteral("font-size: %1px;").arg(form_.textSize));
        // The confirmation's question stands in a 400 x 100 box.
        if (form_.kind == "confirmAlert") text->setMinimumSize(std::min(400, card_->minimumWidth() - 64), 100);
        lay->addWidget(text);
    }
    if (form_.spinner) lay->addWidget(new Spinner, 0, Qt::AlignHCenter);
    // Arguments that are no object, or that lack the entry, give 0 and so no countdown. The line
    // also needs a countdown text in the form.
    countdownMs_ = entry.args.is_object() ? entry.args.value("countdownMs", 0) : 0;
    if (countdownMs_ > 0 && !form_.countdown.empty()) {
        countdown_ = new FitLabel;
        countdown_->setObjectName(QStringLiteral("countdownLine"));
        countdown_->setAlignment(Qt::AlignCenter);
        lay->addWidget(countdown_);
        // The clock has to run before the first tick() reads it. That direct call fills in the
        // text at once; otherwise the line would stay empty for the first 200 ms.
        since_.start();
        ticker_.setInterval(200);
        connect(&ticker_, &QTimer::timeout, this, &DialogView::tick);
        ticker_.start();
        tick();
    }
    auto makeButton = [this](const DialogButton& b) {
        // A label that wraps: a row of several buttons beside the wide "Close" never cuts a word off.
        auto* pb = new WrapButton(QString::fromStdString(b.label));
        pb->setObjectName(QString::fromStdString(b.role == "confirm" || b.role == "danger" || b.role == "close" ? b.role : "primary"));
        // "cancel" was named "primary" by the line above, as is every role not listed there.
        // Clearing the name gives it the plain button look.
        if (b.role == "cancel") pb->setObjectName(QString());
        pb->setMinimumWidth(120);
        // The answer is copied into the click handler, so the handler does not depend on the
        // reference `b`.
        std::optional<Json> answer = b.answer;
        connect(pb, &QPushButton::clicked, this, [this, answer]() { nav_.close(id_, answer); });
        return pb;
    };
    // Buttons without a group share one row in equal widths. The row is made at the first such
    // button, so a form with grouped buttons alone gets no empty row.
    QHBoxLayout* row = nullptr;
    for (const auto& b : form_.buttons) {
        if (!b.group.empty()) continue;
        if (!row) {
            row = new QHBoxLayout;
            row->setSpacing(12);
            lay->addLayout(row);
        }
        row->addWidget(makeButton(b), 1);
    }
    // Group names in order of first appearance, each once. Buttons of groups A, B, A give the
    // sections A and B, with both A buttons together under the first caption.
    std::vector<std::string> groups;
    for (const auto& b : form_.buttons)
        if (!b.group.empty() && std::find(groups.begin(), groups.end(), b.group) == groups.end()) groups.push_back(b.group);
    for (const auto& g : groups) {
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setObjectName(QStringLiteral("divider"));
        lay->addWidget(divider);
        auto* caption = new FitLabel(QString::fromStdString(g));
        caption->setObjectName(QStringLiteral("dialogCaption"));
        caption->setAlignment(Qt::AlignCenter);
        lay->addWidget(caption);
        for (const auto& b : form_.buttons)
            if (b.group == g) lay->addWidget(makeButton(b));
    }
}

// Time left comes from the elapsed clock, not from counting ticks, so late timer events do not add
// up to an error. Seconds are rounded up: 4001 ms shows 5, 4000 ms shows 4, and 0 appears only
// when the time is really over. Reaching 0 stops the ticker but does not close the dialog.
void DialogView::tick() {
    if (!countdown_) return;
    const qint64 left = std::max<qint64>(0, countdownMs_ - since_.elapsed());
    const int secs = static_cast<int>((left + 999) / 1000);
    countdown_->setText(QString::fromStdString(form_.countdown).arg(secs));
    if (left == 0) ticker_.stop();
}

QString DialogView::countdownText() const { return countdown_ ? countdown_->text() : QString(); }

// Computes the place without moving anything. For a window at the origin, 1000 x 800, the banner
// is 720 wide at x = 140; with the least height of 56 its top is at 719, because QRect::bottom()
// is 799 there.
QRect DialogView::bannerGeometry(const QRect& window) const {
    const int w = std::min(720, window.width() - 32);
    const int h = std::max(56, card_->hasHeightForWidth() ? card_->heightForWidth(w) : card_->sizeHint().height());
    return QRect(window.left() + (window.width() - w) / 2, window.bottom() - 24 - h, w, h);
}

// A snackbar's card fills the whole view. A dialog's card takes its preferred width within its
// limits: in a view 800 wide, a hint of 300 is raised to the minimum of 420 and the card starts at
// x = 190. The height is then asked for that width, since wrapped text grows taller as it gets
// narrower, and is capped to leave 16 pixels above and below in a view of normal height.
void DialogView::placeCard() {
    if (banner_) {
        card_->setGeometry(rect());
        return;
    }
    const int room = std::max(200, width() - 32);
    const int w = std::min({card_->maximumWidth(), room, std::max(card_->minimumWidth(), card_->sizeHint().width())});
    const int want = card_->hasHeightForWidth() ? card_->heightForWidth(w) : card_->sizeHint().height();
    const int h = std::min(std::max(want, card_->minimumSizeHint().height()), std::max(100, height() - 32));
    card_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void DialogView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeCard();
}

void DialogView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Size hints depend on fonts and style, which Qt has applied to the children by the time a
    // widget is shown, so a placement made earlier may be out of date.
    placeCard();
}

bool DialogView::eventFilter(QObject* o, QEvent* e) {
    // The card's contents changed size (a countdown, a font): place it again.
    if (o == card_ && e->type() == QEvent::LayoutRequest) QTimer::singleShot(0, this, &DialogView::placeCard);
    // The event is watched, not consumed: the card still has to handle its own layout request. The
    // zero timer above places the card after that, back in the event loop.
    return QWidget::eventFilter(o, e);
}

// Clicks the first push button whose text equals the label exactly. The close icon is a tool
// button and cannot be reached this way. It returns right after the click, as the click may close
// the dialog and the list of buttons should not be used any further.
bool DialogView::press(const QString& label) {
    for (auto* b : findChildren<QPushButton*>())
        if (b->text() == label) {
            b->click();
            return true;
        }
    return false;
}

void DialogView::mousePressEvent(QMouseEvent* e) {
    // A snackbar goes with a tap anywhere on it; a dialog with a tap beside its card, when it may.
    if (banner_ || (!card_->geometry().contains(e->position().toPoint()) && form_.dismissible)) nav_.close(id_);
    // Accepted in every case, so a tap that closes nothing does not travel on to the parent
    // widget.
    e->accept();
}

}  // namespace vorn::ui
