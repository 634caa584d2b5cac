#pragma once
#include <QTimer>
#include <QWidget>

class QLabel;

namespace vorn::ui {}  // namespace vorn::ui
namespace vorn {
class HomeCheck;
}
namespace vorn::ui {

// The logo and the flavour's greeting typed out one character at a time; it gives way to the home router.
class SplashPage : public QWidget {
    Q_OBJECT
public:
    SplashPage(HomeCheck& home, QWidget* parent);

private:
    QLabel* text_;
    QString full_;
    QTimer typing_;
};

}  // namespace vorn::ui
