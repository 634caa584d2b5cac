#include "base/ui/PageDialogs.h"

#include <QTimer>
#include <QWidget>

#include "base/Dialogs.h"
#include "base/ui/MultiSelectDialog.h"

namespace vorn::ui {

PageDialogs::PageDialogs(Navigator& nav, QWidget* page, DialogTable table)
    : QObject(page), nav_(nav), page_(page), table_(std::move(table)) {
    connect(&nav_, &Navigator::changed, this, &PageDialogs::sync);
}

QWidget* PageDialogs::top() const {
    auto it = views_.find(nav_.currentId());
    return it == views_.end() ? nullptr : it->data();
}

void PageDialogs::sync() {
    if (!page_) return;
    settleDialogViews(nav_, views_);
    const int id = nav_.currentId();
    const RouteEntry* e = nav_.entry(id);
    if (!e || !isDialogRoute(e->name) || views_.contains(id)) return;
    // Only a dialog opened over this page: the route beneath it is the page's own.
    if (!page_->isVisible()) return;
    const QString kind = QString::fromStdString(e->args.value("kind", std::string()));
    const DialogFactory* make = table_.find(kind);
    if (!make) return;
    QWidget* window = page_->window();
    QWidget* v = (*make)(nav_, *e, window);
    if (!v) return;
    views_.insert(id, v);
    // The window draws its generic card for the route after this signal; ours goes over it.
    auto raise = [window, kind, v = QPointer<QWidget>(v)]() {
        if (!v) return;
        for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != v && w->property("dialogKind").toString() == kind) w->hide();
        v->show();
        v->raise();
    };
    raise();
    QTimer::singleShot(0, v, raise);
}

void addMultiSelectDialog(DialogTable& table) {
    table.add(QString::fromLatin1(kMultiSelectKind),
              [](Navigator& nav, const RouteEntry& e, QWidget* window) { return new MultiSelectDialog(nav, e, window); });
}

}  // namespace vorn::ui
