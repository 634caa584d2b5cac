#pragma once
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>

#include "base/Navigator.h"
#include "base/ui/DialogTable.h"
#include "shared/ui/DialogCard.h"

class QLabel;
class QPushButton;

namespace vorn {
class Clock;
class Pref;
struct TableContext;
class TableSelectorState;
}  // namespace vorn

namespace vorn::ui {

class TableGridView;

// What the table chooser is drawn from; `context` is asked when it opens (none: the program has not
// started, and the chooser says so).
struct TableSelectorServices {
    Pref& pref;
    const Clock& clock;
    std::function<TableContext*()> context;
};

// The chooser of kind "TableSelector": one floor's tables with the floors as chips below, "Close" above
// them. It answers {"id", "table", "tickets"} of the tapped table, or nothing.
class TableSelectorView : public DialogCard {
    Q_OBJECT
public:
    TableSelectorView(Navigator& nav, const RouteEntry& e, QWidget* window, const TableSelectorServices& s);
    ~TableSelectorView() override;
    TableGridView* grid() const { return grid_; }
    QList<QPushButton*> chips() const;

private:
    void redraw();
    std::unique_ptr<TableSelectorState> state_;
    TableGridView* grid_ = nullptr;
    QWidget* chipRow_ = nullptr;
    QPushButton* close_ = nullptr;
    QWidget* empty_ = nullptr;
};

// The options menu (kind "tableMenu"): a panel sliding in from the right-hand edge with one row per entry.
class TableMenuPanel : public DialogCard {
    Q_OBJECT
public:
    TableMenuPanel(Navigator& nav, const RouteEntry& e, QWidget* window);
    QList<QPushButton*> entries() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place(bool animate);
};

// The cash keypad of the menu's cash-out (kind "PaymentButtons"; args {"type", "amount"}): answers the
// typed text.
class CashPadView : public DialogCard {
    Q_OBJECT
public:
    CashPadView(Navigator& nav, const RouteEntry& e, QWidget* window);
    QString shown() const;

private:
    void key(const QString& k);
    void refresh();
    QString text_;
    bool fresh_ = true;
    QLabel* shown_;
};

// Adds the table chooser to a screen's dialog table (the order screen asks for a table too).
void addTableSelectorDialog(DialogTable& table, const TableSelectorServices& s);

// Watches the navigator while its page lives and draws the table screen's dialogs opened meanwhile.
class TableDialogHost : public QObject {
    Q_OBJECT
public:
    TableDialogHost(Navigator& nav, QWidget* page, DialogTable table);
    DialogCard* top() const;

private:
    void sync();
    Navigator& nav_;
    QPointer<QWidget> page_;
    DialogTable dialogs_;
    QMap<int, QPointer<DialogCard>> views_;
};

}  // namespace vorn::ui
