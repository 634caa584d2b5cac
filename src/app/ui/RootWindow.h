#pragma once
#include <QElapsedTimer>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>
#include <functional>
#include <memory>

#include "session/HomeCheck.h"
#include "base/Navigator.h"
#include "base/ui/RouteTable.h"
#include "app/RootViewState.h"

class QLabel;
class QMouseEvent;
class QToolButton;

namespace vorn {
class AppServices;
}

namespace vorn::ui {

// The root view: draws the navigator's routes (pages stacked, dialogs over them), frames every screen with
// the top strip and the training banner, and feeds every pointer event to the inactivity lock.
class RootWindow : public QWidget, public RouteHost {
    Q_OBJECT
public:
    explicit RootWindow(AppServices& app, QWidget* parent = nullptr);
    ~RootWindow() override;

    AppServices& app() { return app_; }
    HomeCheck& homeCheck() { return home_; }
    RootViewState& rootState() { return *root_; }

    // Starts the shell at the splash.
    void start();
    // The pages of the routes: the shell's and each area's, added by their registration functions.
    RouteTable& routes() { return routes_; }
    QWidget* currentPage() const;
    QWidget* widgetFor(int routeId) const { return widgets_.value(routeId); }
    QWidget* topDialog() const;
    // Presses the back key of the page or dialog on top, as Escape and the mouse's back button do; false
    // when it has none (a flavour's home, the PIN pad, the login page).
    bool goBack();
    void toggleFullScreen();
    void showWindowed();  // leaves full screen: 800 x 600, centred
    // Full screen, covering the screen even where no window manager honours the request.
    void enterFullScreen();
    // The top strip's buttons and dot (tests look at them).
    QToolButton* fullScreenButton() const { return fullScreenButton_; }
    QToolButton* keyboardButton() const { return keyboardButton_; }
    QWidget* shiftDot() const { return shiftDot_; }
    // The lost-link notices over every screen (tests look at them).
    QWidget* linkNoticeBlock() const { return linkBlock_; }
    QLabel* linkNoticeText() const { return linkText_; }

    void routeShown(const RouteEntry& e) override;
    void routeRemoved(const RouteEntry& e) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // How far (in pixels) a second tap may stray and still count as the same spot.
    static constexpr int kTapSlop = 24;
    void noteLayerChange();
    bool secondTapThrough(const QMouseEvent* e) const;
    void layoutOverlays();
    void restackDialogs();
    void refreshStrip();
    void refreshFullScreenIcon();
    void showLinkNotice(LinkNotice notice);
    AppServices& app_;
    HomeCheck home_;
    std::unique_ptr<RootViewState> root_;
    QStackedWidget* pages_;
    QWidget* strip_;  // the strip's two buttons, after its 50-pixel gap
    QToolButton* fullScreenButton_;
    QToolButton* keyboardButton_;
    QWidget* shiftDot_;
    QLabel* training_;
    QWidget* linkBlock_;
    QLabel* linkText_;
    RouteTable routes_;
    QMap<int, QWidget*> widgets_;
    QList<int> dialogOrder_;
    // The last tap's release and the last change of the layer on top, for the second-tap guard.
    QElapsedTimer lastTap_;
    QPoint lastTapAt_;
    QElapsedTimer layerShown_;
    QPoint tapThrough_{-1, -1};
    bool swallowRelease_ = false;
};

}  // namespace vorn::ui
