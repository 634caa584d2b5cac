#pragma once
#include <QWidget>

#include "base/Navigator.h"
#include "shared/GuestKeypad.h"

class QLineEdit;
class QFrame;

namespace vorn::ui {

// "Number of guests": a keypad over the table screen's place. "Ok" closes it with the count; a tap
// beside the card or "Cancel" closes it with nothing.
class SeatCountPage : public QWidget {
    Q_OBJECT
public:
    SeatCountPage(Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
    void press(const QString& key);  // a key's label, as a tap on it
    QString text() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    Navigator& nav_;
    int id_;
    GuestKeypad keypad_;
    QLineEdit* field_;
    QFrame* card_;
};

}  // namespace vorn::ui
