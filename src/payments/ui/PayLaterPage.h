#pragma once
#include <QWidget>

#include "payments/PayLaterState.h"
#include "payments/PaymentServices.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vorn::ui {

// The pay-later list: a search bar and the tickets set aside to pay later beside the lines of the one
// chosen, with "Pay" to open its payment screen. In portrait the list and the ticket take turns.
class PayLaterPage : public QWidget {
    Q_OBJECT
public:
    PayLaterPage(const PaymentServices& services, PaymentProgram& program, int routeId, QWidget* parent = nullptr);
    PayLaterState& state() { return state_; }
    bool portrait() const { return width() <= height(); }
    void search();
    void back();
    void choose(size_t index);
    QLineEdit* field(const QString& name) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    void pay();

    PaymentServices services_;
    PaymentProgram& program_;
    int routeId_;
    PayLaterState state_;
    QWidget* listPane_ = nullptr;
    QWidget* cardPane_ = nullptr;
    QVBoxLayout* tiles_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    QLabel* cardHead_ = nullptr;
    QLabel* cardTotal_ = nullptr;
    QLabel* empty_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* customer_ = nullptr;
    bool lastPortrait_ = false;
};

}  // namespace vorn::ui
