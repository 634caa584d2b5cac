/*
 * Pairs each of two pages with a state object: the page owns its state, state() lends it to
 * callers by reference, and a private repaint() stands apart from Qt's own painting.
 */
#pragma once
// The kiosk cart ("My Order") with its lines, combos, coupon link and totals, and the suggested items
// offered before paying.
#include <QWidget>
#include <memory>

#include "kiosk/KioskCartState.h"
#include "kiosk/SuggestionState.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QGridLayout;

namespace vorn {
class KioskMenuState;
struct KioskUiServices;
struct RouteEntry;
}  // namespace vorn

namespace vorn::ui::kiosk {

struct KioskBroker;

class CartPage : public QWidget {
    Q_OBJECT
public:
    CartPage(KioskUiServices& s, KioskMenuState& menu, const RouteEntry& e, QWidget* parent = nullptr);
    KioskCartState& state() { return *state_; }
    void pay();

private:
    // Hides QWidget::repaint(), which is not virtual: a call through a QWidget pointer still
    // reaches Qt's version.
    void repaint();
    KioskUiServices& s_;
    std::unique_ptr<KioskCartState> state_;
    QWidget* list_;
    QVBoxLayout* listCol_;
    QPushButton* couponLink_;
    QLabel* surcharge_;
    QLabel* subtotal_;
    QLabel* total_;
    QPushButton* pay_;
    // Destroyed with the page, so a std::weak_ptr taken from it expires and tells a late callback
    // that the page is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class SuggestionsPage : public QWidget {
    Q_OBJECT
public:
    SuggestionsPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, int token, const RouteEntry& e, QWidget* parent = nullptr);
    SuggestionState& state() { return state_; }

private:
    void repaint();
    std::shared_ptr<KioskBroker> broker_;
    int token_;
    SuggestionState state_;
    QGridLayout* grid_;
    QWidget* box_;
    QPushButton* add_;
};

}  // namespace vorn::ui::kiosk
