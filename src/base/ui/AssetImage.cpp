/*
 * Loads a picture and shows it in a label that scales from the full-size source at every width
 * change, so repeated resizing does not add blur.
 */
#include "base/ui/AssetImage.h"

#include <QFile>

namespace vorn::ui {

QPixmap assetPixmap(const std::string& assetPath) {
    QString path = QString::fromStdString(assetPath);
    if (path.startsWith(QLatin1String("/"))) path.remove(0, 1);
    QPixmap pm;
    // The compiled-in copy wins; a file at the relative path is tried only when that fails.
    if (!pm.load(QStringLiteral(":/") + path) && QFile::exists(path)) pm.load(path);
    return pm;
}

LogoLabel::LogoLabel(const std::string& assetPath, int width, const QString& fallback, QWidget* parent)
    : QLabel(parent), source_(assetPixmap(assetPath)), fallback_(fallback) {
    setObjectName(QStringLiteral("logoImage"));
    setAlignment(Qt::AlignCenter);
    setLogoWidth(width);
}

void LogoLabel::setLogoWidth(int width) {
    if (source_.isNull()) {
        setText(fallback_);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // At a pixel ratio of 2, a width of 100 makes a 200-pixel image laid out 100 wide.
    QPixmap scaled = source_.scaledToWidth(static_cast<int>(width * dpr), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    setPixmap(scaled);
    setFixedSize(width, static_cast<int>(scaled.height() / dpr));
}

}  // namespace vorn::ui
