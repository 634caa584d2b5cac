/*
 * Pins down what the global Config answers for each flavour, once with named hosts and once with a
 * local server in VORN_SERVER, plus the size limits between device classes. The Config getters
 * take no flavour, so each round first selects one with setAppFlavor() and then reads. That
 * selection and the environment variable outlive a single check, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "base/PinnedHosts.h"

#include "base/Config.h"

using namespace vorn;

namespace {

// Hosts pinned so each base names its server kind.
class ConfigTest : public test::PinnedHostsTest {
protected:
    // The base fixture's set-up runs first, then these hosts are set over it. Each kind gets a
    // different host, so a flavour wired to the wrong server shows up by name in the failure
    // message.
    void SetUp() override {
        PinnedHostsTest::SetUp();
        const std::vector<std::pair<ServerKind, const char*>> hosts = {
            {ServerKind::ProductionRest, "https://prod"},  {ServerKind::DevelopmentRest, "https://dev"},
            {ServerKind::CopyRest, "https://copy"},        {ServerKind::BrandRest, "https://brand"},
            {ServerKind::LiveCopyRest, "https://live"},    {ServerKind::SecondRest, "https://second"},
            {ServerKind::ProductionNode, "https://pnode"}, {ServerKind::DevelopmentNode, "https://dnode"},
            {ServerKind::BrandNode, "https://bnode"},      {ServerKind::ProductEvent, "https://pevent"},
            {ServerKind::BrandEvent, "https://bevent"},
        };
        for (auto& [k, h] : hosts) Config::setHost(k, QString::fromLatin1(h));
    }
};

}  // namespace

TEST_F(ConfigTest, EveryFlavourAnswersItsOwnValues) {
    const QString prod = "https://prod/public/api/", dev = "https://dev/dev_server/public/api/",
                  copy = "https://copy/vorn_server3_copy/public/api/", brand = "https://brand/vorn-backend/public/api/",
                  live = "https://live/vorn_server_live/public/api/", second = "https://second/vorn_server2/public/api/";
    struct Case {
        Flavor f;
        const char* name;
        QString endPoint, node, event;
        const char* title;
        bool retail, online, kds, handHeld, timeSheet;
    };
    // Rows must follow the order of Config::allFlavors(), since they are matched by index. The
    // five flags are positional, so two swapped ones still compile. Two rows take their node base
    // from a REST server: VORN_PRO_DEV_ repeats its own end point, and KDS uses the second server
    // while its end point stays on production.
    const std::vector<Case> cases = {
        {Flavor::VORN, "VORN", prod, "https://pnode/", "https://pevent", "Vorn", false, false, false, false, false},
        {Flavor::VORN_RETAIL, "VORN_RETAIL", prod, "https://pnode/", "https://pevent", "Vorn Retail", true, false, false, false, false},
        {Flavor::VORN_DEV, "VORN_DEV", dev, "https://dnode/", "https://pevent", "Vorn", false, false, false, false, false},
        {Flavor::VORN_RETAIL_DEV, "VORN_RETAIL_DEV", dev, "https://dnode/", "https://pevent", "Vorn", true, false, false, false, false},
        {Flavor::VORN_PRO_DEV_, "VORN_PRO_DEV_", copy, copy, "https://pevent", "Vorn", false, false, false, false, false},
        {Flavor::BRAMO, "BRAMO", brand, "https://bnode/", "https://bevent", "Bramo", false, true, false, false, false},
        {Flavor::VORN_ONLINE_ORDERING, "VORN_ONLINE_ORDERING", prod, "https://pnode/", "https://pevent", "Vorn", false, true, false, false,
         false},
        {Flavor::KIOSK, "KIOSK", prod, "https://pnode/", "https://pevent", "Vorn Self Kiosk", false, false, false, false, false},
        {Flavor::STAGING, "STAGING", live, "https://pnode/", "https://pevent", "Vorn", false, false, false, false, false},
        {Flavor::KDS, "KDS", prod, second, "https://pevent", "KDS", false, false, true, false, false},
        {Flavor::HAND_HELD, "HAND_HELD", prod, "https://pnode/", "https://pevent", "Vorn", false, false, false, true, false},
        {Flavor::TIME_CLOCK, "TIME_CLOCK", prod, "https://pnode/", "https://pevent", "Vorn", false, false, false, false, true},
    };
    // Fatal on purpose: the loop indexes allFlavors() by the row number, which is in range only
    // when both sizes agree. It also makes a newly added flavour fail here until it has a row.
    ASSERT_EQ(Config::allFlavors().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Config::allFlavors()[i], c.f);  // declaration order is the index
        EXPECT_EQ(Config::flavorName(c.f), c.name);
        EXPECT_EQ(Config::flavorText(c.f), std::string("Flavor.") + c.name);
        EXPECT_EQ(Config::flavorByName(c.name), c.f);
        // Everything below reads the selected flavour, whereas the name checks above pass it
        // explicitly and do not depend on this call.
        Config::setAppFlavor(c.f);
        EXPECT_EQ(Config::endPoint(), c.endPoint);
        EXPECT_EQ(Config::vornNode(), c.node);
        EXPECT_EQ(Config::eventServer(), c.event);
        EXPECT_EQ(Config::name(), c.title);
        EXPECT_EQ(Config::isRetail(), c.retail);
        EXPECT_EQ(Config::onlineOrdering(), c.online);
        EXPECT_EQ(Config::isKDS(), c.kds);
        EXPECT_EQ(Config::isHandHeld(), c.handHeld);
        EXPECT_EQ(Config::timeSheet(), c.timeSheet);
        // BRAMO is the one flavour with its own splash text and logos; currency and the powered-by
        // name are the same for it too.
        const bool brand = c.f == Flavor::BRAMO;
        EXPECT_EQ(Config::splashText(), brand ? "Kia Ora ! Bramo" : "Kia Ora ! Vorn Cloud POS");
        EXPECT_EQ(Config::logo(), brand ? "assets/images/bramo.png" : "assets/images/vornlogo2@4x.png");
        EXPECT_EQ(Config::logosquare(), brand ? "assets/images/bramo_small.png" : "assets/images/vornlogo.png");
        EXPECT_EQ(Config::currency(), "$");
        EXPECT_EQ(Config::poweredBy(), "Vorn");
    }
    // Lookup is case-sensitive and takes the bare name, not the "Flavor." form that flavorText()
    // gives.
    EXPECT_FALSE(Config::flavorByName("vorn"));
    EXPECT_FALSE(Config::flavorByName("Flavor.VORN"));
}

TEST_F(ConfigTest, LocalServerStandsInForEveryBase) {
    qputenv("VORN_SERVER", "http://127.0.0.1:8123/");
    for (Flavor f : Config::allFlavors()) {
        Config::setAppFlavor(f);
        SCOPED_TRACE(Config::flavorName(f));
        EXPECT_EQ(Config::endPoint(), "http://127.0.0.1:8123/api/");
        EXPECT_EQ(Config::vornNode(), "http://127.0.0.1:8123/node/");
        EXPECT_EQ(Config::eventServer(), "http://127.0.0.1:8123");
    }
    EXPECT_EQ(Config::payItNowCheckUrl(), "http://127.0.0.1:8123/api/checkPaymentComplete");
    // The variable belongs to the whole process, so a leftover would reach tests that run later.
    // The checks above are non-fatal, so this line is reached even when one of them fails.
    qunsetenv("VORN_SERVER");
}

// A plain TEST, because neither hosts nor a flavour play a part here.
TEST(ConfigFixedTest, DeviceClasses) {
    struct Case {
        double side;
        DeviceScreenType type;
    };
    // Values on both sides of each limit: 950 is still a tablet and 951 a desktop; 600 is still a
    // mobile and 601 a tablet.
    for (const Case& c : std::vector<Case>{{951, DeviceScreenType::Desktop},
                                           {950, DeviceScreenType::Tablet},
                                           {601, DeviceScreenType::Tablet},
                                           {600, DeviceScreenType::Mobile}})
        EXPECT_EQ(Config::deviceTypeFor(c.side), c.type) << c.side;
    EXPECT_EQ(deviceScreenTypeText(DeviceScreenType::Tablet), "DeviceScreenType.Tablet");
}
