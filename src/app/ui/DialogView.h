#pragma once
#include <QWidget>

#include "base/Dialogs.h"

namespace vorn::ui {

// One shared dialog over the whole window: a dimmed backdrop and a card with title, text and buttons.
// A tap on the backdrop closes a dismissible dialog without an answer.
class DialogView : public QWidget {
    Q_OBJECT
public:
    DialogView(Navigator& nav, const RouteEntry& entry, QWidget* parent);
    const DialogForm& form() const { return form_; }
    // Presses the button of that label (tests and keyboard shortcuts); false when there is none.
    bool press(const QString& label);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    Navigator& nav_;
    int id_;
    DialogForm form_;
    QWidget* card_;
};

}  // namespace vorn::ui
