#pragma once
#include "payments/NumberSelection.h"
#include "shared/ui/KeypadDialogs.h"

class QLabel;

namespace vorn::ui {

// "Please select the split count": round keys type a whole number; "OK" answers the typed text, the
// close key or a tap beside the card answers nothing.
class NumberSelectionDialog : public KeypadOverlay {
    Q_OBJECT
public:
    explicit NumberSelectionDialog(QWidget* page);
    void press(const QString& key);  // a digit, "<", "OK" or "close"
    QString shown() const;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    NumberSelection typed_;
    QLabel* text_;
};

}  // namespace vorn::ui
