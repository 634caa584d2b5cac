/*
 * Exercises the cluster key's whole life: made, typed in, stored and shown. The plain tests call
 * ClusterKey directly on an in-memory Pref and compare what is returned or stored with the
 * generated key. The reveal test builds a real store in a temporary directory and a PinGate over
 * it, with a scripted host standing in for the lock screen, so the host's answer has to be set
 * before the key is asked for.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <set>

#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "cluster/ClusterSettings.h"
#include "cluster/ClusterSettings.h"
#include "cluster/ClusterKey.h"
#include "data/DataFixture.h"
#include "store/Store.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace vorn::test;

namespace {

TEST(ClusterKeyTest, TypedKeysAreReadAsTheHeadShowsThem) {
    const std::string key = ClusterKey::generate();
    ASSERT_EQ(key.size(), 32u);
    const std::string shown = ClusterKey::grouped(key);
    EXPECT_EQ(shown.size(), 39u);  // eight groups of four
    std::string lower = shown;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    struct Case {
        const char* what;
        std::string typed;
        bool accepted;
    };
    // The shown form is 32 characters and 7 dashes. Cutting it at 20 takes four groups with their
    // dashes (4 x 5), so the inner blank falls between two groups.
    const Case cases[] = {
        {"as shown", shown, true},
        {"without dashes", key, true},
        {"in lower case with blanks", " " + lower.substr(0, 20) + " " + lower.substr(20) + " ", true},
        {"one character short", key.substr(1), false},
        {"one character long", key + "A", false},
        {"digits outside base 32 (0, 1, 8, 9)", "0189" + key.substr(4), false},
        {"a chosen password", "correct horse battery staple", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        auto n = ClusterKey::normalise(c.typed);
        EXPECT_EQ(n.has_value(), c.accepted) << c.what;
        if (n) {
            // Whatever way it was typed, an accepted key comes back in the bare form, without
            // dashes or blanks.
            EXPECT_EQ(*n, key) << c.what;
        }
    }
}

TEST(ClusterKeyTest, KeysAreRandomAndDecodeToTwentyBytes) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) seen.insert(ClusterKey::generate());
    EXPECT_EQ(seen.size(), 50u);
    auto pref = Pref::inMemory();
    ASSERT_TRUE(ClusterKey::enter(*pref, *seen.begin()));
    auto secret = ClusterKey::secret(*pref);
    ASSERT_TRUE(secret);
    // Base 32 carries 5 bits a character: 32 x 5 = 160 bits, which is 20 bytes.
    EXPECT_EQ(secret->size(), ClusterKey::kBytes);
}

TEST(ClusterKeyTest, TheHeadMakesItsKeyOnceAndKeepsItOffTheLogAndTheSync) {
    auto pref = Pref::inMemory();
    // Has to exist before the first ensure, or a key logged while it is made would go unseen.
    LogCapture log;
    auto made = ClusterKey::ensure(*pref);
    ASSERT_TRUE(made);
    auto again = ClusterKey::ensure(*pref);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *made);
    EXPECT_EQ(pref->get(key::CLUSTER_KEY), *made);
    EXPECT_FALSE(log.contains(QString::fromStdString(*made)));
    EXPECT_TRUE(key::isLocalOnly(key::CLUSTER_KEY.key));
    EXPECT_TRUE(key::isLocalOnly(key::LOCAL_SYNC.key));
    // The counterexample: without it, a check that called every setting local would pass.
    EXPECT_FALSE(key::isLocalOnly(key::AUTO_PRINT_RECEIPT.key));

    // A damaged stored key is replaced rather than used.
    pref->set(key::CLUSTER_KEY, "short");
    auto fresh = ClusterKey::ensure(*pref);
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, "short");
    // Reads the Pref again, so the replacement must have been stored as well as returned.
    EXPECT_TRUE(ClusterKey::secret(*pref));
}

TEST(ClusterKeyTest, AMistypedKeyChangesNothing) {
    auto pref = Pref::inMemory();
    const std::string key = ClusterKey::generate();
    ASSERT_TRUE(ClusterKey::enter(*pref, ClusterKey::grouped(key)));
    Status st = ClusterKey::enter(*pref, key.substr(0, 31));
    EXPECT_FALSE(st);
    // Entered with dashes but stored bare, and the 31-character attempt left it in place.
    EXPECT_EQ(pref->get(key::CLUSTER_KEY), key);
}

// Shows the key only after the PIN screen has let the staff member through for "Settings".
class RevealTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        auto opened = store::Store::open(dir.path());
        ASSERT_TRUE(opened);
        db = std::move(*opened);
        StaffDirectory::registerCollections(*db);
        staff = std::make_unique<StaffDirectory>(*db);
        gate = std::make_unique<PinGate>(nav, *pref, *staff);
        nav.setHost(&host);
    }
    // The host is declared after nav and so destroyed first; nav must not keep a pointer to it.
    void TearDown() override { nav.setHost(nullptr); }

    // Declared first so that it is destroyed last, after the store that has its files there.
    QTemporaryDir dir;
    std::unique_ptr<store::Store> db;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    Navigator nav;
    AnsweringHost host{nav};
    std::unique_ptr<StaffDirectory> staff;
    std::unique_ptr<PinGate> gate;
};

TEST_F(RevealTest, OnlyAfterThePinGate) {
    const std::string key = *ClusterKey::ensure(*pref);
    // A staff member already signed in is asked again: the key is not for whoever stands at the till.
    pref->set(key::STAFF_ID, "1");
    host.answers[kLockRoute] = answerWith(Json(false));
    EXPECT_EQ(awaitTask(ClusterKey::reveal(*pref, *gate)), std::nullopt);
    // One request reached the host although STAFF_ID was set, so the refusal came from the lock
    // screen.
    ASSERT_EQ(host.args.size(), 1u);
    EXPECT_EQ(host.args[0].value("permission", ""), "Settings");

    host.answers[kLockRoute] = answerWith(Json(true));
    EXPECT_EQ(awaitTask(ClusterKey::reveal(*pref, *gate)), ClusterKey::grouped(key));
}

}  // namespace
