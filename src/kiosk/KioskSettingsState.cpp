/*
 * Backs the staff's kiosk settings pages: plain settings go through the preferences, suggested
 * products through the kiosk controller and carousel pictures through the database. The controller
 * and the database are asked for again at each use, because either may be absent; reads then give
 * an empty list, and writes do nothing or answer with an error. Steps that alter the height, the
 * suggestions or the list of pictures emit changed(), after which a page can read the values
 * again.
 */
#include "kiosk/KioskSettingsState.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/SettingsCatalogue.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/SelfkioskController.h"

namespace vorn {

KioskSettingsState::KioskSettingsState(KioskSettingsServices services, QObject* parent) : QObject(parent), s_(std::move(services)) {}

Setting<bool> KioskSettingsState::flag(const char* key) const { return s_.catalogue.flag(key); }
Setting<std::string> KioskSettingsState::text(const char* key) const { return s_.catalogue.text(key); }

// Tries the stored text, then the declared default, then 60. The range 50 to 150 is not applied
// here, so a stored "200" is returned as 200.
int64_t KioskSettingsState::categoryHeight() const {
    const Setting<std::string> s = text("KIOSK_CATEGORY_HEIGHT");
    if (auto n = parseInteger(s_.pref.get(s))) return *n;
    const auto d = parseInteger(s.def);
    return d ? *d : 60;
}

bool KioskSettingsState::stepCategoryHeight(int delta) {
    const int64_t next = categoryHeight() + delta;
    // The result is checked, not clamped: from 148 a step of 5 would give 153, so it is refused,
    // 148 stays stored and no signal goes out.
    if (next < 50 || next > 150) return false;
    s_.pref.set(text("KIOSK_CATEGORY_HEIGHT"), std::to_string(next));
    Q_EMIT changed();
    return true;
}

Status KioskSettingsState::setDuration(const QString& typed) {
    const auto n = parseInteger(typed.trimmed().toStdString());
    if (!n || *n < 1)
        return fail(
            "Enter the seconds as a whole number of 1 or more; " + s_.pref.get(key::AUTO_BACK_NAV_SELFKIOSK_DURATION) + " stays in use.",
            Error::Code::Invalid);
    // Writes the parsed number back instead of the typed text, so " 45 " is stored as "45".
    s_.pref.set(key::AUTO_BACK_NAV_SELFKIOSK_DURATION, std::to_string(*n));
    return {};
}

void KioskSettingsState::startKiosk() { s_.nav.replaceAll(s_.landingRoute); }

std::vector<ProductObject> KioskSettingsState::suggested() const {
    SelfkioskController* k = s_.kiosk ? s_.kiosk() : nullptr;
    return k ? k->getAllSuggestedProducts() : std::vector<ProductObject>{};
}

QCoro::Task<void> KioskSettingsState::addSuggested() {
    // The page can be destroyed while the picker is open. What is needed after the wait is
    // therefore copied into locals first, and the QPointer turns null if this object has gone.
    QPointer<KioskSettingsState> self(this);
    std::function<SelfkioskController*()> kiosk = s_.kiosk;
    QString route = s_.productPicker;
    Json args = Json{{"picker", true}};
    RouteResult picked = co_await s_.nav.push(std::move(route), std::move(args));
    // A picker closed without a choice, or an answer without a whole-number id, ends here with
    // nothing changed. The type is tested before get, which would throw on a text id.
    if (!picked || !picked->is_object() || !picked->contains("id") || !(*picked)["id"].is_number_integer()) co_return;
    SelfkioskController* k = kiosk ? kiosk() : nullptr;
    if (!k) co_return;
    ProductObject p;
    p.id = (*picked)["id"].get<int64_t>();
    k->addSuggestedProducts(p);
    // The product is added even if the page has closed meanwhile; only the signal needs the living
    // object.
    if (self) Q_EMIT self->changed();
}

void KioskSettingsState::removeSuggested(int64_t productId) {
    if (SelfkioskController* k = s_.kiosk ? s_.kiosk() : nullptr) k->deleteSuggestedProducts(std::to_string(productId));
    Q_EMIT changed();
}

std::vector<SelfKioskImage> KioskSettingsState::pictures() const {
    DatabaseController* db = s_.data ? s_.data() : nullptr;
    return db ? db->menu().getSelfKioskImages() : std::vector<SelfKioskImage>{};
}

Status KioskSettingsState::addPicture(const QString& path) {
    DatabaseController* db = s_.data ? s_.data() : nullptr;
    if (!db) return fail("The terminal's data is not open yet; try again in a moment.", Error::Code::Busy);
    const QFileInfo info(path);
    // isFile turns away folders and missing paths, then the image reader must recognise the
    // format.
    if (!info.isFile() || QImageReader::imageFormat(path).isEmpty())
        return fail(info.fileName().toStdString() + " is not a picture; choose a PNG, JPEG or other picture file.", Error::Code::Invalid);
    SelfKioskImage image;
    // An absolute path keeps the record independent of the program's working directory.
    image.imagePath = info.absoluteFilePath().toStdString();
    Status st = db->menu().insertSelfkioskImage(image);
    Q_EMIT changed();
    return st;
}

void KioskSettingsState::setPictureLabel(int64_t id, const QString& label) {
    DatabaseController* db = s_.data ? s_.data() : nullptr;
    if (!db) return;
    for (SelfKioskImage& image : db->menu().getSelfKioskImages())
        if (image.id && *image.id == id) {
            // Only the label changes in the record just read, so the update carries the picture's
            // other fields along. An unknown id updates nothing.
            image.label = label.toStdString();
            db->menu().updateSelfKiosk(image);
            return;
        }
}

void KioskSettingsState::removePicture(int64_t id) {
    if (DatabaseController* db = s_.data ? s_.data() : nullptr) db->menu().deleteSelfKioskImage(id);
    Q_EMIT changed();
}

}  // namespace vorn
