/*
 * Covers the pictures of the kiosk's landing screen: decoding the downloaded reply, turning a
 * picture's metadata into caption lines, falling back to the cached reply, and storing the
 * terminal's own pictures. A reply is cached as text under KIOSK_IMAGES only if it decodes, and
 * landingImages reads that text when no fetched reply is given. The terminal's own pictures are
 * kept in the database instead.
 */
#include "CatalogueFixture.h"
#include "base/Pref.h"

namespace vorn::test {
namespace {

// Metadata is held as text. A JSON string goes in as it is, which lets a case supply text that
// does not parse; other values are serialised, and null leaves the field unset.
KioskImage picture(Json metadata) {
    KioskImage i;
    if (!metadata.is_null()) i.metadata = metadata.is_string() ? metadata.get<std::string>() : metadata.dump();
    return i;
}

TEST(KioskImagesReply, DataListOrNone) {
    struct Case {
        const char* reply;
        bool ok;
        std::optional<size_t> count;
        const char* written;
    };
    // A missing list and a null one both decode to no list and are written back as {}, while an
    // empty list stays a list of 0. One bad picture, such as an id sent as text or metadata sent
    // as an object, fails the whole reply.
    const std::vector<Case> cases = {
        {R"({"status":true})", true, std::nullopt, "{}"},
        {R"({"status":true,"data":null})", true, std::nullopt, "{}"},
        {R"({"data":[]})", true, 0, R"({"data":[]})"},
        {R"({"data":[{"id":1,"path":"a.jpg","is_delete":1}]})", true, 1, nullptr},
        {R"({"data":[{"metadata":{"text":"Hi"}}]})", false, std::nullopt, nullptr},
        {R"({"data":[{"id":"1"}]})", false, std::nullopt, nullptr},
        {R"({"data":[5]})", false, std::nullopt, nullptr},
        {R"({"data":{}})", false, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        try {
            auto images = KioskImages::fromJson(Json::parse(c.reply));
            EXPECT_TRUE(c.ok) << c.reply;
            EXPECT_EQ(images.data ? std::optional<size_t>(images.data->size()) : std::nullopt, c.count) << c.reply;
            if (c.written) {
                EXPECT_EQ(images.toJson().dump(), c.written) << c.reply;
            }
        } catch (const rec::DecodeError&) {
            EXPECT_FALSE(c.ok) << c.reply;
        }
    }
}

TEST(KioskImagesReply, CaptionLines) {
    struct Case {
        Json metadata;
        std::string first;
        std::optional<std::string> second;
    };
    // The text is upper-cased and split at its first space, and the rest is trimmed: "all-day  big
    // breakfast " gives "ALL-DAY" and "BIG BREAKFAST". Without a space there is no second line,
    // but the trailing space in "café " gives one that is present and empty. Metadata that cannot
    // be used gives an empty first line, not an error.
    const std::vector<Case> cases = {
        {nullptr, "", std::nullopt},
        {Json::object(), "", std::nullopt},
        {Json{{"text", nullptr}}, "", std::nullopt},
        {Json{{"text", "coffee"}}, "COFFEE", std::nullopt},
        {Json{{"text", "fresh coffee"}}, "FRESH", "COFFEE"},
        {Json{{"text", "all-day  big breakfast "}}, "ALL-DAY", "BIG BREAKFAST"},
        {Json{{"text", "café "}}, "CAFÉ", ""},
        {Json("not json"), "", std::nullopt},
        {Json{{"text", 5}}, "", std::nullopt},
    };
    for (const auto& c : cases) {
        auto caption = kioskCaption(picture(c.metadata));
        EXPECT_EQ(caption.firstLine, c.first) << c.metadata.dump();
        EXPECT_EQ(caption.secondLine, c.second) << c.metadata.dump();
    }
}

TEST(KioskImagesReply, CacheKeepsTheLastReadableReply) {
    auto pref = Pref::inMemory();
    EXPECT_FALSE(landingImages(std::nullopt, *pref)) << "nothing fetched, nothing cached: no connection";

    Json good = Json::parse(R"({"status":true,"data":[{"id":1,"path":"a.jpg"},{"id":2,"path":"b.jpg"}],"extra":1})");
    auto stored = cacheKioskImages(*pref, good);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(pref->getPref("KIOSK_IMAGES"), good.dump()) << "the whole reply is kept";

    // A reply that does not decode must leave the stored one alone, so the two pictures cached
    // above are still found.
    EXPECT_FALSE(cacheKioskImages(*pref, Json::parse(R"({"data":[{"id":"x"}]})")).ok());
    auto cached = landingImages(std::nullopt, *pref);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), 2u);

    KioskImages fetched;
    // A fetched reply wins over the cache even when it has no list: the result is 0 pictures, not
    // the 2 cached ones.
    EXPECT_EQ(landingImages(fetched, *pref)->size(), 0u) << "a reply without data shows no slides";

    // Valid JSON of the wrong shape in the cache counts as nothing cached.
    ASSERT_TRUE(pref->setPref("KIOSK_IMAGES", "[1, 2]").ok());
    EXPECT_FALSE(landingImages(std::nullopt, *pref));
}

TEST_F(CatalogueStore, OwnKioskPicturesGetAnIdOnFirstWrite) {
    SelfKioskImage image;
    image.imagePath = "/home/kiosk/a.png";
    EXPECT_FALSE(image.id);
    // The insert writes the new id back into the object passed in, and the update and delete below
    // depend on that id.
    ASSERT_TRUE(insertSelfkioskImage(*db, image).ok());
    ASSERT_TRUE(image.id);
    image.label = "Welcome";
    ASSERT_TRUE(updateSelfKiosk(*db, image).ok());
    SelfKioskImage second;
    second.imagePath = "/home/kiosk/b.png";
    // A label without a value has to be read back as such, as all[1] checks.
    second.label.reset();
    ASSERT_TRUE(insertSelfkioskImage(*db, second).ok());
    EXPECT_NE(second.id, image.id);

    auto all = getSelfKioskImages(*db);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].label, "Welcome");
    EXPECT_FALSE(all[1].label);
    ASSERT_TRUE(deleteSelfKioskImage(*db, *image.id).ok());
    EXPECT_EQ(getSelfKioskImages(*db).size(), 1u);
}

}  // namespace
}  // namespace vorn::test
