#pragma once
#include <QFrame>

#include "online/OnlineOrderHelper.h"

class QGridLayout;
class QLabel;
class QScrollArea;

namespace vorn {
struct OnlineScreenServices;
}

namespace vorn::ui {

// The card of one online order: who, what kind, when, how much, paid or not, and the minutes left.
class OrderGridTile : public QFrame {
    Q_OBJECT
public:
    OrderGridTile(OnlineScreenServices& s, const OnlineTicket& t, QWidget* parent = nullptr);
    const OnlineTicket& ticket() const { return t_; }
    QString text() const;  // every line shown, for tests

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    OnlineTicket t_;
};

// The page of one tab: the cards in rows of as many as fit (one to five), or the empty picture.
class OrderGrid : public QWidget {
    Q_OBJECT
public:
    OrderGrid(OnlineScreenServices& s, QString status, QWidget* parent = nullptr);
    void setTickets(const std::vector<OnlineTicket>& tickets);
    int columns() const { return columns_; }
    static int columnsFor(int width);
    const std::vector<OrderGridTile*>& tiles() const { return tiles_; }
    QLabel* emptyLabel() const { return emptyText_; }

Q_SIGNALS:
    void opened(const vorn::OnlineTicket& t);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    OnlineScreenServices& s_;
    QString status_;
    QWidget* empty_;
    QLabel* emptyText_;
    QScrollArea* scroll_;
    QWidget* content_;
    QGridLayout* grid_;
    std::vector<OrderGridTile*> tiles_;
    int columns_ = 1;
};

}  // namespace vorn::ui
