#pragma once
// What a person's eye finds wrong on a screen, as lists of findings (empty when the screen is sound): a
// button that leaves the window, is cut by what holds it, is smaller than a finger or cuts its own label;
// two things to tap lying over each other; a label cut or lying over another; a text Qt reads as a keyboard
// shortcut (its "&" vanishes); text too close in colour to the row behind it to be read.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <map>

namespace vorn::test {

inline QRect rectIn(QWidget* w, QWidget* root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

inline QString named(QWidget* w) {
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text().isEmpty() ? b->accessibleName() : b->text();
    else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    return QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), text.left(40));
}

// Buttons that draw their text themselves, as it is, and break or cut it to their own width.
inline bool drawsOwnText(QWidget* w) {
    for (const char* c : {"vorn::ui::WrapButton", "vorn::ui::TileButton", "vorn::ui::ModifierTile", "vorn::ui::SettingsWidget",
                          "vorn::ui::TableButtonView"})
        if (w->inherits(c)) return true;
    return false;
}

// Where a scrolling list may hold more than it shows: a viewport whose scroll bar is there to say so.
inline bool scrollsWithABar(QWidget* viewport) {
    auto* area = qobject_cast<QAbstractScrollArea*>(viewport->parentWidget());
    if (!area || area->viewport() != viewport) return false;
    return (area->verticalScrollBar() && area->verticalScrollBar()->isVisible()) ||
           (area->horizontalScrollBar() && area->horizontalScrollBar()->isVisible());
}

inline bool interactive(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
}

// The layout faults of `layer` (a page or a dialog) in `window`.
inline QStringList layoutFaults(QWidget& window, QWidget* layer) {
    QStringList out;
    if (!layer) return out;
    QList<QWidget*> touchable, texts;
    for (QWidget* c : layer->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->visibleRegion().isEmpty()) continue;
        if (interactive(c)) touchable << c;
        else if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty()) texts << c;
    }
    auto scrolledAway = [&](QWidget* c) {
        // A row of a list that scrolls, partly or wholly out of its viewport, is where the list puts it.
        for (QWidget* p = c->parentWidget(); p && p != &window; p = p->parentWidget())
            if (scrollsWithABar(p) && !rectIn(p, &window).contains(rectIn(c, &window))) return true;
        return false;
    };
    for (QWidget* c : touchable) {
        if (scrolledAway(c)) continue;
        const QRect r = rectIn(c, &window);
        if (!window.rect().contains(r)) out << named(c) + " leaves the window";
        for (QWidget* p = c->parentWidget(); p && p != &window; p = p->parentWidget())
            if (!rectIn(p, &window).contains(r)) {
                out << named(c) + " is cut by " + p->metaObject()->className() + " " + p->objectName();
                break;
            }
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            if (b->width() < 44 || b->height() < 44) out << named(c) + QStringLiteral(" is %1x%2").arg(b->width()).arg(b->height());
            if ((qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) && !drawsOwnText(b) && !b->text().isEmpty() &&
                b->sizeHint().width() > b->width())
                out << named(c) + QStringLiteral(" cuts its label (%1 of %2 px)").arg(b->width()).arg(b->sizeHint().width());
        }
    }
    auto related = [](QWidget* a, QWidget* b) { return a->isAncestorOf(b) || b->isAncestorOf(a); };
    auto overlaps = [&](const QList<QWidget*>& as, const QList<QWidget*>& bs, const QString& what) {
        for (int i = 0; i < as.size(); ++i)
            for (int j = (&as == &bs ? i + 1 : 0); j < bs.size(); ++j) {
                QWidget *a = as[i], *b = bs[j];
                if (a == b || related(a, b) || scrolledAway(a) || scrolledAway(b)) continue;
                if (rectIn(a, &window).intersects(rectIn(b, &window))) out << named(a) + " " + what + " " + named(b);
            }
    };
    overlaps(touchable, touchable, QStringLiteral("lies over"));
    overlaps(texts, touchable, QStringLiteral("lies under"));
    overlaps(texts, texts, QStringLiteral("runs into"));
    for (QWidget* c : texts) {
        auto* l = static_cast<QLabel*>(c);
        if (l->wordWrap() || l->inherits("vorn::ui::FitLabel") || l->inherits("vorn::ui::ElidedLabel") || scrolledAway(l)) continue;
        if (l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())) continue;
        if (l->width() < l->sizeHint().width())
            out << named(l) + QStringLiteral(" is cut (%1 of %2 px)").arg(l->width()).arg(l->sizeHint().width());
    }
    return out;
}

// True when Qt takes a mark of `text` for a keyboard shortcut: a single "&" (a doubled one shows as one).
inline bool hasShortcutMark(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) ++i;
            else return true;
        }
    return false;
}

// The visible buttons, tabs and menu entries of `layer` whose "&" Qt would hide.
inline QStringList shortcutMarks(QWidget* layer) {
    QStringList out;
    if (!layer) return out;
    for (auto* b : layer->findChildren<QAbstractButton*>())
        if (b->isVisible() && !drawsOwnText(b) && hasShortcutMark(b->text())) out << named(b);
    for (auto* t : layer->findChildren<QTabBar*>())
        for (int i = 0; i < t->count(); ++i)
            if (t->isVisible() && hasShortcutMark(t->tabText(i))) out << QStringLiteral("tab \"%1\"").arg(t->tabText(i));
    for (auto* m : layer->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (hasShortcutMark(a->text())) out << QStringLiteral("menu entry \"%1\"").arg(a->text());
    return out;
}

// WCAG's contrast ratio of two colours (1 to 21).
inline double contrast(QColor a, QColor b) {
    auto lum = [](QColor c) {
        auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The contrast of what is drawn in `box` of `shot`: its commonest colour is the ground, the colour
// furthest from it the ink.
inline double inkContrast(const QImage& shot, const QRect& box) {
    std::map<QRgb, int> count;
    const QRect r = box.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++count[shot.pixel(x, y) | 0xFF000000u];
    if (count.empty()) return 21;
    QRgb ground = count.begin()->first;
    for (const auto& [c, n] : count)
        if (n > count[ground]) ground = c;
    double best = 1;
    for (const auto& [c, n] : count) best = std::max(best, contrast(QColor(ground), QColor(c)));
    return best;
}

// The labels, buttons and list rows of `layer` whose text cannot be read against what lies behind it: below
// a contrast of 2 (dark grey on black, #555 on #212121) a text reads as not there.
inline QStringList unreadableTexts(QWidget& window, QWidget* layer, double least = 2.0) {
    QStringList out;
    if (!layer) return out;
    const QImage shot = window.grab().toImage();
    for (QWidget* c : layer->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled() || c->visibleRegion().isEmpty()) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        const QRect shown = c->visibleRegion().boundingRect();
        // A row scrolled all but out of sight shows a sliver of its ground, no text.
        if (!text.trimmed().isEmpty() && shown.height() >= c->fontMetrics().height()) {
            const double k = inkContrast(shot, QRect(c->mapTo(&window, shown.topLeft()), shown.size()));
            if (k < least) out << named(c) + QStringLiteral(" (contrast %1)").arg(k, 0, 'f', 1);
        }
        auto* view = qobject_cast<QAbstractItemView*>(c);
        if (!view || !view->model()) continue;
        QAbstractItemModel* m = view->model();
        for (int row = 0; row < std::min(m->rowCount(view->rootIndex()), 8); ++row)
            for (int col = 0; col < m->columnCount(view->rootIndex()); ++col) {
                const QModelIndex i = m->index(row, col, view->rootIndex());
                const QString cell = i.data(Qt::DisplayRole).toString();
                const QRect r = view->visualRect(i).intersected(view->viewport()->rect());
                if (cell.trimmed().isEmpty() || r.isEmpty()) continue;
                const double k = inkContrast(shot, QRect(view->viewport()->mapTo(&window, r.topLeft()), r.size()));
                if (k < least)
                    out << QStringLiteral("row \"%1\" of %2 (contrast %3)").arg(cell.left(40), view->objectName()).arg(k, 0, 'f', 1);
            }
    }
    return out;
}

}  // namespace vorn::test
