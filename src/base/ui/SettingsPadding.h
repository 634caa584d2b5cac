#pragma once
#include <QWidget>

namespace vorn::ui {

// The side margin of a list-style settings page: 20 px each side in portrait, 100 in landscape, nothing
// above or below; it follows the page's shape as it changes.
class SettingsPadding : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPadding(QWidget* view, QWidget* parent = nullptr);
    static int marginFor(QSize size) { return size.width() > size.height() ? 100 : 20; }

protected:
    void resizeEvent(QResizeEvent* e) override;
};

}  // namespace vorn::ui
