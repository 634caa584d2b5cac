#pragma once
// The small views of the order lists that look a record up and show one of its names (table, customer,
// staff), a ticket's payment records, the ticket tiles and their list, and the customer-details form of
// an e-mailed ticket. Each reads the data service when it is made or refreshed, so it shows the stored
// state.
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QElapsedTimer>
#include <QTimer>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sales/TicketsObject.h"

class QLineEdit;
class QVBoxLayout;

namespace vorn {
class DatabaseController;
}

namespace vorn::ui {

// One line that scrolls sideways in an endless loop at 80 px a second when it does not fit.
class MarqueeLabel : public QWidget {
    Q_OBJECT
public:
    explicit MarqueeLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    void setFontSpec(int px, bool bold);
    bool scrolling() const { return timer_.isActive(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void restart();
    QString text_;
    QTimer timer_;
    QElapsedTimer clock_;
};

// The customer's name ("" while unknown or not found).
class FutureCustomer : public MarqueeLabel {
    Q_OBJECT
public:
    FutureCustomer(DatabaseController& data, const std::optional<std::string>& customerId, int px = 18, bool bold = true,
                   QWidget* parent = nullptr);
};

// The staff member's name in white at 13 ("" when none).
class FutureStaff : public QLabel {
    Q_OBJECT
public:
    FutureStaff(std::optional<int64_t> staffId, DatabaseController& data, QWidget* parent = nullptr);
    static QString nameOf(DatabaseController& data, std::optional<int64_t> staffId);
};

// "Table <name> , <guests> guests", or "No Table".
class FutureTable : public QLabel {
    Q_OBJECT
public:
    FutureTable(std::optional<int64_t> guests, std::optional<int64_t> tableId, DatabaseController& data, QWidget* parent = nullptr);
    static QString textOf(DatabaseController& data, std::optional<int64_t> guests, std::optional<int64_t> tableId);
};

// The table's name at `size`; "--" (or "Allocate" for bookings) when there is no such table.
class FutureTableName : public QLabel {
    Q_OBJECT
public:
    FutureTableName(std::optional<int64_t> tableId, DatabaseController& data, int size = 15, bool fromTableResevation = false,
                    QWidget* parent = nullptr);
};

// A ticket's payment records: name and amount, and a "Cashout" row where one was given.
class PayRecordList : public QWidget {
    Q_OBJECT
public:
    PayRecordList(const std::string& ticketId, DatabaseController& data, QWidget* parent = nullptr);
    QStringList rows() const;  // "name|$amount", for tests

private:
    QStringList rows_;
};

// The tile of one ticket in the ticket lists.
class Selector : public QFrame {
    Q_OBJECT
public:
    // amountCents: the amount when the list has read every tile's amount at once; none reads the ticket's
    // lines for this tile alone.
    Selector(const TicketsObject& ticket, bool selected, DatabaseController& data, bool dark, QWidget* parent = nullptr,
             std::optional<int64_t> amountCents = std::nullopt);
    const TicketsObject& ticket() const { return ticket_; }
    bool isSelected() const { return selected_; }
    QString amountText() const { return amount_; }

Q_SIGNALS:
    void tapped();
    // The long press's menu: 1 "Ready", 2 "Completed", 3 "Update Ready Time".
    void menuChosen(int value);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void openMenu(QPoint at);
    QWidget* mark_ = nullptr;
    TicketsObject ticket_;
    bool selected_;
    bool dark_;
    QString amount_;
    QTimer longPress_;
    bool longFired_ = false;
    QPoint pressAt_;
};

// The column of ticket tiles, the selected ticket's tile marked.
class SelectorScreen : public QScrollArea {
    Q_OBJECT
public:
    SelectorScreen(DatabaseController& data, QWidget* parent = nullptr);
    void setTickets(const std::vector<TicketsObject>& tickets, const std::optional<std::string>& selectedTicketId, bool dark);
    // With the amounts of every ticket read beforehand (ticket id -> cents), so no tile reads its lines.
    void setTickets(const std::vector<TicketsObject>& tickets, const std::optional<std::string>& selectedTicketId, bool dark,
                    const std::map<std::string, int64_t>& amountsCents);
    const std::vector<Selector*>& tiles() const { return tiles_; }

Q_SIGNALS:
    void ticketTapped(const vorn::TicketsObject& ticket);
    void ticketMenu(const vorn::TicketsObject& ticket, int value);

private:
    DatabaseController& data_;
    QWidget* content_;
    QVBoxLayout* column_;
    std::vector<Selector*> tiles_;
};

}  // namespace vorn::ui
