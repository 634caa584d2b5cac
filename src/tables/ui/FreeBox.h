#pragma once
#include <QPoint>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "data/TableDataModel.h"

namespace vorn::ui {

// A table's box in the free layout: its content fills it; while movable it is dragged by its body and
// resized by eight handles (corners and sides, 24 px to touch, centred on the edge). Shift keeps the
// proportions, Alt resizes about the centre; dragging an edge past the opposite one flips the box. The
// box is not held inside any area. The new box is reported when the finger or mouse lets go.
class FreeBox : public QWidget {
    Q_OBJECT
public:
    FreeBox(const TableDataModel::Box& box, bool mirrored, QWidget* content, QWidget* parent = nullptr);

    void setMovable(bool movable);
    bool movable() const { return movable_; }
    TableDataModel::Box box() const { return box_; }
    bool mirrored() const { return mirrored_; }
    bool dragging() const { return grab_ != Grab::None; }
    // The edge handle under a point of the box, for tests: 0 none, else a bit set of Left 1, Top 2, Right 4, Bottom 8.
    int handleAt(QPoint p) const;

    std::function<void(const TableDataModel::Box&, bool mirrored)> onChanged;

    static constexpr int kHandle = 24;
    static constexpr double kMinSide = 44;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    enum class Grab { None, Body, Edge };
    void place();
    TableDataModel::Box box_;
    bool mirrored_;
    QWidget* content_;
    QWidget* overlay_ = nullptr;
    bool movable_ = false;
    Grab grab_ = Grab::None;
    int edges_ = 0;
    QPointF start_;
    TableDataModel::Box startBox_;
    bool startMirrored_ = false;
};

}  // namespace vorn::ui
