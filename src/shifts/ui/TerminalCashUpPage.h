#pragma once
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "shifts/ShiftServices.h"
#include "shifts/TerminalCashUpState.h"

namespace vorn::ui {

class CashCountPage;

// The drawer counts of a shift start or end: one count page per terminal, moved on only by the page's
// save or skip, and closed after the last one. With no terminal to count it says why and offers Retry
// and Back.
class TerminalCashUpPage : public QWidget {
    Q_OBJECT
public:
    TerminalCashUpPage(ShiftServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    TerminalCashUpState& state() const { return *state_; }
    // The count page shown (none while loading or with nothing to count).
    CashCountPage* currentCount() const;

private:
    void rebuild();
    void show(int index);

    ShiftServices s_;
    int routeId_;
    std::unique_ptr<TerminalCashUpState> state_;
    QStackedWidget* stack_ = nullptr;
    QWidget* waiting_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QPushButton* retry_ = nullptr;
    CashCountPage* count_ = nullptr;
};

}  // namespace vorn::ui
