#pragma once
#include <QLabel>
#include <QPixmap>
#include <string>

namespace vorn::ui {

// An image of the program's own assets by its asset path ("assets/images/vornlogo.png"), from the copy
// compiled into the program; a null pixmap when there is none.
QPixmap assetPixmap(const std::string& assetPath);

// A logo image drawn at a given width (its height follows the image's proportions), sharp on dense screens.
// Without the image it shows `fallback` as text, so a missing file never leaves a hole.
class LogoLabel : public QLabel {
    Q_OBJECT
public:
    LogoLabel(const std::string& assetPath, int width, const QString& fallback, QWidget* parent = nullptr);
    bool hasImage() const { return !source_.isNull(); }
    void setLogoWidth(int width);

private:
    QPixmap source_;
    QString fallback_;
};

}  // namespace vorn::ui
