#pragma once
#include <QWidget>

#include "customerdisplay/ProductScreenCustomerState.h"

namespace vorn::customerdisplay::ui {

// The payment panel over the slideshow: the tender's outcome (or the Pay It Now QR code) above the sums.
class PaymentScreen : public QWidget {
    Q_OBJECT
public:
    PaymentScreen(const ProductScreenCustomerState& state, QWidget* parent = nullptr);
};

}  // namespace vorn::customerdisplay::ui
