#pragma once
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "tables/TableButtonState.h"

namespace vorn::ui {

// One table as the waiter sees it at a glance: who opened it, guests, running time (red past the table's
// alert time), amount, and the colours and overlays of an unprinted order, a due booking, a switched-off
// table and a ticket open on another terminal. Drawn from its state; a tap is reported at once, and the
// grid tells a single tap from a double one (a floor redraw replaces the tile between two taps).
class TableButtonView : public QWidget {
    Q_OBJECT
public:
    TableButtonView(TableButtonState state, QString name, bool dark, QWidget* parent = nullptr);

    const TableButtonState& state() const { return state_; }
    QString nameShown() const { return name_; }
    // The lock overlay's text: "Opened" until the holder's name is known.
    QString lockText() const { return lockText_; }
    void setLockHolderName(const QString& name);

    // Drawn faded while it is being dragged.
    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }
    // A finger is on it (pressed, or carrying it): the floor keeps it until the finger lets go.
    bool held() const { return pressed_ || dragging_; }

    static constexpr int kLongPressMs = 500;
    static constexpr int kDoubleTapMs = 300;
    static constexpr int kSlop = 12;

Q_SIGNALS:
    // A press let go where it started, neither moved nor held.
    void tapped();
    // A press held for kLongPressMs picks the tile up; it follows the finger until it is let go.
    void dragStarted(QPoint grabbedAt);
    void dragMoved(QPoint global);
    void dragEnded(QPoint global);
    // The tile was hidden while carried (another page came up): nothing is dropped.
    void dragCancelled();
    // The finger is off the tile, whatever the press was.
    void letGo();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TableButtonState state_;
    QString name_;
    bool dark_;
    QString lockText_ = QStringLiteral("Opened");
    bool pressed_ = false;
    bool moved_ = false;
    bool dragging_ = false;
    bool dimmed_ = false;
    QPoint pressAt_;
    QTimer longPress_;
    double lockY_ = 0;
};

}  // namespace vorn::ui
