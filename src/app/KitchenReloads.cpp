/*
 * Two single-shot timers bound each burst: every accepted ask restarts the quiet one, the first
 * ask starts the longest one, and whichever ends first stops both and reloads.
 */
#include "app/KitchenReloads.h"

#include "base/Config.h"

namespace vorn {

KitchenReloads::KitchenReloads(std::function<void()> reload, Options options, QObject* parent)
    : QObject(parent), reload_(std::move(reload)), o_(std::move(options)) {
    quiet_.setSingleShot(true);
    longest_.setSingleShot(true);
    quiet_.setInterval(o_.quiet);
    longest_.setInterval(o_.longest);
    connect(&quiet_, &QTimer::timeout, this, [this]() { fire(); });
    connect(&longest_, &QTimer::timeout, this, [this]() { fire(); });
}

void KitchenReloads::ask() {
    const bool shown = o_.shows ? o_.shows() : Config::isKDS();
    if (!shown) return;
    quiet_.start();
    // Not restarted while running, or steady asks could postpone the reload forever. With the
    // defaults, asks at 0, 600 and 1200 ms reload at 2200 ms.
    if (!longest_.isActive()) longest_.start();
}

void KitchenReloads::fire() {
    quiet_.stop();
    longest_.stop();
    ++reloads_;
    if (reload_) reload_();
}

QCoro::Task<void> KitchenReloads::TablesAsk::loadData() {
    r_.ask();
    co_return;
}

}  // namespace vorn
