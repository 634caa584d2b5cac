#pragma once
#include <QWidget>
#include <vector>

#include "base/Navigator.h"
#include "sales/TicketsObject.h"
#include "tables/TableChoices.h"

class QFrame;
class QCheckBox;

namespace vorn {
class DatabaseController;
}

namespace vorn::ui {

// "You have multiple order in same table ?": one row per ticket with a tick box. A tap on a row closes
// with that ticket ({"ticketId"}); "Merge all orders?" closes with the ticked ones in the order they were
// ticked ({"merge": [...]}); a tap beside the card closes with nothing.
class SelectTicketPage : public QWidget {
    Q_OBJECT
public:
    SelectTicketPage(Navigator& nav, DatabaseController* data, const RouteEntry& entry, QWidget* parent = nullptr);
    // As the person would: tick a row's box, tap a row, press the merge button.
    void tick(const std::string& ticketId);
    void tapRow(const std::string& ticketId);
    bool merge();
    size_t rows() const { return tickets_.size(); }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    Navigator& nav_;
    int id_;
    bool allowMerge_;
    std::vector<TicketsObject> tickets_;
    TicketTicks ticks_;
    std::vector<QCheckBox*> boxes_;
    QFrame* card_;
};

}  // namespace vorn::ui
