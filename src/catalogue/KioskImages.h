#pragma once
#include <optional>
#include <string>
#include <vector>

#include "record/Codec.h"

namespace vorn {

class Pref;

// One carousel picture of the kiosk start page, as the back office serves it; never stored.
struct KioskImage {
    std::optional<int64_t> id;
    std::optional<int64_t> userId;
    std::optional<std::string> path;
    std::optional<std::string> type;
    std::optional<std::string> metadata;  // a JSON object as text; its "text" is the caption
    std::optional<int64_t> isDelete;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;

    static const rec::Schema<KioskImage>& schema();
    VORN_COPY_WITH(KioskImage)
    static KioskImage fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<KioskImage>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// The reply of the kiosk-images request: only "data", which may be absent. Members other than "data" stay
// in the cached text only.
inline constexpr rec::EnvelopeRules kKioskImagesReply{.status = rec::Presence::None, .lastUpdated = rec::TimeRule::None};
using KioskImages = rec::Envelope<std::optional<std::vector<KioskImage>>, kKioskImagesReply>;

// A picture added on this terminal from a local file; stored, never synchronised.
struct SelfKioskImage {
    std::optional<int64_t> id;
    std::string imagePath;
    std::optional<std::string> label = std::string(kDefaultLabel);

    static constexpr const char* kDefaultLabel = "Order here";
    static const rec::Schema<SelfKioskImage>& schema();
    VORN_COPY_WITH(SelfKioskImage)
    Json toJson() const { return rec::toJson(*this); }
};

// The caption lines of a slide: the first word, and what follows the first blank (the larger line).
struct KioskCaption {
    std::string firstLine;
    std::optional<std::string> secondLine;
};
KioskCaption kioskCaption(const KioskImage& image);

// The reply cache under "KIOSK_IMAGES". Only a reply that reads is kept, so a broken reply never
// replaces the pictures of the last good one.
Result<KioskImages> cacheKioskImages(Pref& pref, const Json& reply);
// The cached reply; none when nothing readable is cached.
std::optional<KioskImages> cachedKioskImages(const Pref& pref);
// The start page's slides: the fetched reply's pictures, else the cached ones; none means no connection.
std::optional<std::vector<KioskImage>> landingImages(const std::optional<KioskImages>& fetched, const Pref& pref);

}  // namespace vorn
