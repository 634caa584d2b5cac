#pragma once
#include <QMap>
#include <QObject>
#include <QPointer>

#include "base/Navigator.h"
#include "base/ui/DialogTable.h"

class QWidget;

namespace vorn {
class DatabaseController;
}  // namespace vorn

namespace vorn::ui {

class DialogCard;

// Watches the navigator while the payment page lives and draws the discount, gratuity and surcharge
// dialogs opened meanwhile, as the order screen draws them.
class PaymentDialogHost : public QObject {
    Q_OBJECT
public:
    PaymentDialogHost(Navigator& nav, QWidget* page, DatabaseController* data);
    DialogCard* top() const;

private:
    void sync();
    Navigator& nav_;
    QPointer<QWidget> page_;
    DialogTable dialogs_;
    QMap<int, QPointer<DialogCard>> views_;
};

}  // namespace vorn::ui
