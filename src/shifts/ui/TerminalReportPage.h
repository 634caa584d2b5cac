#pragma once
#include <QTimeZone>
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "shifts/ShiftServices.h"
#include "shifts/TerminalReportState.h"

class QDateTimeEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vorn::ui {

// The terminal report: the period's two bounds, the venue's figures, one block per terminal and the
// general counts, with its print.
class TerminalReportPage : public QWidget {
    Q_OBJECT
public:
    TerminalReportPage(ShiftServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    TerminalReportState& state() const { return *state_; }
    QDateTimeEdit* startEdit() const { return from_; }
    QDateTimeEdit* endEdit() const { return to_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void redraw();
    void inset();

    std::unique_ptr<TerminalReportState> state_;
    QStackedWidget* stack_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QDateTimeEdit* from_ = nullptr;
    QDateTimeEdit* to_ = nullptr;
    QTimeZone zone_;
};

}  // namespace vorn::ui
