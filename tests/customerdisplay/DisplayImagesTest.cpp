// The slideshow images, the venue's logo and the footer from the node service (the simulator here): a
// reload replaces the images held before, a failed one empties the slideshow and keeps the texts.
#include "customerdisplay/DisplayFixture.h"

#include "customerdisplay/DisplaySettings.h"
#include "support/BackOfficeSupport.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// The base fixture, and with it the state, is built before the office and outlives it, so loading
// is set off in the test bodies, by a cart or by start().
class DisplayImagesTest : public DisplayTest {
protected:
    LocalBackOffice office;
    // The 7 is the account that displayProduct fills in by default and that the reload test stores
    // in the box.
    const QString route = QStringLiteral("/node/customer/getcustomerdisplayimage/7");
    // The parameter hides the fixture's images, hence this->images. The wait of 4000 ms is longer
    // than the 3000 ms set in quick(). The count must match exactly, and loaded(0) holds at once
    // on an empty list, so a test has to see images there first.
    bool loaded(size_t images) {
        return waitUntil([&] { return this->images.images().size() == images; }, 4000);
    }
};

TEST_F(DisplayImagesTest, TheFirstCartOfAnAccountLoadsItsImagesAndFooter) {
    EXPECT_EQ(state.footer(), "Welcome ");
    state.customerDisplayEvent(Json{{"orders", Json::array({displayLine("Tea", 1, 3)})}});
    ASSERT_TRUE(loaded(3));
    EXPECT_EQ(state.footer(), "Thank you for visiting Harbour Lights Cafe");
    EXPECT_EQ(state.mobile(), "Call us on 09 555 0142");
    EXPECT_EQ(state.shopLogo(), "");
    EXPECT_EQ(office.sim.requestsTo(route).size(), 1);
    state.customerDisplayEvent(Json{{"orders", Json::array({displayLine("Scone", 1, 3)})}});
    // A second load would reach the simulator only after a while, so it gets 200 ms to show up
    // before the requests are counted again.
    spin(200);
    EXPECT_EQ(office.sim.requestsTo(route).size(), 1) << "the same account does not load again";
}

TEST_F(DisplayImagesTest, AReloadHoldsExactlyTheRepliesImagesAndAFailureEmptiesTheSlideshow) {
    // The account has to be in the box before start(), which then loads without a cart.
    box->set(customerdisplay::box::kAccount, "7");
    state.start();
    ASSERT_TRUE(loaded(3));
    office.sim.on(QStringLiteral("GET"), route, [](const sim::BackofficeSim::Request&) {
        Json datas{{"customerdisplayImages", Json::array({Json{{"image", "http://127.0.0.1:1/only.png"}}})},
                   {"restaurant", Json{{"name", "x"}, {"shop_logo", "http://127.0.0.1:1/logo.png"}}},
                   {"meta", Json{{"footer_information", "Open late"}, {"mobile", "021 000"}}}};
        return sim::BackofficeSim::Reply::json(Json{{"datas", datas}});
    });
    state.customerDisplayEvent(Json{{"image_added", true}});
    ASSERT_TRUE(loaded(1));
    EXPECT_EQ(images.images()[0], "http://127.0.0.1:1/only.png");
    // loaded(1) watches only the image list, so the logo gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return state.shopLogo() == "http://127.0.0.1:1/logo.png"; }));

    office.sim.on(QStringLiteral("GET"), route, [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"status", false}}, 500);
    });
    state.customerDisplayEvent(Json{{"image_added", true}});
    ASSERT_TRUE(loaded(0));
    EXPECT_EQ(state.footer(), "Open late");
    EXPECT_EQ(state.mobile(), "021 000");
}

}  // namespace
