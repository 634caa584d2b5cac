#pragma once
#include <QScrollArea>
#include <functional>
#include <vector>

#include "data/OrderModel.h"

class QVBoxLayout;

namespace vorn::ui {

// A ticket's lines as a card shows them: the combo headers with their combined price, each line with its
// modifiers; a line may be tapped when `tappable` says so, and shows its chosen units.
class TicketLinesView : public QScrollArea {
    Q_OBJECT
public:
    explicit TicketLinesView(QWidget* parent = nullptr);
    void setLines(const std::vector<OrderModel>& lines, std::function<bool(size_t)> tappable = {},
                  std::function<int(size_t)> chosenUnits = {}, const std::vector<size_t>& marked = {});
    int rowCount() const { return rows_; }

Q_SIGNALS:
    void lineTapped(size_t line);

private:
    QWidget* content_;
    QVBoxLayout* column_;
    int rows_ = 0;
};

}  // namespace vorn::ui
