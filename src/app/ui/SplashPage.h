#pragma once
#include <QTimer>
#include <QWidget>

class QLabel;

namespace vorn::ui {

class RootWindow;

// The logo and the flavour's greeting typed out one character at a time; it gives way to the home router.
class SplashPage : public QWidget {
    Q_OBJECT
public:
    explicit SplashPage(RootWindow& root);

private:
    QLabel* text_;
    QString full_;
    QTimer typing_;
};

}  // namespace vorn::ui
