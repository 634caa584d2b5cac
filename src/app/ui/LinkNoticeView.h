#pragma once
#include <QWidget>
#include <functional>

class QLabel;

namespace vorn::ui {

class PressTracker;

// The kiosk's notice while the link to the cluster head is down: it covers the whole window and takes
// every touch, so no customer orders on a terminal whose orders could not reach the kitchen; staff put
// it aside with a long press.
class LinkNoticeView : public QWidget {
    Q_OBJECT
public:
    explicit LinkNoticeView(QWidget* parent = nullptr);
    std::function<void()> onLongPress;
    QLabel* text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QLabel* text_;
    QWidget* icon_;
    PressTracker* press_;
};

}  // namespace vorn::ui
