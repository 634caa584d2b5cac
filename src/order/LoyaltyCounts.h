#pragma once
#include <string>

#include "record/Value.h"

namespace vorn {

// The attached customer's purchases towards customer promotions, as two parts: the counts stored on the
// customer, and the change the open cart makes to them. A reload replaces the stored part (it never adds
// it again); the change is booked once, when the cart is saved, and is then part of the stored counts.
//
//   counts.setStored(customerMap);   // each load
//   counts.add("12", 1);             // a purchase of product 12 in the cart
//   Json toStore = counts.counts();  // stored + change
//   counts.booked();                 // after the customer was written
class LoyaltyCounts {
public:
    // The customer's map as stored (a JSON object from product-id text to a number); anything else is none.
    void setStored(const Json& stored);
    // The stored counts plus the change, keys in the order they first appeared; keys at 0 or below are left out.
    Json counts() const;
    double count(const std::string& productId) const;
    bool has(const std::string& productId) const { return count(productId) > 0; }
    // Moves the count of a product by `delta` (negative to take units back).
    void add(const std::string& productId, double delta);
    // The change of the cart alone.
    const Json& change() const { return change_; }
    bool changed() const { return !change_.empty(); }
    // The cart's lines are gone unsaved: their change with them.
    void dropChange() { change_ = Json::object(); }
    // The counts were stored on the customer: the change is part of the stored counts now.
    void booked();

private:
    Json stored_ = Json::object();
    Json change_ = Json::object();
};

}  // namespace vorn
