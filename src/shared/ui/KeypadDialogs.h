#pragma once
// The payment screens' keypad dialogs, drawn over the page that opens them (a dimmed backdrop and a card).
//
//   auto* d = new CashKeypadDialog(page, "Cash", "0");
//   std::optional<std::string> typed = co_await d->answer();   // the dialog removes itself
#include <QCoroTask>
#include <QFrame>
#include <QWidget>
#include <optional>
#include <string>

#include "core/Completion.h"
#include "shared/PaymentKeypad.h"

class QLabel;
class QGridLayout;

namespace vorn::ui {

class KeypadOverlay : public QWidget {
    Q_OBJECT
public:
    explicit KeypadOverlay(QWidget* page);
    ~KeypadOverlay() override;
    // The typed text, or nothing when closed without one. Awaitable once.
    QCoro::Task<std::optional<std::string>> answer();
    void finish(std::optional<std::string> text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QFrame* card() const { return card_; }

private:
    QFrame* card_;
    Completion<std::optional<std::string>> done_;
};

// The cash keypad (it always shows "Cash"): starts from the opener's amount, which the first key replaces.
class CashKeypadDialog : public KeypadOverlay {
    Q_OBJECT
public:
    CashKeypadDialog(QWidget* page, const std::string& title, const std::string& amount);
    void press(const QString& key);  // a key's text, "⌫", "clear", "Ok" or "close"
    QString shown() const;

private:
    void refresh();
    CashKeypad keypad_;
    QLabel* amount_;
};

// The split count: the typed digits and a done key.
class SplitCountDialog : public KeypadOverlay {
    Q_OBJECT
public:
    explicit SplitCountDialog(QWidget* page);
    void press(const QString& key);  // a digit, "⌫", "done" or "close"

private:
    std::string typed_;
    QLabel* text_;
};

}  // namespace vorn::ui
