/*
 * Posts each event to the bus's own event loop, which later emits it to the listeners.
 */
#include "data/DatabaseEvents.h"

namespace vorn {

void DatabaseEvents::fire(DatabaseEvent e) {
    // Captured by value, since the lambda runs after this call returns.
    QMetaObject::invokeMethod(
        this, [this, e]() { Q_EMIT delivered(e); }, Qt::QueuedConnection);
}

QMetaObject::Connection DatabaseEvents::listen(QObject* context, std::function<void(const DatabaseEvent&)> fn) {
    return connect(this, &DatabaseEvents::delivered, context, [fn = std::move(fn)](const DatabaseEvent& e) { fn(e); });
}

}  // namespace vorn
