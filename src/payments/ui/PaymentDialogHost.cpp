#include "payments/ui/PaymentDialogHost.h"

#include <QWidget>

#include "base/Dialogs.h"
#include "shared/ui/AdjustmentDialogViews.h"
#include "shared/ui/DialogCard.h"

namespace vorn::ui {

PaymentDialogHost::PaymentDialogHost(Navigator& nav, QWidget* page, DatabaseController* data) : QObject(page), nav_(nav), page_(page) {
    addAdjustmentDialogs(dialogs_, data);
    connect(&nav_, &Navigator::changed, this, &PaymentDialogHost::sync);
}

DialogCard* PaymentDialogHost::top() const {
    auto it = views_.find(nav_.currentId());
    return it == views_.end() ? nullptr : it->data();
}

void PaymentDialogHost::sync() {
    if (!page_) return;
    settleDialogViews(nav_, views_);
    // Only while this page is the one in front: a payment screen opened over it draws its own.
    if (!page_->isVisible()) return;
    const int id = nav_.currentId();
    const RouteEntry* e = nav_.entry(id);
    if (!e || !isDialogRoute(e->name) || views_.contains(id)) return;
    const QString kind = QString::fromStdString(e->args.value("kind", std::string()));
    const DialogFactory* make = dialogs_.find(kind);
    if (!make) return;
    QWidget* window = page_->window();
    // The window's generic card for this route stands beneath; ours replaces it.
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property("dialogKind").toString() == kind && !qobject_cast<DialogCard*>(w)) w->hide();
    auto* v = qobject_cast<DialogCard*>((*make)(nav_, *e, window));
    if (!v) return;
    views_.insert(id, v);
    v->show();
    v->raise();
}

}  // namespace vorn::ui
