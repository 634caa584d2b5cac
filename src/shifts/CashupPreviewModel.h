#pragma once
#include <string>
#include <vector>

#include "record/Value.h"

namespace vorn {

// What the preview of one stored cash-up shows, read from the record's "data".
struct CashupPreviewModel {
    struct Pair {
        std::string label, value;
    };
    struct Count {
        std::string label, count, value;
    };
    struct Payment {
        std::string name, actual, entered, difference;
    };
    std::string type;
    std::string date;           // empty: the record has none
    std::vector<Count> counts;  // empty: the record holds no counts
    std::string floatTotal;     // the float count's "Total" row (float counts only)
    std::vector<Pair> totals;   // end of shift only
    std::vector<Pair> cashMoves;
    std::vector<Payment> payments;

    static CashupPreviewModel from(const Json& data);
};

}  // namespace vorn
