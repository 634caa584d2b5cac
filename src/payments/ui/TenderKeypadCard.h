#pragma once
#include <QFrame>
#include <string>

class QHBoxLayout;
class QLabel;

namespace vorn {
class TenderScreen;
}

namespace vorn::ui {

class FitLabel;

// The keypad card both payment screens tender from: the payment type with a close key, the typed amount,
// four amount keys and the digits with back, clear and Ok, every key forwarded to the screen's state.
// A page adds its own beside the amount (`amountRow`) or after the amount keys (`amountKeys`).
class TenderKeypadCard : public QFrame {
public:
    // `amountPx`: the typed amount's type size.
    TenderKeypadCard(TenderScreen& state, int amountPx, QWidget* parent = nullptr);
    QHBoxLayout* amountRow() const { return amountRow_; }
    QHBoxLayout* amountKeys() const { return amountKeys_; }
    void draw(const std::string& paymentType, const std::string& tendered);

private:
    FitLabel* title_ = nullptr;
    QLabel* amount_ = nullptr;
    QHBoxLayout* amountRow_ = nullptr;
    QHBoxLayout* amountKeys_ = nullptr;
};

}  // namespace vorn::ui
