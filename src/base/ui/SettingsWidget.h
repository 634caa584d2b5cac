#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <string>

namespace vorn::ui {

// The settings pages' colours: the tile fill at 80 % opacity, a grey border in the light theme only.
QColor settingsFill(bool dark);
QColor settingsText(bool dark);
// The whole page's style sheet for the theme (0xFF212121 behind everything in the dark one).
QString settingsPageStyle(bool dark);

// The large rounded tile of the settings home and General Settings: the caption at the top left, the
// area's picture at the bottom right. A quarter of the screen wide (half below 500 px), 150 px high.
class SettingsWidget : public QAbstractButton {
    Q_OBJECT
public:
    SettingsWidget(const std::string& asset, const QString& caption, bool dark, QWidget* parent = nullptr);
    // The tile's width on a screen that wide.
    static int widthFor(int screenWidth);
    static constexpr int kHeight = 150;
    QSize sizeHint() const override;
    // The screen's size: its width sets the tile's, a phone-sized screen (shortest side 600 or less) the
    // smaller caption.
    void setScreenSize(QSize s);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap image_;
    bool dark_;
    QSize screen_{1366, 768};
};

}  // namespace vorn::ui
