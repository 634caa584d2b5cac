#pragma once
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <optional>
#include <string>

#include "tables/BookingServices.h"
#include "venue/TableModelObject.h"

namespace vorn {

// The booking form: guest, day, start and end, people and table, posted to the back office. Nothing is
// stored here: the booking reaches the database through the booking download.
//
// Times are always times of the chosen day: picking a day sets both to its midnight and clears the start
// time, so the start has to be picked again for that day.
class BookingFormState : public QObject {
    Q_OBJECT
public:
    struct Preset {
        std::string dateText;  // "dd/MM/yyyy"
        std::optional<int64_t> startMs, endMs;
        std::optional<QDate> date;
        std::optional<TableModelObject> table;
        bool closeOnSuccess = false;
        static Preset fromArgs(const Json& args);
    };
    BookingFormState(BookingServices s, Preset preset, int routeId, QObject* parent = nullptr);

    std::string name, phone, email, comments;
    std::optional<std::string> people;

    QString dateText() const;  // the date button: the day or "Pick Date"
    QString startLabel() const { return startLabel_; }
    QString endLabel() const { return endLabel_; }
    const std::optional<TableModelObject>& table() const { return table_; }
    int64_t reservationFrom() const { return from_; }
    int64_t reservationUpto() const { return upto_; }
    const std::optional<std::string>& startText() const { return startText_; }
    QDate day() const { return day_; }
    bool nameMissing() const { return nameMissing_; }
    bool busy() const { return busy_; }

    void setPeople(std::string n);
    QCoro::Task<void> pickDay();
    QCoro::Task<void> pickTimes();
    // The end alone (the end-time button); an end that is not after a chosen start is refused.
    QCoro::Task<void> pickEnd();
    QCoro::Task<void> pickTable();
    // Checks, posts and answers: true when the back office took the booking.
    QCoro::Task<bool> submit();

    // The body as posted, members in the back office's order.
    Json body() const;

Q_SIGNALS:
    void changed();

private:
    void setStart(int64_t ms);
    void setEnd(int64_t ms);
    int64_t onDay(QTime t, int64_t keepFrom) const;
    BookingServices s_;
    Preset preset_;
    int routeId_;
    QDate day_;
    std::optional<std::string> dateText_;
    int64_t from_ = 0, upto_ = 0;
    std::optional<std::string> startText_;
    QString startLabel_ = QStringLiteral("0"), endLabel_ = QStringLiteral("0");
    std::optional<TableModelObject> table_;
    bool nameMissing_ = false;
    bool busy_ = false;
};

}  // namespace vorn
