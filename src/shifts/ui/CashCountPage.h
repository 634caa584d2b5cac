#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "shifts/CashCountState.h"

class QCheckBox;
class QGridLayout;

namespace vorn {
class CashUpStartState;
class CashUpState;
}  // namespace vorn

namespace vorn::ui {

class FitLabel;
class KeyPad;

// One terminal's count page: the ten count rows on the left, the float (and at a shift end the payment
// types and the figures) above the keypad on the right. Draws its state; a skipped terminal shows the
// skipping animation while it saves itself, and a save on its way veils the page.
class CashCountPage : public QWidget {
    Q_OBJECT
public:
    // The page owns its state.
    CashCountPage(CashUpStartState* start, QWidget* parent = nullptr);
    CashCountPage(CashUpState* end, QWidget* parent = nullptr);
    CashCountState& state() const { return *state_; }
    CashUpStartState* startState() const { return start_; }
    CashUpState* endState() const { return end_; }
    // Taps a field and presses keys, as a person does (tests).
    QPushButton* countField(int row) const { return counts_[static_cast<size_t>(row)]; }
    QPushButton* floatField() const { return float_; }
    QPushButton* paymentField(size_t i) const { return i < payments_.size() ? payments_[i] : nullptr; }
    QPushButton* keyButton(const QString& key) const;
    QString totalsText() const;
    QPushButton* backButton() const { return back_; }

Q_SIGNALS:
    // The header's Back: the sequence decides whether to leave.
    void backPressed();

private:
    void build();
    void redraw();
    void styleField(QPushButton* b, const std::string& text, const QString& hint, bool target, bool enabled);

    CashCountState* state_ = nullptr;
    CashUpStartState* start_ = nullptr;
    CashUpState* end_ = nullptr;
    QPushButton* back_ = nullptr;
    FitLabel* title_ = nullptr;
    QCheckBox* manual_ = nullptr;
    std::vector<QLabel*> labels_;
    std::vector<QPushButton*> counts_;
    std::vector<QLabel*> amounts_;
    QPushButton* float_ = nullptr;
    QWidget* paymentBox_ = nullptr;
    QGridLayout* paymentGrid_ = nullptr;
    std::vector<QPushButton*> payments_;
    QLabel* totals_ = nullptr;
    QLabel* variance_ = nullptr;
    QLabel* notice_ = nullptr;  // why the last key was refused
    KeyPad* keypad_ = nullptr;
    QWidget* veil_ = nullptr;
    QLabel* veilText_ = nullptr;
    QWidget* skipAnim_ = nullptr;
};

}  // namespace vorn::ui
