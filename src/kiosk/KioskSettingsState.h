#pragma once
// The kiosk's three settings pages without their widgets: "Kiosk Settings" (the switches staff meet first
// and the start of the kiosk), "Self Kiosk Settings" (texts, suggested products, idle return, tiles,
// payment, pager, new-order notice) and "Self kiosk carosal" (pictures with labels kept on this terminal).
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "base/Setting.h"
#include "catalogue/KioskImages.h"
#include "catalogue/ProductObject.h"
#include "core/Result.h"

namespace vorn {

class DatabaseController;
class Dialogs;
class Navigator;
class Pref;
class SelfkioskController;
class SettingsCatalogue;

struct KioskSettingsServices {
    Navigator& nav;
    Dialogs& dialogs;
    Pref& pref;
    const SettingsCatalogue& catalogue;
    std::function<SelfkioskController*()> kiosk;  // none before the program runs
    std::function<DatabaseController*()> data;
    QString landingRoute;   // the kiosk's first page
    QString productPicker;  // the product list, opened with {"picker": true}
};

class KioskSettingsState : public QObject {
    Q_OBJECT
public:
    explicit KioskSettingsState(KioskSettingsServices services, QObject* parent = nullptr);
    const KioskSettingsServices& services() const { return s_; }
    Setting<bool> flag(const char* key) const;
    Setting<std::string> text(const char* key) const;

    // "Kiosk Category Height", 50 to 150 in steps of 1; a stored text that is no whole number counts as
    // the declared default.
    int64_t categoryHeight() const;
    bool stepCategoryHeight(int delta);
    // "Duration" of the idle return: stored only as a whole number of seconds, 1 or more.
    Status setDuration(const QString& text);
    // "Self Kiok": the kiosk replaces every page, so a customer finds no way back to the settings but the
    // staff PIN. "IS_SELF_KIOS" stays as it is.
    void startKiosk();

    // The suggested products.
    std::vector<ProductObject> suggested() const;
    QCoro::Task<void> addSuggested();
    void removeSuggested(int64_t productId);

    // The carousel's pictures.
    std::vector<SelfKioskImage> pictures() const;
    Status addPicture(const QString& path);
    void setPictureLabel(int64_t id, const QString& label);
    void removePicture(int64_t id);

Q_SIGNALS:
    void changed();

private:
    KioskSettingsServices s_;
};

}  // namespace vorn
