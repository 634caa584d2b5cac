#include "customerdisplay/DisplayConfig.h"

#include "base/Config.h"

namespace vorn::customerdisplay {

namespace {
// The terminal's Config answers for its active flavour; the display asks it for the first one only.
template <class F>
QString forFirstFlavour(F&& get) {
    const Flavor before = Config::appFlavor();
    Config::setAppFlavor(Flavor::VORN);
    QString out = get();
    Config::setAppFlavor(before);
    return out;
}
}  // namespace

QString DisplayConfig::eventServer() {
    return forFirstFlavour([] { return Config::eventServer(); });
}
QString DisplayConfig::vornNode() {
    return forFirstFlavour([] { return Config::vornNode(); });
}
QString DisplayConfig::logo() { return QStringLiteral(":/assets/images/vornlogo.png"); }

}  // namespace vorn::customerdisplay
