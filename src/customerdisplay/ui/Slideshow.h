#pragma once
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace vorn::customerdisplay {
class Customer;
}

namespace vorn::customerdisplay::ui {

// The venue's images behind every view: one at a time, the next every 3 seconds, looping. Each image is
// fetched once; one that fails to load leaves its page empty.
class Slideshow : public QObject {
    Q_OBJECT
public:
    Slideshow(Customer& images, QWidget* canvas);
    // The image to draw now (null: none).
    QPixmap current() const;
    void next();

private:
    void reload();

    Customer& images_;
    QWidget* canvas_;
    QNetworkAccessManager web_;
    std::map<std::string, QPixmap> loaded_;
    size_t index_ = 0;
    QTimer timer_;
};

}  // namespace vorn::customerdisplay::ui
