#pragma once
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "base/Navigator.h"
#include "shifts/ShiftServices.h"
#include "shifts/StaffForceClockout.h"
#include "shifts/VoidUnpaidOnEndShift.h"

class QDateTimeEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;

namespace vorn::ui {

// The staff still on the clock at a shift end, over the shift page. A tap outside the card closes it with
// no answer, which the shift page takes as Cancel.
class ForceClockoutPage : public QWidget {
    Q_OBJECT
public:
    ForceClockoutPage(ShiftServices services, const RouteEntry& entry, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void redraw();
    void choose(const std::string& attendanceId, int64_t checkInMs);
    ShiftServices s_;
    int id_;
    std::vector<std::string> ids_;
    int64_t shiftDayMs_ = 0;
    QFrame* card_ = nullptr;
    QGridLayout* rows_ = nullptr;
    QWidget* picker_ = nullptr;
    QLabel* pickerFor_ = nullptr;
    QDateTimeEdit* pickerEdit_ = nullptr;
    std::string picking_;
};

// The void-unpaid question at a shift end. A tap outside the card stops the end.
class VoidUnpaidPage : public QWidget {
    Q_OBJECT
public:
    VoidUnpaidPage(ShiftServices services, const RouteEntry& entry, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void redraw();
    ShiftServices s_;
    int id_;
    VoidUnpaidOnEndShift state_;
    QFrame* card_ = nullptr;
    QPushButton* left_ = nullptr;
    QPushButton* right_ = nullptr;
};

}  // namespace vorn::ui
