#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "shifts/CashUpListingState.h"
#include "shifts/GetCashState.h"
#include "shifts/ShiftServices.h"

class QDateTimeEdit;
class QGridLayout;
class QVBoxLayout;

namespace vorn::ui {

// The cash-ups the back office holds: one row each with its reprint and its preview.
class CashUpListingPage : public QWidget {
    Q_OBJECT
public:
    CashUpListingPage(ShiftServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    CashUpListingState& state() const { return *state_; }

private:
    void redraw();
    std::unique_ptr<CashUpListingState> state_;
    QVBoxLayout* rows_ = nullptr;
    QLabel* note_ = nullptr;
};

// One stored cash-up on screen: its kind and date, the counts, and at a shift end the totals, the cash
// put in and taken out and the other payment types.
class CashupPreviewPage : public QWidget {
    Q_OBJECT
public:
    CashupPreviewPage(Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
};

// "Get Cash": the cash movements of a range, cash in and out, and the drawer.
class GetCashPage : public QWidget {
    Q_OBJECT
public:
    GetCashPage(ShiftServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    GetCashState& state() const { return *state_; }

private:
    void redraw();
    std::unique_ptr<GetCashState> state_;
    QDateTimeEdit* from_ = nullptr;
    QDateTimeEdit* to_ = nullptr;
    QGridLayout* rows_ = nullptr;
    QWidget* rowsBox_ = nullptr;
};

}  // namespace vorn::ui
