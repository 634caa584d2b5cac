#pragma once
// The pages at either end of a kiosk visit: the landing page with its carousel and order-type choice,
// the pager number, the payment choice and the order-placed page.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/KioskImages.h"
#include "kiosk/IdleReturn.h"
#include "kiosk/LandingState.h"

class QLabel;
class QLineEdit;
class QStackedLayout;
class QVariantAnimation;

namespace vorn {
struct KioskUiServices;
struct RouteEntry;
}  // namespace vorn

namespace vorn::ui {
class OnScreenKeyboard;
}

namespace vorn::ui::kiosk {

// The carousel: one picture a screen, on to the next every 5 s with a 1 s slide, looping; each slide's
// caption at its left. Pictures are decoded once for the run.
class Carousel : public QWidget {
    Q_OBJECT
public:
    explicit Carousel(QWidget* parent = nullptr);
    void setImages(std::vector<KioskImage> images);
    int count() const { return static_cast<int>(images_.size()); }
    void setCaptionsShown(bool on) {
        if (on == captions_) return;
        captions_ = on;
        update();
    }
    int current() const { return current_; }
    void next();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture(int index);
    void paintSlide(class QPainter& p, int index, qreal dx);
    std::vector<KioskImage> images_;
    int current_ = 0;
    bool captions_ = true;
    qreal slide_ = 0;  // 0..1 of the way to the next
    QTimer timer_;
    QPointer<QVariantAnimation> anim_;
};

class LandingPage : public QWidget {
    Q_OBJECT
public:
    LandingPage(KioskUiServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    ~LandingPage() override;
    LandingState& state() { return *state_; }
    bool offline() const;
    bool choiceShown() const;
    Carousel* carousel() const { return carousel_; }
    // Fetches the pictures (once per visit of the page).
    void fetchImages();

protected:
    void mouseReleaseEvent(class QMouseEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refresh();
    void navChanged();
    KioskUiServices& s_;
    int routeId_;
    std::unique_ptr<LandingState> state_;
    QStackedLayout* stack_;
    QWidget* offline_;
    QWidget* content_;
    QLabel* waiting_;
    Carousel* carousel_;
    QWidget* choice_;
    QTimer onlineCheck_;
    QTimer logoHold_;
    bool wasCurrent_ = true;
    bool fetching_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class PagerPage : public QWidget {
    Q_OBJECT
public:
    PagerPage(KioskUiServices& s, const RouteEntry& e, QWidget* parent = nullptr);

private:
    KioskUiServices& s_;
    int routeId_;
    PagerDialogState check_;
    QLineEdit* field_;
    QLabel* error_;
};

class PaymentChoicePage : public QWidget {
    Q_OBJECT
public:
    PaymentChoicePage(KioskUiServices& s, const RouteEntry& e, QWidget* parent = nullptr);
};

class OrderPlacedPage : public QWidget {
    Q_OBJECT
public:
    OrderPlacedPage(KioskUiServices& s, const RouteEntry& e, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    KioskScreens* screens_;
    std::unique_ptr<OrderPlacedState> state_;
};

}  // namespace vorn::ui::kiosk
