#pragma once
#include <QString>

namespace vorn {

struct OnlineScreenServices;

// The message to the kitchen: whatever was typed, an empty text too, goes to the kitchen printer, and the
// dialog closes.
class KitchenMessageState {
public:
    KitchenMessageState(OnlineScreenServices& s, int routeId) : s_(s), routeId_(routeId) {}
    void send(const QString& text);

private:
    OnlineScreenServices& s_;
    int routeId_;
};

}  // namespace vorn
