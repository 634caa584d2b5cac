#include "catalogue/KioskImages.h"

#include <QString>

#include "base/PrefKeys.h"
#include "core/Log.h"
#include "record/JsonParse.h"

namespace vorn {


const rec::Schema<KioskImage>& KioskImage::schema() {
    using T = KioskImage;
    static const rec::Schema<T> s("KioskImage", "id", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, path).json("path"),
                                      VORN_FIELD(T, type).json("type"),
                                      VORN_FIELD(T, metadata).json("metadata"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  });
    return s;
}

KioskImages KioskImages::fromJson(const Json& j) {
    if (!j.is_object()) throw rec::DecodeError("KioskImages", "", "expected an object, got " + rec::jsonTypeName(j));
    KioskImages out;
    auto d = j.find("data");
    if (d == j.end() || d->is_null()) return out;
    if (!d->is_array()) throw rec::DecodeError("KioskImages", "", "\"data\": expected a list, got " + rec::jsonTypeName(*d));
    out.data.emplace();
    for (const auto& e : *d) out.data->push_back(KioskImage::fromJson(e));
    return out;
}

Json KioskImages::toJson() const {
    Json j = Json::object();
    if (!data) return j;
    Json arr = Json::array();
    for (const auto& i : *data) arr.push_back(i.toJson());
    j["data"] = std::move(arr);
    return j;
}

const rec::Schema<SelfKioskImage>& SelfKioskImage::schema() {
    using T = SelfKioskImage;
    // No JSON reader: the rows only come from the file picker. The JSON form uses the property names.
    static const rec::Schema<T> s("SelfKioskImage", "id", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(T, id).writeAs("id"),
                                      VORN_FIELD(T, imagePath).writeAs("imagePath"),
                                      VORN_FIELD(T, label).writeAs("label"),
                                  });
    return s;
}

KioskCaption kioskCaption(const KioskImage& image) {
    std::string text;
    Json meta = rec::parseJsonText(image.metadata.value_or("{}"));
    if (meta.is_object())
        if (auto t = meta.find("text"); t != meta.end() && t->is_string()) text = t->get<std::string>();
    const QString caption = QString::fromStdString(text);
    const qsizetype blank = caption.indexOf(QLatin1Char(' '));
    KioskCaption out;
    out.firstLine = (blank < 0 ? caption : caption.left(blank)).trimmed().toUpper().toStdString();
    if (blank >= 0) out.secondLine = caption.mid(blank + 1).trimmed().toUpper().toStdString();
    return out;
}

Result<KioskImages> cacheKioskImages(Pref& pref, const Json& reply) {
    KioskImages images;
    try {
        images = KioskImages::fromJson(reply);
    } catch (const rec::DecodeError& e) {
        return rec::logDecodeFailure(e);
    }
    if (Status st = pref.set(key::KIOSK_IMAGES, reply.dump()); !st) return st.error();
    return images;
}

std::optional<KioskImages> cachedKioskImages(const Pref& pref) {
    auto text = pref.getPref(key::KIOSK_IMAGES.name);
    if (!text) return std::nullopt;
    Json j = rec::parseJsonText(*text);
    if (!j.is_object()) return std::nullopt;
    try {
        return KioskImages::fromJson(j);
    } catch (const rec::DecodeError& e) {
        rec::logDecodeFailure(e);
        return std::nullopt;
    }
}

std::optional<std::vector<KioskImage>> landingImages(const std::optional<KioskImages>& fetched, const Pref& pref) {
    std::optional<KioskImages> source = fetched ? fetched : cachedKioskImages(pref);
    if (!source) return std::nullopt;
    return source->data.value_or(std::vector<KioskImage>{});
}

}  // namespace vorn
