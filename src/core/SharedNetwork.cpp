#include "core/SharedNetwork.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <map>
#include <string>
#include <utility>

namespace vorn {

namespace {

using Clients = std::map<std::string, QPointer<QNetworkAccessManager>, std::less<>>;

Clients& clients() {
    static Clients all;
    return all;
}

void endClients() {
    // Each manager waits for its own thread as it ends.
    Clients ending = std::exchange(clients(), {});
    for (auto& [purpose, manager] : ending) delete manager.data();
}

}  // namespace

QNetworkAccessManager& sharedNetworkClient(std::string_view purpose) {
    Clients& all = clients();
    // The application object forgets its routines once it has run them; the next one is told again.
    if (all.empty()) qAddPostRoutine(endClients);
    auto it = all.find(purpose);
    if (it == all.end()) it = all.emplace(std::string(purpose), nullptr).first;
    if (!it->second) it->second = new QNetworkAccessManager;
    return *it->second;
}

}  // namespace vorn
