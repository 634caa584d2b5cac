#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "base/Dialogs.h"

#include <QFrame>

namespace vorn::ui {

class FitLabel;

// One shared dialog over the whole window: a dimmed backdrop and a card with title, text and buttons (a tap
// on the backdrop closes a dismissible dialog without an answer); a snackbar is a bar near the bottom
// instead, over the page without blocking it. Long texts wrap, so a dialog never widens its window.
class DialogView : public QWidget {
    Q_OBJECT
public:
    DialogView(Navigator& nav, const RouteEntry& entry, QWidget* parent);
    const DialogForm& form() const { return form_; }
    // Presses the button of that label (tests and keyboard shortcuts); false when there is none.
    bool press(const QString& label);
    QWidget* card() const { return card_; }
    // A snackbar: placed by bannerGeometry, not over the whole window.
    bool isBanner() const { return banner_; }
    QRect bannerGeometry(const QRect& window) const;
    // The countdown line of a dialog that goes ahead by itself, as shown now (empty: none).
    QString countdownText() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void tick();
    void placeCard();
    Navigator& nav_;
    int id_;
    DialogForm form_;
    bool banner_ = false;
    QFrame* card_;
    FitLabel* countdown_ = nullptr;
    int countdownMs_ = 0;
    QElapsedTimer since_;
    QTimer ticker_;
};

}  // namespace vorn::ui
