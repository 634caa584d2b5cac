/*
 * Covers its parent with a nearly opaque black layer, a struck-through Wi-Fi icon and the
 * lost-link text, and accepts mouse presses, moves and releases so they do not reach the page
 * beneath. Each of them goes to a PressTracker, whose long-press callback is handed on to the
 * owner's onLongPress. The notice knows nothing of the link itself: RootWindow sizes, shows and
 * hides it.
 */
#include "app/ui/LinkNoticeView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/RootViewState.h"
#include "shared/ui/PressTracker.h"

namespace vorn::ui {

namespace {

// Wi-Fi off: three arcs over a dot, struck through.
class WifiOffIcon : public QWidget {
public:
    explicit WifiOffIcon(QWidget* parent) : QWidget(parent) {
        setFixedSize(50, 50);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        const QPointF c(25, 40);
        // Qt counts angles in sixteenths of a degree, so each arc runs from 45 to 135 degrees, the
        // quarter facing up, around the dot's centre.
        for (int r : {10, 20, 30}) p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
        p.setBrush(Qt::white);
        p.drawEllipse(c, 2.5, 2.5);
        p.drawLine(QPointF(8, 6), QPointF(42, 46));
    }
};

}  // namespace

LinkNoticeView::LinkNoticeView(QWidget* parent) : QWidget(parent), press_(new PressTracker(this)) {
    setObjectName(QStringLiteral("linkNotice"));
    setAccessibleName(QStringLiteral("Connection lost"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(40, 40, 40, 40);
    col->setSpacing(20);
    col->addStretch(1);
    icon_ = new WifiOffIcon(this);
    col->addWidget(icon_, 0, Qt::AlignHCenter);
    text_ = new QLabel(QString::fromUtf8(RootViewState::kLostLinkText), this);
    text_->setObjectName(QStringLiteral("linkNoticeText"));
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    // Lets a long press that starts on the text reach the notice, as with the icon.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    text_->setStyleSheet(QStringLiteral("color:white;font-size:40px;background:transparent;"));
    col->addWidget(text_);
    col->addStretch(1);
    press_->onLongPress = [this](QPoint) {
        // The owner sets onLongPress after construction, and calling an empty std::function would
        // throw.
        if (onLongPress) onLongPress();
    };
}

void LinkNoticeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 220));
}

// A double click arrives here too, since QWidget's default handler for it calls mousePressEvent().
void LinkNoticeView::mousePressEvent(QMouseEvent* e) {
    press_->press(e->position().toPoint());
    e->accept();
}

void LinkNoticeView::mouseMoveEvent(QMouseEvent* e) {
    press_->move(e->position().toPoint());
    e->accept();
}

void LinkNoticeView::mouseReleaseEvent(QMouseEvent* e) {
    press_->release(e->position().toPoint());
    e->accept();
}

}  // namespace vorn::ui
