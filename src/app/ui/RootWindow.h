#pragma once
#include <QMap>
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
    void toggleFullScreen();
    void showWindowed();  // leaves full screen: 800 x 600, centred
    // Full screen, covering the screen even where no window manager honours the request.
    void enterFullScreen();
    // The top strip's buttons and dot (tests look at them).
    QToolButton* fullScreenButton() const { return fullScreenButton_; }
    QToolButton* keyboardButton() const { return keyboardButton_; }
    QWidget* shiftDot() const { return shiftDot_; }

    void routeShown(const RouteEntry& e) override;
    void routeRemoved(const RouteEntry& e) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void layoutOverlays();
    void refreshStrip();
    void refreshFullScreenIcon();
    AppServices& app_;
    HomeCheck home_;
    std::unique_ptr<RootViewState> root_;
    QStackedWidget* pages_;
    QWidget* strip_;  // the strip's two buttons, after its 50-pixel gap
    QToolButton* fullScreenButton_;
    QToolButton* keyboardButton_;
    QWidget* shiftDot_;
    QLabel* training_;
    RouteTable routes_;
    QMap<int, QWidget*> widgets_;
    QList<int> dialogOrder_;
};

}  // namespace vorn::ui
