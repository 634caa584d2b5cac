#pragma once
#include <QString>

#include "base/Config.h"

namespace vorn {

class Pref;

// The launch steps that need no window: where the data lives, which flavour runs, the extra trusted
// certificate authority.
namespace startup {
// VORN_DATA_DIR, else the platform's application-data folder.
QString dataDir();
// The flavour named by "SELECTED_FLAVOR" (default VORN); a name of no flavour keeps VORN.
Flavor readFlavor(const Pref& pref);
// Adds the certificates of a PEM file to the trusted roots of every TLS connection; any failure is
// silent (the platform's roots stay).
bool addCertificateAuthority(const QString& pemPath);
// The asset folder: VORN_ASSETS_DIR, else "assets" beside the program.
QString assetsDir();
}  // namespace startup

}  // namespace vorn
