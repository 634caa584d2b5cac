#pragma once
#include <QWidget>
#include <memory>

#include "shifts/ShiftPageState.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vorn::ui {

// The shift page: start and end on the main terminal, the shift's tools, and the notice of the other
// terminals. The back key works only while nothing forces the page; the settings behind a PIN always do.
class ShiftPage : public QWidget {
    Q_OBJECT
public:
    ShiftPage(ShiftServices services, QWidget* parent = nullptr);
    ~ShiftPage() override;
    ShiftPageState& state() { return *state_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void redraw();
    ShiftServices s_;
    std::unique_ptr<ShiftPageState> state_;
    QStackedWidget* body_ = nullptr;
    QPushButton* back_ = nullptr;
    QWidget* logo_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* shiftLine_ = nullptr;
    QLabel* infoLine_ = nullptr;
    QLabel* hintLine_ = nullptr;
    QLabel* officeLine_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* end_ = nullptr;
    QPushButton* clockIn_ = nullptr;
    bool checkedOnce_ = false;
    qint64 pressedAt_ = 0;
};

}  // namespace vorn::ui
