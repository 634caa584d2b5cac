#pragma once
// The records the kiosk's pages hand each other through the navigator: a host pushes the page's route with
// a token, the page's factory takes what the token names, and the page leaves its answer under the same
// token before it closes.
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kiosk/KioskPorts.h"

namespace vorn {
class KioskMenuState;
}

namespace vorn::ui::kiosk {

struct ProductAsk {
    ProductObject product;
    bool isEdit = false;
    std::optional<ComboGroupCart> group;
    std::optional<ProductObject> answer;
};
struct ComboAsk {
    ComboObject combo;
    bool isEdit = false;
    std::optional<std::vector<ComboGroupCart>> answer;
};
struct OfferAsk {
    std::vector<ComboObject> combos;
    std::optional<ComboBundleResult> answer;
};
struct SuggestionAsk {
    std::vector<OrderModel> items;
    std::optional<std::vector<OrderModel>> answer;
};

struct KioskBroker {
    int next = 1;
    std::map<int, ProductAsk> products;
    std::map<int, ComboAsk> combos;
    std::map<int, OfferAsk> offers;
    std::map<int, SuggestionAsk> suggestions;
    // The menu page whose cart the cart page opens on (set just before the cart route is pushed).
    KioskMenuState* cartOf = nullptr;
};

}  // namespace vorn::ui::kiosk
