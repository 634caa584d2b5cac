#include "base/Utils.h"

#include "base/BaseSettings.h"

namespace vorn {

std::string Utils::lastIpv4(const QList<QNetworkInterface>& interfaces) {
    std::string last;
    for (const QNetworkInterface& i : interfaces)
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal()) last = a.toString().toStdString();
        }
    return last;
}

// The platform offers no Wi-Fi gateway query here, so the interface walk answers.
std::string Utils::defualtGateway() { return printIps(); }

std::string Utils::printIps() { return lastIpv4(QNetworkInterface::allInterfaces()); }

std::string Utils::staticGetIpAddress(const Pref& pref) {
    const std::string manual = pref.get(key::MANUAL_IP);
    if (!manual.empty()) return manual;
    return printgateway();
}

// An IPv4 address has no host text of its own here, so its address text stands in.
std::string Utils::printgateway() { return lastIpv4(QNetworkInterface::allInterfaces()); }

}  // namespace vorn
