#pragma once
#include <QNetworkAccessManager>
#include <QObject>
#include <string>
#include <vector>

#include "record/Value.h"

namespace vorn::customerdisplay {

// The display's program-long controller of the venue's advertising images: the slideshow draws its list
// and redraws when it changes. It also owns the display's web client, which outlives every screen.
class Customer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::vector<std::string>& images() const { return images_; }
    void clear();
    // Adds the member "image" of each object, as text; objects without one are skipped.
    void addImages(const Json& list);
    QNetworkAccessManager& web() { return web_; }

Q_SIGNALS:
    void changed();

private:
    std::vector<std::string> images_;
    QNetworkAccessManager web_;
};

}  // namespace vorn::customerdisplay
