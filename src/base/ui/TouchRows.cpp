#include "base/ui/TouchRows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QListView>
#include <QStyledItemDelegate>

namespace vorn::ui {

namespace {
class TallRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), kTouchRow));
        return s;
    }
};
}  // namespace

void makeRowsTouchSized(QAbstractItemView* view) {
    view->setObjectName(QStringLiteral("touchRows"));
    view->setItemDelegate(new TallRows(view));
}

void makeRowsTouchSized(QComboBox* combo) {
    // A list view of our own: the combo box's own popup view ignores item sizes under a style sheet.
    auto* view = new QListView(combo);
    combo->setView(view);
    makeRowsTouchSized(static_cast<QAbstractItemView*>(view));
}

void makeRowsTouchSized(QCompleter* completer) { makeRowsTouchSized(completer->popup()); }

}  // namespace vorn::ui
