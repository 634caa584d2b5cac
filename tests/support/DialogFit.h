#pragma once
// What every dialog must show a person over a window of either screen size: its card inside the window, a
// close or cancel they can see and touch, no button pushed off the card or lying on another one, and no
// button label cut short. `dialogFaults` lists what is wrong, one line each, so a failure names them all.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "base/ui/WrapButton.h"

namespace vorn::test {

inline QRect rectIn(const QWidget* w, const QWidget* root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

// The scrolling area a widget stands in, if any: what lies beyond its edge is reached by scrolling.
inline const QAbstractScrollArea* scrollAreaOf(const QWidget* w, const QWidget* stop) {
    for (const QWidget* p = w->parentWidget(); p && p != stop; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p)) return area;
    return nullptr;
}
inline const QWidget* scrollViewOf(const QWidget* w, const QWidget* stop) {
    const QAbstractScrollArea* area = scrollAreaOf(w, stop);
    return area ? area->viewport() : nullptr;
}

// Whether `r` can be brought wholly into the view: along an axis that scrolls it may lie beyond the edge,
// along one that does not it must lie inside.
inline bool reachable(const QRect& r, const QAbstractScrollArea* area, const QRect& view) {
    const bool sideways = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const bool upDown = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const bool across = sideways ? r.width() <= view.width() : (r.left() >= view.left() && r.right() <= view.right());
    const bool along = upDown ? r.height() <= view.height() : (r.top() >= view.top() && r.bottom() <= view.bottom());
    return across && along;
}

inline QString buttonName(const QAbstractButton* b) {
    const QString t = b->text().isEmpty() ? b->accessibleName() : b->text();
    return QStringLiteral("\"%1\" (%2)").arg(t, b->objectName());
}

// `dialog` is the backdrop over `window`, `card` the visible card on it, `close` the object or accessible
// name of its close or cancel button.
inline QStringList dialogFaults(QWidget* window, QWidget* dialog, QWidget* card, const QString& close) {
    QStringList faults;
    if (!card || !card->isVisible()) return {QStringLiteral("no visible card")};
    const QRect cardRect = rectIn(card, window);
    if (!window->rect().contains(cardRect))
        faults << QStringLiteral("card %1,%2 %3x%4 leaves the window")
                      .arg(cardRect.x())
                      .arg(cardRect.y())
                      .arg(cardRect.width())
                      .arg(cardRect.height());
    QList<QAbstractButton*> shown;
    QAbstractButton* closeButton = nullptr;
    for (auto* b : dialog->findChildren<QAbstractButton*>()) {
        // A field's own icons are decoration, not keys.
        if (!b->isVisible() || qobject_cast<QLineEdit*>(b->parentWidget())) continue;
        shown << b;
        if (b->objectName() == close || b->accessibleName() == close) closeButton = b;
    }
    if (!closeButton) faults << QStringLiteral("no visible close or cancel \"%1\"").arg(close);
    for (QAbstractButton* b : shown) {
        const QRect r = rectIn(b, window);
        const QWidget* view = scrollViewOf(b, dialog);
        const bool inside = view ? cardRect.contains(rectIn(view, window)) && reachable(r, scrollAreaOf(b, dialog), rectIn(view, window))
                                 : cardRect.contains(r);
        if (!inside || (b == closeButton && !cardRect.contains(r))) faults << buttonName(b) + QStringLiteral(" is cut off the card");
        if (b->width() < 44 || b->height() < 44)
            faults << buttonName(b) + QStringLiteral(" is %1x%2, under 44 px").arg(b->width()).arg(b->height());
        if (auto* wrap = qobject_cast<ui::WrapButton*>(b)) {
            if (wrap->cutsLabel())
                faults << buttonName(b) + QStringLiteral(" is cut or broken inside a word at %1x%2").arg(b->width()).arg(b->height());
        } else if (qobject_cast<QPushButton*>(b) && !b->text().isEmpty() && b->sizeHint().width() > b->width()) {
            faults << buttonName(b) + QStringLiteral(" is cut: %1 of %2 px").arg(b->width()).arg(b->sizeHint().width());
        }
        for (QAbstractButton* o : shown) {
            if (o == b || o->isAncestorOf(b) || b->isAncestorOf(o) || scrollViewOf(o, dialog) != view) continue;
            if (o < b && r.intersects(rectIn(o, window))) faults << buttonName(b) + QStringLiteral(" lies on ") + buttonName(o);
        }
    }
    // A message or a title under a key or off the card is as lost as a cut button.
    for (auto* l : dialog->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty() || scrollViewOf(l, dialog)) continue;
        const QRect r = rectIn(l, window);
        if (!cardRect.contains(r)) faults << QStringLiteral("text \"%1\" is cut off the card").arg(l->text());
        for (QAbstractButton* b : shown)
            if (!b->isAncestorOf(l) && !scrollViewOf(b, dialog) && r.intersects(rectIn(b, window)))
                faults << QStringLiteral("text \"%1\" lies under ").arg(l->text()) + buttonName(b);
    }
    return faults;
}

}  // namespace vorn::test
