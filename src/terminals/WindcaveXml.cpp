/*
 * Writes the SOAP requests for purchase, refund, status and button presses, and reads replies into
 * nested JSON maps. The request methods list their child elements and leave the surrounding XML to
 * envelope. For a reply, scr runs toJson, which descends through readElement, and then searches
 * the result with findScr; text and resultText pick single members out of that map. A reply that
 * breaks a reading rule gives nothing at all instead of a partial map. No state is kept between
 * calls.
 */
#include "terminals/WindcaveXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>
#include <utility>
#include <vector>

#include "terminals/PaymentFormat.h"

namespace vorn {

namespace {
const QString kEnvelopeNs = QString::fromLatin1(WindcaveXml::soapEnvelopeNs());
const QString kTotNs = QString::fromLatin1(WindcaveXml::totNs());
constexpr int kMaxDepth = 32;

using Children = std::vector<std::pair<const char*, std::string>>;

// Puts the children inside Scr in the order given. The writer escapes names' values and attributes
// itself, so callers pass plain text: a value "A&B" goes out as "A&amp;B".
QByteArray envelope(const WindcaveXml::Identity& id, const Children& children) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    // Namespaces written ahead of the first start element are declared on that element, so both
    // prefixes end up on Envelope.
    w.writeNamespace(kEnvelopeNs, QStringLiteral("soapenv"));
    w.writeNamespace(kTotNs, QStringLiteral("tot"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    w.writeEmptyElement(kEnvelopeNs, QStringLiteral("Header"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    w.writeStartElement(QStringLiteral("Scr"));
    w.writeAttribute(QStringLiteral("action"), QStringLiteral("doScrHIT"));
    w.writeAttribute(QStringLiteral("user"), QString::fromStdString(id.user));
    w.writeAttribute(QStringLiteral("key"), QString::fromStdString(id.key));
    for (const auto& [name, value] : children) w.writeTextElement(QString::fromLatin1(name), QString::fromStdString(value));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // The declaration names no encoding; the body is sent as UTF-8. (The writer starts its buffer afresh,
    // so the declaration goes in front afterwards.)
    return QByteArray("<?xml version=\"1.0\"?>") + out;
}

// Reads the element the reader stands on, up to its end.
bool readElement(QXmlStreamReader& r, int depth, Json& out) {
    // Bounds the recursion, since the nesting comes from the reply. The root is read at depth 0,
    // so 33 levels pass and a deeper element fails the whole reply.
    if (depth > kMaxDepth) return false;
    Json children = Json::object();
    QString text;
    bool hasChildren = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            hasChildren = true;
            Json child;
            // The local name, without its prefix: "soapenv:Body" becomes "Body". Two siblings that
            // differ in prefix alone therefore count as the same field given twice.
            const std::string name = r.name().toString().toStdString();
            // The call consumes the child's end tag, so an end element seen by this loop is the
            // current element's own.
            if (!readElement(r, depth + 1, child)) return false;
            // A field given twice (<AP>0</AP><AP>1</AP>) says two things: no reading of it is safe.
            if (children.contains(name)) return false;
            children[name] = std::move(child);
        } else if (r.isCharacters()) {
            // Appended, not assigned, because the reader may deliver one element's text in several
            // pieces, for example around a comment.
            text += r.text();
        } else if (r.isEndElement()) {
            break;
        }
    }
    // A reply cut off in mid-element also ends the loop through atEnd; the error is what tells it
    // from a proper end.
    if (r.hasError()) return false;
    // Text beside child elements, usually indentation, is dropped. An element with neither becomes
    // "".
    out = hasChildren ? std::move(children) : Json(text.trimmed().toStdString());
    return true;
}

// Looks for a direct member first and then descends member by member. A Scr that holds just text
// is passed over. The pointer leads into `j`, which must outlive it.
const Json* findScr(const Json& j) {
    if (!j.is_object()) return nullptr;
    auto it = j.find("Scr");
    if (it != j.end() && it->is_object()) return &*it;
    for (const auto& [k, v] : j.items())
        if (const Json* found = findScr(v)) return found;
    return nullptr;
}
}  // namespace

const char* WindcaveXml::soapEnvelopeNs() { return "http://schemas.xmlsoap.org/soap/envelope/"; }
const char* WindcaveXml::totNs() { return "http://www.tot.example/"; }
const char* WindcaveXml::soapAction() { return "http://www.tot.example/IwsConsultaSQL/RealizarConsultaSQL"; }

QByteArray WindcaveXml::purchase(const Identity& id, double amount, std::optional<double> cashOut, const std::string& transactionRef,
                                 const std::string& merchantRef) {
    Children c;
    c.emplace_back("Amount", shortestDecimal(amount));
    // Without a cash-out the element is left out altogether instead of being sent as zero.
    if (cashOut) c.emplace_back("AmountCash", shortestDecimal(*cashOut));
    c.emplace_back("Cur", "NZD");
    c.emplace_back("TxnType", "Purchase");
    c.emplace_back("Station", id.station);
    c.emplace_back("TxnRef", transactionRef);
    c.emplace_back("DeviceId", id.deviceId);
    c.emplace_back("PosName", "MyPosName");
    c.emplace_back("PosVersion", "MyPosVersion");
    c.emplace_back("VendorId", "MyVendorId");
    // The caller's merchantRef is sent just for a purchase without cash-out.
    c.emplace_back("MRef", cashOut ? std::string("MyReference") : merchantRef);
    return envelope(id, c);
}

QByteArray WindcaveXml::refund(const Identity& id, double amount, const std::string& transactionRef) {
    return envelope(id, {{"Amount", shortestDecimal(amount)},
                         {"Cur", "NZD"},
                         {"TxnType", "Refund"},
                         {"Station", id.station},
                         {"TxnRef", transactionRef},
                         {"DeviceId", id.deviceId},
                         {"PosName", "MyPosName"},
                         {"PosVersion", "MyPosVersion"},
                         {"VendorId", "MyVendorId"},
                         {"MRef", "MyReference"}});
}

// Carries no amount: the transaction is named by its TxnRef, so the caller has to pass the
// reference that the transaction was started with.
QByteArray WindcaveXml::status(const Identity& id, const std::string& transactionRef) {
    return envelope(id, {{"Station", id.station}, {"TxnRef", transactionRef}, {"DeviceId", id.deviceId}, {"TxnType", "Status"}});
}

QByteArray WindcaveXml::button(const Identity& id, const std::string& transactionRef, const std::string& name, const std::string& label) {
    return envelope(id, {{"Station", id.station},
                         {"TxnRef", transactionRef},
                         {"DeviceId", id.deviceId},
                         {"UiType", "Bn"},
                         {"Name", name},
                         {"Val", label},
                         {"TxnType", "UI"}});
}

// Wraps the root under its own name, so <Scr><A>1</A></Scr> gives {"Scr":{"A":"1"}} and findScr
// can match a root Scr like a nested one.
std::optional<Json> WindcaveXml::toJson(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    while (!r.atEnd() && !r.isStartElement()) r.readNext();
    if (r.hasError() || !r.isStartElement()) return std::nullopt;
    const std::string root = r.name().toString().toStdString();
    Json value;
    if (!readElement(r, 0, value)) return std::nullopt;
    // Nothing but whitespace and comments may follow the root.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) return std::nullopt;
    }
    if (r.hasError() && r.error() != QXmlStreamReader::PrematureEndOfDocumentError) return std::nullopt;
    Json out = Json::object();
    out[root] = std::move(value);
    return out;
}

std::optional<Json> WindcaveXml::scr(const QByteArray& xml) {
    auto j = toJson(xml);
    if (!j) return std::nullopt;
    const Json* s = findScr(*j);
    if (!s) return std::nullopt;
    // Returned as a copy, since `s` points into the local `j`.
    return *s;
}

std::string WindcaveXml::text(const Json& map, const char* name) {
    if (!map.is_object()) return {};
    auto it = map.find(name);
    // In a map made by toJson, a member that is not a string is an element with children.
    if (it == map.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

std::string WindcaveXml::resultText(const Json& scr, const char* name) {
    if (!scr.is_object()) return {};
    auto it = scr.find("Result");
    if (it == scr.end()) return {};
    // A Result without child elements is a string and not a map, which text answers with "".
    return text(*it, name);
}

}  // namespace vorn
