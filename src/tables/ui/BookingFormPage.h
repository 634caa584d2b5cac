#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "tables/BookingServices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vorn {
class BookingFormState;
}

namespace vorn::ui {

// "Table Booking": the guest's details, the day, the times, the people and the table, and "Place Table
// Reservation Now".
class BookingFormPage : public QWidget {
    Q_OBJECT
public:
    BookingFormPage(const BookingServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    ~BookingFormPage() override;
    BookingFormState& state() { return *state_; }
    QLineEdit* nameField() const { return name_; }
    QPushButton* placeButton() const { return place_; }

private:
    void redraw();
    std::unique_ptr<BookingFormState> state_;
    QLineEdit* name_;
    QLineEdit* phone_;
    QLineEdit* email_;
    QPlainTextEdit* comments_;
    QLabel* nameError_;
    QPushButton* date_;
    QPushButton* start_;
    QPushButton* end_;
    QComboBox* people_;
    QPushButton* table_;
    QPushButton* place_;
};

}  // namespace vorn::ui
