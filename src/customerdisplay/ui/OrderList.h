#pragma once
#include <QWidget>
#include <string>

#include "customerdisplay/TicketObject.h"

namespace vorn::customerdisplay::ui {

// One cart line on the display: the combo header on the first line of a combo, the name with its price and
// amount (struck through when voided), then the size, discount, void reason, note and modifiers.
class OrderList : public QWidget {
    Q_OBJECT
public:
    OrderList(const TicketObject& line, int index, bool comboHeader, bool landscape, QWidget* parent = nullptr);
    int index() const { return index_; }

    // "2" for a whole count, "0.250" otherwise.
    static std::string countText(double count);

private:
    int index_;
};

}  // namespace vorn::customerdisplay::ui
