#pragma once
#include <QCoroTask>
#include <QDate>
#include <QTime>
#include <optional>
#include <string>

#include "venue/TableModelObject.h"

namespace vorn {

class Dialogs;
class Navigator;

// The questions the booking screens ask: a day, a time of day and a table, each as a dialog route that
// the window draws and a test answers.
class BookingPickers {
public:
    // A day from `first` to `last`; nothing when cancelled or answered with no such day.
    static QCoro::Task<std::optional<QDate>> date(Navigator& nav, QDate first, QDate last, QDate initial);
    // A time of day under the help text `title`; nothing when cancelled.
    static QCoro::Task<std::optional<QTime>> time(Navigator& nav, std::string title, QTime initial);
    // A table from the table chooser; nothing when it closed without one.
    static QCoro::Task<std::optional<TableModelObject>> table(Dialogs& dialogs);
};

}  // namespace vorn
