/*
 * Supplies the pictures and caption lines of the kiosk's start page and keeps the last readable
 * reply in the settings. A fetched reply is decoded and then cached as text; when there is no
 * fetched reply, landingImages decodes that text again. Pictures added on the terminal have a
 * schema here too but take no part in this path.
 */
#include "catalogue/KioskImages.h"

#include <QString>

#include "catalogue/CatalogueSettings.h"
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

// A "text" of "Order here now" splits at the first blank, at 5, into "ORDER" and "HERE NOW".
// Without a blank, "Menu" gives "MENU" and no second line, while "Menu " gives a second line that
// is present but empty.
KioskCaption kioskCaption(const KioskImage& image) {
    std::string text;
    Json meta = rec::parseJsonText(image.metadata.value_or("{}"));
    // Metadata that is no object, or whose "text" is not a string, leaves the caption empty: the
    // first line is then "" and the second none.
    if (meta.is_object())
        if (auto t = meta.find("text"); t != meta.end() && t->is_string()) text = t->get<std::string>();
    // Upper-casing is done on a QString because it works on Unicode characters; on the UTF-8 bytes
    // of a std::string, letters such as "é" would be missed.
    const QString caption = QString::fromStdString(text);
    const qsizetype blank = caption.indexOf(QLatin1Char(' '));
    KioskCaption out;
    out.firstLine = (blank < 0 ? caption : caption.left(blank)).trimmed().toUpper().toStdString();
    if (blank >= 0) out.secondLine = caption.mid(blank + 1).trimmed().toUpper().toStdString();
    return out;
}

Result<KioskImages> cacheKioskImages(Pref& pref, const Json& reply) {
    auto images = rec::decodeReply<KioskImages>(reply);
    // Returning before the write is what keeps the earlier cached text in place when the new reply
    // does not decode.
    if (!images) return images;
    // A failed write is returned as the error even though the pictures were decoded, so the caller
    // gets no pictures from this call.
    if (Status st = pref.set(key::KIOSK_IMAGES, reply.dump()); !st) return st.error();
    return images;
}

std::optional<KioskImages> cachedKioskImages(const Pref& pref) {
    auto text = pref.stored(key::KIOSK_IMAGES);
    if (!text) return std::nullopt;
    Json j = rec::parseJsonText(*text);
    if (!j.is_object()) return std::nullopt;
    auto images = rec::decodeReply<KioskImages>(j);
    if (!images) return std::nullopt;
    return std::move(*images);
}

// A fetched reply wins even when it holds no pictures; the cache is read only when nothing was
// fetched.
std::optional<std::vector<KioskImage>> landingImages(const std::optional<KioskImages>& fetched, const Pref& pref) {
    std::optional<KioskImages> source = fetched ? fetched : cachedKioskImages(pref);
    if (!source) return std::nullopt;
    // A reply without "data" becomes an empty list, which callers must tell apart from none.
    return source->data.value_or(std::vector<KioskImage>{});
}

}  // namespace vorn
