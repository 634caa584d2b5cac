#pragma once
#include <string_view>

class QNetworkAccessManager;

namespace vorn {

// The process-wide network manager for one purpose, made on first use (on the main thread). Every such
// manager ends while the application object still stands, at the start of its end: a manager's own thread
// that outlived it could handle a closing connection just as the application went away. After that, a
// later application object gets new ones.
QNetworkAccessManager& sharedNetworkClient(std::string_view purpose);

}  // namespace vorn
