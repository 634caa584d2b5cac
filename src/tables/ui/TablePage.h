#pragma once
#include <QWidget>
#include <memory>

#include "tables/TableScreenState.h"
#include "tables/TableServices.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QHBoxLayout;
class QVBoxLayout;
class QTimer;

namespace vorn::ui {

class LinkIndicator;
class LogoLabel;
class TableDialogHost;
class TableGridView;

// The table screen: a header with the terminal's state (logo, layout switch, online orders waiting, who
// works here, the cloud channel and the local link), the floor plan (or, with tables switched off, the
// order types as large tiles), the order-type bar along the bottom, the floor chips, the orders whose
// kitchen ticket did not print, and the options menu sliding in from the right. Its state does the work;
// the page draws it and forwards taps, drags and the back key.
class TablePage : public QWidget {
    Q_OBJECT
public:
    TablePage(const TableServices& services, TableContext& context, QWidget* parent = nullptr);
    ~TablePage() override;

    TableScreenState& state() { return *state_; }
    TableGridView* grid() const { return grid_; }
    // The bar's button (or, without tables, the tile) of that label, or none when it is not shown.
    QPushButton* barButton(const QString& label) const;
    QPushButton* pendingIndicator() const { return pending_; }
    LinkIndicator* linkDot() const { return link_; }
    QWidget* unprintedList() const { return unprinted_; }
    QWidget* floorChips() const { return chips_; }
    TableDialogHost* dialogHost() const { return host_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    void refreshHeader();
    void refreshOverlays();
    void placeOverlays();
    void elideHeader();
    bool landscape() const { return width() > height(); }
    QPushButton* command(const QString& label, std::function<void()> action);
    QWidget* tile(TableTile t, const QString& label, bool portrait);

    TableContext& context_;
    std::unique_ptr<TableScreenState> state_;
    TableDialogHost* host_ = nullptr;
    LogoLabel* logo_;
    QLabel* who_;
    QLabel* online_;
    QPushButton* pending_;
    LinkIndicator* link_;
    QWidget* modeSwitch_;
    QRadioButton* none_;
    QRadioButton* adjust_;
    QWidget* body_;
    QLabel* noGroup_;
    TableGridView* grid_;
    QWidget* tiles_;
    QVBoxLayout* tileRows_;
    QWidget* barHolder_;
    QWidget* bar_;
    QHBoxLayout* barRow_;
    QWidget* chips_;
    QWidget* unprinted_;
    QTimer* pulse_;
    bool pulseOn_ = false;
    bool firstFrameDone_ = false;
    bool wasLandscape_ = true;
    bool wasNarrow_ = false;
    static constexpr int kWideScreen = 1000;
    QString whoText_;
};

}  // namespace vorn::ui
