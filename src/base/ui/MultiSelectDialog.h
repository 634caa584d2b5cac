#pragma once
// The switch-list choice of several ids drawn over the window for a "dialog:MultiSelect" route: a title,
// one row per item (a switch and the name) and "CANCEL" / "OK"; in chip form the items as wrapping chips
// and a single "Ok". A tap beside the card closes it without an answer.
#include <QWidget>
#include <vector>

#include "base/MultiSelect.h"
#include "base/Navigator.h"

class QAbstractButton;
class QFrame;
class QMouseEvent;

namespace vorn::ui {

class MultiSelectDialog : public QWidget {
    Q_OBJECT
public:
    MultiSelectDialog(Navigator& nav, const RouteEntry& entry, QWidget* window);
    const std::vector<int64_t>& chosen() const { return chosen_; }
    // The switch or chip of that item (tests).
    QAbstractButton* item(int64_t id) const;
    void ok();
    void cancel();
    QFrame* card() const { return card_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Navigator& nav_;
    int id_;
    MultiSelectForm form_;
    std::vector<int64_t> chosen_;
    std::vector<std::pair<int64_t, QAbstractButton*>> buttons_;
    QFrame* card_;
};

}  // namespace vorn::ui
