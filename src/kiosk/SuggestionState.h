#pragma once
// The suggested-items dialog's state: the offered lines and those picked, in picking order.
//
//   SuggestionState s(items);
//   s.toggle(2); s.toggle(0);
//   if (s.canAdd()) close(s.chosen());
#include <algorithm>
#include <vector>

#include "data/OrderModel.h"

namespace vorn {

class SuggestionState {
public:
    explicit SuggestionState(std::vector<OrderModel> items) : items_(std::move(items)) {}
    const std::vector<OrderModel>& items() const { return items_; }
    // Picks the offered line, or puts it back when it is picked.
    void toggle(size_t index) {
        if (index >= items_.size()) return;
        auto it = std::find(picked_.begin(), picked_.end(), index);
        if (it == picked_.end()) picked_.push_back(index);
        else picked_.erase(it);
    }
    bool isChosen(size_t index) const { return std::find(picked_.begin(), picked_.end(), index) != picked_.end(); }
    bool canAdd() const { return !picked_.empty(); }
    // "Add": the picked lines in picking order.
    std::vector<OrderModel> chosen() const {
        std::vector<OrderModel> out;
        out.reserve(picked_.size());
        for (size_t i : picked_) out.push_back(items_[i]);
        return out;
    }

private:
    std::vector<OrderModel> items_;
    std::vector<size_t> picked_;
};

}  // namespace vorn
