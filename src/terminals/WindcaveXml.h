#pragma once
#include <QByteArray>
#include <optional>
#include <string>

#include "record/Value.h"

namespace vorn {

// The Windcave HIT request envelopes and the reading of its replies.
class WindcaveXml {
public:
    // Who is asking: the attributes and elements every request carries.
    struct Identity {
        std::string user, key, station, deviceId;
    };

    static QByteArray purchase(const Identity& id, double amount, std::optional<double> cashOut, const std::string& transactionRef,
                               const std::string& merchantRef);
    // A refund of `amount` to the card the terminal reads: no merchant reference of the ticket, no cash-out.
    static QByteArray refund(const Identity& id, double amount, const std::string& transactionRef);
    static QByteArray status(const Identity& id, const std::string& transactionRef);
    static QByteArray button(const Identity& id, const std::string& transactionRef, const std::string& name, const std::string& label);

    // The reply as nested maps: an element with child elements is a map of them, any other element its
    // text; attributes are dropped. Nothing when the text is no XML, or when an element holds two children
    // of one name (which of them counts would be a guess).
    static std::optional<Json> toJson(const QByteArray& xml);
    // The map of the reply's Scr element (the root, or the first Scr inside it); nothing when there is none.
    static std::optional<Json> scr(const QByteArray& xml);
    // A member of a map as text: "" when absent or not text.
    static std::string text(const Json& map, const char* name);
    static std::string resultText(const Json& scr, const char* name);

    static const char* soapEnvelopeNs();
    static const char* totNs();
    static const char* soapAction();
};

}  // namespace vorn
