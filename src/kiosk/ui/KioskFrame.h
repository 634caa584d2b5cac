#pragma once
// The frame of every customer-facing kiosk page but the payment choice: the idle return to the landing
// page (restarted by every touch on the page), and the notice that takes the page's place while the back
// office has the kiosk switched off for this terminal.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "kiosk/IdleReturn.h"

class QLabel;
class QStackedLayout;

namespace vorn {
struct KioskUiServices;
struct RouteEntry;
}  // namespace vorn

namespace vorn::ui::kiosk {

class KioskFrame : public QWidget {
    Q_OBJECT
public:
    // `content` becomes a child of the frame.
    KioskFrame(KioskUiServices& s, const RouteEntry& e, QWidget* content, QWidget* parent = nullptr, bool idleReturn = true);
    ~KioskFrame() override;
    int routeId() const { return routeId_; }
    bool showsDisabled() const;
    IdleReturn* idle() const { return idle_.get(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void checkEnabled();
    KioskUiServices& s_;
    int routeId_;
    std::unique_ptr<IdleReturn> idle_;
    QStackedLayout* stack_;
    QWidget* content_;
    QLabel* disabled_;
    QTimer permissionCheck_;
};

}  // namespace vorn::ui::kiosk
