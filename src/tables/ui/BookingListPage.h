#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "tables/BookingServices.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace vorn {
class BookingListState;
}

namespace vorn::ui {

// "Table Bookings" from the back office: a month calendar with a marker per booking of the tab's status,
// the tabs "Pending", "Accepted" and "Rejected" below. A tapped day opens its bookings.
class BookingListPage : public QWidget {
    Q_OBJECT
public:
    BookingListPage(const BookingServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    ~BookingListPage() override;
    BookingListState& state() { return *state_; }
    QList<QPushButton*> tabs() const { return tabs_; }
    QPushButton* dayButton(const QDate& d) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void redraw();
    std::unique_ptr<BookingListState> state_;
    QList<QPushButton*> tabs_;
    QStackedLayout* stack_;
    QLabel* header_;
    QGridLayout* cells_;
    QWidget* grid_;
    bool loaded_ = false;
};

}  // namespace vorn::ui
