#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "tables/BookingServices.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace vorn {
class BookingDayListState;
}

namespace vorn::ui {

// The day-wise list: the day's pending bookings as tiles, or its accepted ones with "Accepted" on; a tile
// opens the edit dialog, its table box the table chooser.
class BookingDayListPage : public QWidget {
    Q_OBJECT
public:
    BookingDayListPage(const BookingServices& s, const RouteEntry& e, bool dark, QWidget* parent = nullptr);
    ~BookingDayListPage() override;
    BookingDayListState& state() { return *state_; }
    QCheckBox* acceptedSwitch() const { return accepted_; }
    QPushButton* dateButton() const { return date_; }
    int tileCount() const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void redraw();
    std::unique_ptr<BookingDayListState> state_;
    bool dark_;
    QCheckBox* accepted_;
    QPushButton* date_;
    QStackedLayout* stack_;
    QWidget* tiles_;
    QGridLayout* grid_;
    int columns_ = 0;
    int drawnWidth_ = 0;
    bool shown_ = false;
};

}  // namespace vorn::ui
