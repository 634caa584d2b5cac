#pragma once
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <optional>
#include <functional>
#include <string>

#include "data/TableDataModel.h"
#include "tables/TableScreenState.h"

namespace vorn {
class Clock;
class DatabaseController;
class Pref;
class TableController;
class TableScreenHooks;
}  // namespace vorn

namespace vorn::ui {

class FreeBox;
class TableButtonView;

// The tables of the shown floor: a regular grid whose columns follow the width (or the column setting),
// scrolling down when long, or, with "DynamicTableView" on, the free layout where each table sits in its
// own box (movable and resizable in Move mode). It follows the controller's list and is rebuilt by its
// owner when the settings or the mode change.
class TableGridView : public QScrollArea {
    Q_OBJECT
public:
    struct Services {
        TableController& tables;
        DatabaseController& data;
        Pref& pref;
        const Clock& clock;
        TableScreenHooks* hooks = nullptr;
    };
    explicit TableGridView(Services services, QWidget* parent = nullptr);

    void setColumnSetting(const std::string& setting);
    void setMode(TableScreenState::LayoutMode mode);
    std::function<void(const TableDataModel&)> onTap;
    std::function<void(const TableDataModel&)> onInactiveTap;
    std::function<void()> onLayoutChanged;
    // A tile's double tap, and a tile dropped on another one (or on itself), each with the table as the
    // controller holds it when the gesture ends.
    std::function<void(const TableDataModel&)> onDoubleTap;
    std::function<void(const TableDataModel& source, const TableDataModel& target)> onDrop;
    // The picture that follows the finger while a tile is dragged (none between drags).
    QWidget* dragImage() const { return ghost_; }

    // Draws every button again from the controller's list and the settings.
    void rebuild();

    bool freeLayout() const { return free_; }
    int columns() const { return columns_; }
    QList<TableButtonView*> buttons() const;
    QList<FreeBox*> boxes() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    QWidget* makeButton(const TableDataModel& model);
    void beginDrag(TableButtonView* button, QPoint grabbedAt);
    void moveDrag(QPoint global);
    void endDrag(QPoint global);
    void cancelDrag();
    std::optional<TableDataModel> modelOf(int64_t tableId) const;
    void tileTapped(int64_t tableId);
    void tellTap(int64_t tableId);

    Services s_;
    QWidget* area_;
    std::string columnSetting_ = "auto";
    TableScreenState::LayoutMode mode_ = TableScreenState::LayoutMode::None;
    bool free_ = false;
    int columns_ = 0;
    bool rebuildWaiting_ = false;  // a rebuild asked for while a box or a tile is held
    QWidget* ghost_ = nullptr;
    QPoint ghostGrab_;
    QPointer<TableButtonView> dragged_;
    int64_t draggedTable_ = 0;
    // The tap waiting to be told from a double tap, by table: a redraw replaces every tile in between.
    QTimer tapWait_;
    std::optional<int64_t> tapTable_;
};

}  // namespace vorn::ui
