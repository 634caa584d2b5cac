/*
 * Holds the downloaded pictures by address and steps an index through the Customer object's image
 * list, asking the canvas to repaint at each step. When that list changes, reload() goes back to
 * the first image, carries over the pictures still listed and requests the others, whose replies
 * fill loaded_ later. current() only looks up what has arrived and never waits.
 */
#include "customerdisplay/ui/Slideshow.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QWidget>

#include "core/NetGuard.h"
#include "customerdisplay/Customer.h"

namespace vorn::customerdisplay::ui {

Slideshow::Slideshow(Customer& images, QWidget* canvas) : QObject(canvas), images_(images), canvas_(canvas) {
    connect(&images_, &Customer::changed, this, &Slideshow::reload);
    connect(&timer_, &QTimer::timeout, this, &Slideshow::next);
    timer_.start(3000);
    reload();
}

QPixmap Slideshow::current() const {
    const auto& list = images_.images();
    if (list.empty()) return {};
    // The modulo keeps the lookup within the list whatever index_ holds.
    auto it = loaded_.find(list[index_ % list.size()]);
    return it == loaded_.end() ? QPixmap() : it->second;
}

void Slideshow::next() {
    // A single image needs no turning, and an empty list would make the modulo below divide by
    // zero.
    if (images_.images().size() < 2) return;
    index_ = (index_ + 1) % images_.images().size();
    canvas_->update();
}

void Slideshow::reload() {
    index_ = 0;
    // Only what the list now holds is kept: an image deleted on the back office is shown no longer.
    std::map<std::string, QPixmap> kept;
    for (const auto& address : images_.images()) {
        if (auto it = loaded_.find(address); it != loaded_.end()) {
            kept[address] = it->second;
            continue;
        }
        const QUrl url(QString::fromStdString(address));
        if (!url.isValid() || !NetGuard::allow(url, QStringLiteral("display image"))) continue;
        QNetworkRequest req(url);
        NetGuard::prepare(req, 15000);
        QNetworkReply* reply = web_.get(req);
        NetGuard::watch(reply, 30000, QStringLiteral("display image"));
        QPointer<Slideshow> self(this);
        connect(reply, &QNetworkReply::finished, this, [self, reply, address]() {
            reply->deleteLater();
            if (!self || reply->error() != QNetworkReply::NoError) return;
            QPixmap p;
            if (p.loadFromData(reply->readAll())) {
                self->loaded_[address] = p;
                self->canvas_->update();
            }
        });
    }
    // Replies are delivered later by the event loop, so their pictures land in this new map and
    // not in the one being replaced.
    loaded_ = std::move(kept);
    canvas_->update();
}

}  // namespace vorn::customerdisplay::ui
