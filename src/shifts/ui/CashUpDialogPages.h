#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "base/Navigator.h"
#include "shifts/CashFlowState.h"

class QRadioButton;

namespace vorn::ui {

class KeyPad;

// The variance question of a cash-up: a reason must be given to go on; Cancel keeps the counts.
class VarianceReasonPage : public QWidget {
    Q_OBJECT
public:
    VarianceReasonPage(Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
    QLineEdit* reason() const { return reason_; }
    QLabel* note() const { return note_; }
    void confirm();

private:
    Navigator& nav_;
    int id_;
    QLineEdit* reason_ = nullptr;
    QLabel* note_ = nullptr;
};

// The cash dialog: amount on its keypad, which way the cash goes, and a reason.
class CashFlowPage : public QWidget {
    Q_OBJECT
public:
    CashFlowPage(Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
    CashFlowState& state() { return state_; }
    void press(const QString& key);
    void choose(const std::string& kind);
    QLineEdit* reason() const { return reason_; }
    QLabel* note() const { return note_; }

private:
    void redraw();
    Navigator& nav_;
    int id_;
    CashFlowState state_;
    QLabel* title_ = nullptr;
    QLabel* amount_ = nullptr;
    QLabel* note_ = nullptr;
    QRadioButton* out_ = nullptr;
    QRadioButton* in_ = nullptr;
    QLineEdit* reason_ = nullptr;
};

}  // namespace vorn::ui
