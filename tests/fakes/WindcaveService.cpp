#include "fakes/WindcaveService.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace vorn::test {

namespace {
const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

QByteArray header(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

std::vector<std::string> expectedOrder(const WindcaveService::Request& r) {
    if (r.txnType == "Purchase") {
        std::vector<std::string> o = {"Amount"};
        if (r.values.count("AmountCash")) o.push_back("AmountCash");
        for (const char* n : {"Cur", "TxnType", "Station", "TxnRef", "DeviceId", "PosName", "PosVersion", "VendorId", "MRef"})
            o.push_back(n);
        return o;
    }
    if (r.txnType == "Refund")
        return {"Amount", "Cur", "TxnType", "Station", "TxnRef", "DeviceId", "PosName", "PosVersion", "VendorId", "MRef"};
    if (r.txnType == "Status") return {"Station", "TxnRef", "DeviceId", "TxnType"};
    if (r.txnType == "UI") return {"Station", "TxnRef", "DeviceId", "UiType", "Name", "Val", "TxnType"};
    return {};
}
}  // namespace

WindcaveService::WindcaveService() {
    server_.setMissingHandler([this](const QHttpServerRequest& req, QHttpServerResponder&& responder) {
        if (req.url().path() != QStringLiteral("/pxmi3/pos.aspx") || req.method() != QHttpServerRequest::Method::Post) {
            problems.push_back("request to " + req.url().path().toStdString());
            responder.write(QHttpServerResponder::StatusCode::NotFound);
            return;
        }
        Reply r = handle(req.body(), req.headers());
        if (silent) return;
        responder.write(r.body, "text/xml", static_cast<QHttpServerResponder::StatusCode>(r.status));
    });
}

quint16 WindcaveService::listen() {
    port_ = server_.listen(QHostAddress::LocalHost, 0);
    return port_;
}

std::vector<WindcaveService::Request> WindcaveService::ofType(const std::string& txnType) const {
    std::vector<Request> out;
    for (const auto& r : requests)
        if (r.txnType == txnType) out.push_back(r);
    return out;
}

WindcaveService::Reply WindcaveService::handle(const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers) {
    if (header(headers, "content-type") != "text/xmlc") problems.push_back("content-type " + header(headers, "content-type").toStdString());
    if (header(headers, "authorization") != authorization) problems.push_back("wrong authorization");
    if (header(headers, "SOAPAction") != soapAction) problems.push_back("SOAPAction " + header(headers, "SOAPAction").toStdString());
    if (!body.startsWith("<?xml version=\"1.0\"?>")) problems.push_back("declaration: " + body.left(40).toStdString());

    Request r;
    r.body = body;
    QXmlStreamReader x(body);
    std::vector<QString> path;
    bool headerEmpty = true, sawTot = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString name = x.qualifiedName().toString();
            if (path.empty()) {
                if (name != QStringLiteral("soapenv:Envelope") || x.namespaceUri() != kEnvelopeNs)
                    problems.push_back("root " + name.toStdString());
                for (const auto& d : x.namespaceDeclarations())
                    if (d.prefix() == QStringLiteral("tot")) sawTot = true;
            } else if (path.size() == 1) {
                if (name != QStringLiteral("soapenv:Header") && name != QStringLiteral("soapenv:Body"))
                    problems.push_back("envelope child " + name.toStdString());
            } else if (path.size() == 2 && path[1] == QStringLiteral("soapenv:Header")) {
                headerEmpty = false;
            } else if (path.size() == 2 && name == QStringLiteral("Scr")) {
                for (const auto& a : x.attributes()) r.attributes[a.name().toString().toStdString()] = a.value().toString().toStdString();
            } else if (path.size() == 3 && path[2] == QStringLiteral("Scr")) {
                r.order.push_back(name.toStdString());
                r.values[name.toStdString()] = x.readElementText().toStdString();
                continue;  // readElementText consumed the end element
            }
            path.push_back(name);
        } else if (x.isEndElement()) {
            if (!path.empty()) path.pop_back();
        }
    }
    if (x.hasError()) problems.push_back("not XML: " + x.errorString().toStdString());
    if (!headerEmpty) problems.push_back("soapenv:Header is not empty");
    if (!sawTot) problems.push_back("no tot namespace");
    if (r.attributes["action"] != "doScrHIT") problems.push_back("action " + r.attributes["action"]);
    r.txnType = r.values["TxnType"];
    const auto want = expectedOrder(r);
    if (r.order != want) {
        std::string got;
        for (const auto& n : r.order) got += n + " ";
        problems.push_back("children of " + r.txnType + ": " + got);
    }
    requests.push_back(r);

    if (r.txnType != "Status") return scr({{"Complete", "0"}, {"ReCo", "00"}});
    if (statusReplies_.empty()) return pending();
    const Reply out = statusReplies_[std::min(next_, statusReplies_.size() - 1)];
    ++next_;
    return out;
}

WindcaveService::Reply WindcaveService::scr(const Fields& fields, const Fields& result) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Scr"));
    w.writeAttribute(QStringLiteral("action"), QStringLiteral("doScrHIT"));
    for (const auto& [k, v] : fields) w.writeTextElement(QString::fromStdString(k), QString::fromStdString(v));
    if (!result.empty()) {
        w.writeStartElement(QStringLiteral("Result"));
        for (const auto& [k, v] : result) w.writeTextElement(QString::fromStdString(k), QString::fromStdString(v));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return Reply{200, out};
}

WindcaveService::Reply WindcaveService::pending(const std::string& dl1, const Fields& extra) {
    Fields f = {{"Complete", "0"}, {"DL1", dl1}};
    f.insert(f.end(), extra.begin(), extra.end());
    return scr(f);
}

WindcaveService::Reply WindcaveService::approved(const Fields& extra, const Fields& resultExtra) {
    Fields f = {{"Complete", "1"}, {"TxnStatusId", "8"}, {"StatusId", "6"}, {"DL1", "APPROVED"}, {"DL2", "THANK YOU"}};
    f.insert(f.end(), extra.begin(), extra.end());
    Fields r = {{"AP", "1"}, {"RT", "APPROVED"}};
    r.insert(r.end(), resultExtra.begin(), resultExtra.end());
    return scr(f, r);
}

WindcaveService::Reply WindcaveService::declined(const Fields& extra) {
    Fields f = {{"Complete", "1"}, {"TxnStatusId", "9"}, {"StatusId", "6"}, {"DL1", "TRANSACTION"}, {"DL2", "FAILED"}};
    f.insert(f.end(), extra.begin(), extra.end());
    return scr(f, {{"AP", "0"}, {"RT", "DECLINED"}});
}

}  // namespace vorn::test
