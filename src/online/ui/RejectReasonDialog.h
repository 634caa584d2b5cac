#pragma once
#include "base/Navigator.h"
#include "online/ui/OnlineBackdrop.h"

class QLineEdit;
class QPushButton;

namespace vorn::ui {

// "Reject Reason": a reason typed or taken from four cards. A tap beside it dismisses it, which rejects
// nothing. Where a reason is required, "Reject" waits for one.
class RejectReasonDialog : public OnlineBackdrop {
    Q_OBJECT
public:
    RejectReasonDialog(Navigator& nav, const RouteEntry& e, QWidget* parent = nullptr);
    static const QStringList& reasons();
    QLineEdit* field() const { return field_; }
    QPushButton* rejectButton() const { return reject_; }

private:
    Navigator& nav_;
    int id_;
    bool required_;
    QLineEdit* field_;
    QPushButton* reject_;
};

}  // namespace vorn::ui
