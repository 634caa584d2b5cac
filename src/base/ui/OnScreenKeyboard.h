#pragma once
#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace vorn::ui {

// The on-screen keyboard of a touch page that must not open the system one (the kiosk's search, the
// pager number): digits, letters, space and backspace, typing into the field it is bound to. It is up to
// 350 pixels high and shrinks with its window, never below 44-pixel keys; the close key asks its page to
// hide it.
class OnScreenKeyboard : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Alphanumeric, Digits };
    explicit OnScreenKeyboard(QWidget* parent = nullptr, Layout layout = Layout::Alphanumeric);
    void bind(QLineEdit* field) { field_ = field; }
    QLineEdit* field() const { return field_; }
    // Presses the key of that label ("A", "7", "Space", "⌫"): false when there is none (tests).
    bool press(const QString& label);
    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();

private:
    void type(const QString& key);
    QPointer<QLineEdit> field_;
};

}  // namespace vorn::ui
