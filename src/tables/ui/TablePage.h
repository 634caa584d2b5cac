#pragma once
#include <QWidget>
#include <memory>

#include "tables/TableScreenState.h"
#include "tables/TableServices.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QHBoxLayout;

namespace vorn::ui {

class TableGridView;

// The table screen: a header with the floor, the layout switch of the free layout and who works here; the
// floor plan (or, with tables switched off, the order types as large buttons); and the bar of order types
// along the bottom. Its state does the work; the page draws it and forwards taps and the back key.
class TablePage : public QWidget {
    Q_OBJECT
public:
    TablePage(const TableServices& services, TableContext& context, QWidget* parent = nullptr);
    ~TablePage() override;

    TableScreenState& state() { return *state_; }
    TableGridView* grid() const { return grid_; }
    // The bar's button of that label, or none when it is not shown.
    QPushButton* barButton(const QString& label) const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    void elideHeader();
    QPushButton* command(const QString& label, std::function<void()> action);

    TableContext& context_;
    std::unique_ptr<TableScreenState> state_;
    QLabel* floor_;
    QLabel* who_;
    QWidget* modeSwitch_;
    QRadioButton* none_;
    QRadioButton* adjust_;
    QLabel* noGroup_;
    TableGridView* grid_;
    QWidget* tiles_;
    QWidget* barHolder_;
    QWidget* bar_;
    QHBoxLayout* barRow_;
    QHBoxLayout* tileRow_;
    bool firstFrameDone_ = false;
    QString floorText_;
    QString whoText_;
};

}  // namespace vorn::ui
