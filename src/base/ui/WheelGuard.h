#pragma once
#include <QObject>

namespace vorn::ui {

// A wheel (or a two-finger scroll) passing over a drop-down, a number box or a slider changes it only when
// the person opened it or gave it the focus; otherwise the page under it scrolls, as was meant. Scrolling a
// settings page must never switch a stored setting.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    // Once per application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace vorn::ui
