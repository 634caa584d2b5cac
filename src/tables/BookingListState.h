#pragma once
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tables/BookingServices.h"

namespace vorn {

// "Table Bookings": the back office's bookings of one status on a month calendar. The list downloads
// when the screen opens and on every tab tap (the current tab again too), never on a mere redraw.
class BookingListState : public QObject {
    Q_OBJECT
public:
    explicit BookingListState(BookingServices s, QObject* parent = nullptr);

    static const char* statusOf(int tab);  // 0 "PENDING", 1 "ACCEPT", 2 "REJECT"
    int tab() const { return tab_; }
    QCoro::Task<void> chooseTab(int tab);
    QCoro::Task<void> load();

    bool loading() const { return loading_; }
    // No reply from the last download: the body stays empty.
    bool failed() const { return failed_; }
    const std::vector<Json>& rows() const { return rows_; }
    std::vector<Json> rowsOn(const QDate& day) const;
    int markersOn(const QDate& day) const;  // one per booking, at most four

    // The calendar's month and its paging; weeks start on Sunday.
    QDate month() const { return month_; }
    void nextMonth();
    void previousMonth();
    std::vector<QDate> shownDays() const;
    const std::optional<QDate>& selected() const { return selected_; }

    // The day page of a tapped day (a day without bookings opens an empty page).
    void openDay(const QDate& day);

Q_SIGNALS:
    void changed();

private:
    BookingServices s_;
    int tab_ = 0;
    int generation_ = 0;
    bool loading_ = false;
    bool failed_ = false;
    std::vector<Json> rows_;
    QDate month_;
    std::optional<QDate> selected_;
};

// "Days Bookings": one day of that list grouped by the hour of its time (24-hour clock); each booking
// can be accepted (then printed), rejected or printed, and a booking taken with the form.
class BookingListDayState : public QObject {
    Q_OBJECT
public:
    BookingListDayState(BookingServices s, std::vector<Json> rows, std::string status, std::string dayText, QObject* parent = nullptr);

    const std::vector<std::pair<int, std::vector<Json>>>& groups() const { return groups_; }
    const std::string& status() const { return status_; }
    const std::string& dayText() const { return dayText_; }
    bool showsAccept() const { return status_ != "ACCEPT"; }
    bool showsReject() const { return status_ != "REJECT"; }
    bool acceptedHere(const Json& row) const;

    // The answer goes to the back office; only a confirmed accept marks the tile and prints the booking.
    QCoro::Task<bool> accept(Json row);
    QCoro::Task<bool> reject(Json row);
    void print(const Json& row);
    QCoro::Task<void> addBooking();

Q_SIGNALS:
    void changed();

private:
    BookingServices s_;
    std::string status_;
    std::string dayText_;
    std::vector<std::pair<int, std::vector<Json>>> groups_;
    std::set<std::string> accepted_;
    bool busy_ = false;
};

}  // namespace vorn
