#pragma once
// The category dialog of the printer page: its own copy of the chosen ids, handed back only on "OK".
#include <algorithm>
#include <cstdint>
#include <vector>

namespace vorn {

class CategoryChoice {
public:
    explicit CategoryChoice(std::vector<int64_t> chosen) : chosen_(std::move(chosen)) {}
    bool isOn(int64_t id) const { return std::find(chosen_.begin(), chosen_.end(), id) != chosen_.end(); }
    void set(int64_t id, bool on) {
        if (on && !isOn(id)) chosen_.push_back(id);
        if (!on) std::erase(chosen_, id);
    }
    const std::vector<int64_t>& chosen() const { return chosen_; }

private:
    std::vector<int64_t> chosen_;
};

}  // namespace vorn
