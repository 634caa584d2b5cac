#pragma once
// Draws, while a page lives and stands in front, the dialog routes of the kinds it was given, in place of
// the window's generic card for them.
#include <QMap>
#include <QObject>
#include <QPointer>

#include "base/Navigator.h"
#include "base/ui/DialogTable.h"

class QWidget;

namespace vorn::ui {

class PageDialogs : public QObject {
    Q_OBJECT
public:
    PageDialogs(Navigator& nav, QWidget* page, DialogTable table);
    // The view drawn for the dialog on top, if this page drew it.
    QWidget* top() const;

private:
    void sync();
    Navigator& nav_;
    QPointer<QWidget> page_;
    DialogTable table_;
    QMap<int, QPointer<QWidget>> views_;
};

// The multi-select dialog's kind, for the pages that open it.
void addMultiSelectDialog(DialogTable& table);

}  // namespace vorn::ui
