/*
 * Keeps the stored purchase counts and the open cart's change in two separate JSON maps and adds
 * them up on each read, so a reload or a dropped cart touches just one of them.
 */
#include "order/LoyaltyCounts.h"

namespace vorn {

namespace {
double numberAt(const Json& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end() || !it->is_number()) return 0;
    return it->get<double>();
}

// Whole counts stay integers in the stored text ("3", not "3.0").
Json numberJson(double v) {
    if (v == static_cast<double>(static_cast<int64_t>(v))) return static_cast<int64_t>(v);
    return v;
}
}  // namespace

void LoyaltyCounts::setStored(const Json& stored) {
    // The cart's change is left alone, so a reload in mid-sale keeps it.
    stored_ = Json::object();
    if (!stored.is_object()) return;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (it->is_number()) stored_[it.key()] = *it;
}

Json LoyaltyCounts::counts() const {
    Json out = Json::object();
    auto put = [&](const std::string& key) {
        if (out.contains(key)) return;
        const double v = numberAt(stored_, key) + numberAt(change_, key);
        // Stored 3 with a change of -3 gives 0, and the key is left out.
        if (v > 0) out[key] = numberJson(v);
    };
    for (auto it = stored_.begin(); it != stored_.end(); ++it) put(it.key());
    for (auto it = change_.begin(); it != change_.end(); ++it) put(it.key());
    return out;
}

double LoyaltyCounts::count(const std::string& productId) const { return numberAt(stored_, productId) + numberAt(change_, productId); }

void LoyaltyCounts::add(const std::string& productId, double delta) {
    // Never below what the customer has: the cart can only give back what it counted or used up.
    const double now = count(productId);
    // With 2 stored, a change of 1 and a delta of -5, the delta becomes -3 and the change -2: a
    // total of 0.
    if (now + delta < 0) delta = -now;
    change_[productId] = numberJson(numberAt(change_, productId) + delta);
}

void LoyaltyCounts::booked() {
    // Sum first, clear after: the other order would lose the change.
    stored_ = counts();
    change_ = Json::object();
}

}  // namespace vorn
