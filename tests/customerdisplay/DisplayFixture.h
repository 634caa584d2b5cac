/*
 * Builds the JSON products, modifiers and cart lines that tests alter member by member and wrap in
 * an "orders" message, and a fixture whose display state receives such messages. A line carries
 * its product as "menu" and takes modifiers as an array. The state works on the fixture's own box,
 * clock and images, so a test can prepare or inspect those directly.
 */
#pragma once
// The display's state over an in-memory box and a still clock, and cart lines written the way the
// terminal writes them.
#include <gtest/gtest.h>

#include <memory>

#include "base/Pref.h"
#include "core/Clock.h"
#include "customerdisplay/Customer.h"
#include "customerdisplay/ProductScreenCustomerState.h"
#include "record/Value.h"

namespace vorn::test {

// The account travels here as a number, while the state reports it as the text "7". The default
// must keep matching the account in the route of DisplayImagesTest.
inline Json displayProduct(const std::string& name, int64_t account = 7, const std::string& photo = "") {
    return Json{{"id", 1},
                {"category_id", 2},
                {"subcategory_id", nullptr},
                {"user_id", account},
                {"name", name},
                {"description", nullptr},
                {"sale_price", 10.0},
                {"photo", photo},
                {"color", nullptr},
                {"vat_id", nullptr},
                {"code", nullptr},
                {"askprice", 0},
                {"askqty", 0},
                {"kitchennote", 0},
                {"weight", 0},
                {"discountable", 1},
                {"cost", 0.0},
                {"is_delete", 0},
                {"created_at", nullptr},
                {"updated_at", nullptr},
                {"is_inventory", 0}};
}

// The id comes from the name, so two lines of one name share an id. The rate goes into tempRate
// only; the nested product keeps its sale_price of 10.0.
inline Json displayLine(const std::string& name, double count, double rate, Json modifiers = Json::array()) {
    return Json{{"id", "L-" + name},
                {"count", count},
                {"voidItem", 0},
                {"voidReason", nullptr},
                {"kitchenNote", nullptr},
                {"notePrice", 0},
                {"rateOfDiscount", 0},
                {"tempRate", rate},
                {"menu", displayProduct(name)},
                {"size", nullptr},
                {"paidcount", 0},
                {"tag", nullptr},
                {"combo_name", nullptr},
                {"combo_batch_id", ""},
                {"combo_combined_price", ""},
                {"modifiers", std::move(modifiers)}};
}

inline Json displayModifier(const std::string& name, double price, int64_t quantity = 1) {
    return Json{{"id", 5}, {"quantity", quantity}, {"name", name}, {"price", price}};
}

class DisplayTest : public ::testing::Test {
protected:
    static customerdisplay::ProductScreenCustomerState::Options quick() {
        customerdisplay::ProductScreenCustomerState::Options o;
        o.imageDelay = std::chrono::milliseconds(0);
        o.imageTimeoutMs = 3000;
        return o;
    }
    // Members are built in this order and destroyed in reverse, so the state comes last: it is
    // made from the box, the clock and the images.
    std::unique_ptr<Pref> box = Pref::inMemory();
    FakeClock clock{1'700'000'000'000};
    customerdisplay::Customer images;
    customerdisplay::ProductScreenCustomerState state{*box, clock, images, quick()};
};

}  // namespace vorn::test
