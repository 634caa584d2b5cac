#pragma once
// The terminal's network addresses as the diagnosis page, the administration tools and the printer set-up
// show them. Nothing here fails: a missing answer falls back, and an empty text means none was found.
//
//   std::string own = Utils::staticGetIpAddress(pref);   // "MANUAL_IP" when set, else a detected address
#include <QList>
#include <QNetworkInterface>
#include <string>

namespace vorn {

class Pref;

class Utils {
public:
    static std::string defualtGateway();
    static std::string printIps();
    static std::string staticGetIpAddress(const Pref& pref);
    static std::string printgateway();

    // The last IPv4 address (loopback and link-local left out) among the given interfaces, "" for none.
    static std::string lastIpv4(const QList<QNetworkInterface>& interfaces);
};

}  // namespace vorn
