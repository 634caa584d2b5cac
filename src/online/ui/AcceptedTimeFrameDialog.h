#pragma once
#include <QWidget>

#include "base/Navigator.h"
#include "online/AcceptTimeFrameState.h"

class QFrame;
class QLineEdit;
class QMouseEvent;

namespace vorn {
class Clock;
}

namespace vorn::ui {

class RouteTable;

// The dialog in which staff choose when an "ASAP" online order will be ready: four fixed choices or a
// number of minutes keyed in. Drawn over a dimmed window; a tap beside the card, its close key or Escape
// closes it without a choice.
class AcceptedTimeFrameDialog : public QWidget {
    Q_OBJECT
public:
    AcceptedTimeFrameDialog(Navigator& nav, const Clock& clock, const RouteEntry& entry, QWidget* parent = nullptr);
    const AcceptTimeFrameState& state() const { return state_; }
    QLineEdit* entryField() const { return field_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void key(const QString& k);
    void accept();
    Navigator& nav_;
    int id_;
    AcceptTimeFrameState state_;
    QFrame* card_;
    QLineEdit* field_;
};

// Adds the online orders' dialog routes.
void registerOnlinePages(RouteTable& routes, Navigator& nav, const Clock& clock);

}  // namespace vorn::ui
