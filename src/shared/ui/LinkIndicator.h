#pragma once
#include <QWidget>
#include <functional>

namespace vorn::ui {

class PressTracker;

// The local-network link's dot, as the screens that show it draw it: a filled circle of radius 15, green
// while the link to the cluster head is up and red otherwise, inside a 44-pixel touch target. A tap asks
// to reconnect, a long press to close the link. The screen says whether the link is on at all (hidden
// when it is not) and calls refresh() when it may have changed.
class LinkIndicator : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<bool()> enabled;  // the link switched on for this terminal
        std::function<bool()> connected;
        std::function<void()> reconnect;  // tap
        std::function<void()> close;      // long press
    };
    explicit LinkIndicator(Actions actions, QWidget* parent = nullptr);
    ~LinkIndicator() override;

    void refresh();
    bool connected() const { return connected_; }
    QSize sizeHint() const override { return {44, 44}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Actions actions_;
    PressTracker* press_;
    bool connected_ = false;
};

}  // namespace vorn::ui
