#pragma once
#include <QObject>
#include <functional>
#include <variant>

namespace vorn {

// Marker events of the database bus: table and ticket views reload on them.
struct TableChangedEvent {};
struct UIUPDATEEVENT {};
using DatabaseEvent = std::variant<TableChangedEvent, UIUPDATEEVENT>;

// The database event bus: a broadcast of marker events. A listener hears an event from the event loop after
// the code that fired it has returned, so a handler that reloads a view never runs inside the write it
// reports; events arrive in firing order.
class DatabaseEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void fire(DatabaseEvent e);

    // Every event, whatever its kind. The connection ends with `context`.
    QMetaObject::Connection listen(QObject* context, std::function<void(const DatabaseEvent&)> fn);
    // Events of one kind.
    template <class E>
    QMetaObject::Connection listenTo(QObject* context, std::function<void()> fn) {
        return listen(context, [fn = std::move(fn)](const DatabaseEvent& e) {
            if (std::holds_alternative<E>(e)) fn();
        });
    }

Q_SIGNALS:
    void delivered(const vorn::DatabaseEvent& e);
};

}  // namespace vorn
