#pragma once
#include <QWidget>
#include <optional>

#include "base/Navigator.h"
#include "customers/CustomerServices.h"
#include "venue/CustomerObject.h"

class QGridLayout;
class QPushButton;

namespace vorn::ui {

// A customer's vouchers as cards: copy and print a code, sell a new voucher, and (as a picker) hand a
// tapped voucher's code back.
class VouchersPage : public QWidget {
    Q_OBJECT
public:
    VouchersPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent = nullptr);
    // Columns of the card grid for a width: one per 550 px, at least one.
    static int columnsFor(int width) { return width / 550 > 0 ? width / 550 : 1; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void redraw();
    void reload(const std::string& customerId);

    CustomerServices& s_;
    int id_;
    std::optional<std::string> customerId_;
    bool picker_ = false;
    std::optional<CustomerObject> selected_;
    QPushButton* who_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int columns_ = 0;
};

}  // namespace vorn::ui
