/*
 * Serves the customer display pictures out of one state in memory, which the handlers share
 * through a shared pointer. A new picture takes two steps: the upload stores the bytes and answers
 * with a path, then the registration puts that path on the list under a display id. The list
 * request puts the simulator's base URL before each stored path, so an uploaded picture's address
 * leads back to the download route. Deleting takes an entry off the list but leaves the uploaded
 * bytes in place.
 */
#include <QUrl>
#include <map>
#include <memory>

#include "BackofficeSim.h"

namespace vorn::sim {

namespace {

struct Pictures {
    // Uploaded files by stored path, and the registered pictures in list order.
    std::map<std::string, std::pair<QByteArray, QByteArray>> files;  // path -> (bytes, content type)
    Json list = Json::array();
    // One counter numbers both uploads and registered pictures, so an upload that takes 1 is
    // followed by a picture with the id "2"; the demo ids start with "demo-" and cannot clash.
    int next = 1;
};

// The one file part of a multipart body: its name parameter, file name and bytes; false when there is none.
bool filePart(const BackofficeSim::Request& r, QByteArray& field, QByteArray& fileName, QByteArray& bytes) {
    const QByteArray type = r.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0) return false;
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray open = "--" + boundary + "\r\n";
    qsizetype start = r.body.indexOf(open);
    if (start < 0) return false;
    start += open.size();
    // The part's headers end at the first blank line, and its bytes run up to the line break
    // before the next delimiter, so that break is not counted into the file.
    const qsizetype headEnd = r.body.indexOf("\r\n\r\n", start);
    const qsizetype end = r.body.indexOf("\r\n--" + boundary, headEnd);
    if (headEnd < 0 || end < 0) return false;
    const QByteArray head = r.body.mid(start, headEnd - start);
    // Takes the quoted value of a header parameter: the 2 steps over the equals sign and the
    // opening quote. A parameter that is not there gives empty bytes.
    auto param = [&head](const QByteArray& name) {
        const qsizetype p = head.indexOf(name + "=\"");
        if (p < 0) return QByteArray();
        const qsizetype q = head.indexOf('"', p + name.size() + 2);
        return head.mid(p + name.size() + 2, q - p - name.size() - 2);
    };
    // The leading space matters: without it the search could hit the end of filename="..." and
    // return the file name as the field.
    field = param(" name");
    fileName = param("filename");
    bytes = r.body.mid(headEnd + 4, end - headEnd - 4);
    return true;
}

}  // namespace

// The customer displays' pictures: the list of the account (the demo's three slides first), the file
// upload ("uploads3", multipart with one part "image"), the registration of an uploaded file for a display
// and the deletion by id (the id is one percent-encoded path segment).
void installDisplayPictureRoutes(BackofficeSim& sim) {
    using Reply = BackofficeSim::Reply;
    using Request = BackofficeSim::Request;
    auto pics = std::make_shared<Pictures>();
    for (int n = 1; n <= 3; ++n)
        pics->list.push_back(Json{{"id", "demo-" + std::to_string(n)}, {"image", "/demo/display/slide" + std::to_string(n) + ".png"}});

    sim.on(QStringLiteral("GET"), QStringLiteral("/node/customer/getcustomerdisplayimage/*"), [&sim, pics](const Request&) {
        Json images = Json::array();
        for (const Json& p : pics->list) {
            // Only the copy gets the full address; the stored path stays relative, so it follows
            // the base URL of the moment.
            Json shown = p;
            shown["image"] = (sim.baseUrl() + QString::fromStdString(p["image"].get<std::string>())).toStdString();
            images.push_back(std::move(shown));
        }
        Json datas{
            {"customerdisplayImages", images},
            {"restaurant", Json{{"name", "Harbour Lights Cafe"}, {"shop_logo", nullptr}}},
            {"meta", Json{{"footer_information", "Thank you for visiting Harbour Lights Cafe"}, {"mobile", "Call us on 09 555 0142"}}}};
        return Reply::json(Json{{"status", true}, {"datas", datas}});
    });

    sim.on(QStringLiteral("POST"), QStringLiteral("/api/uploads3"), [pics](const Request& r) {
        QByteArray field, name, bytes;
        if (!filePart(r, field, name, bytes) || field != "image" || bytes.isEmpty())
            return Reply::json(Json{{"status", false}, {"message", "one file part named image is required"}}, 422);
        // The number keeps two uploads of the same file name apart: menu.png sent twice at the
        // start gives uploads/1-menu.png and uploads/2-menu.png.
        const std::string path = "uploads/" + std::to_string(pics->next++) + "-" + QUrl::toPercentEncoding(name).toStdString();
        pics->files[path] = {bytes, "application/octet-stream"};
        return Reply::json(Json{{"status", true}, {"path", path}});
    });
    sim.on(QStringLiteral("GET"), QStringLiteral("/uploads/*"), [pics](const Request& r) {
        // Stored paths have no leading slash, so it is cut from the request's path before the
        // lookup.
        auto it = pics->files.find(r.path.mid(1).toStdString());
        if (it == pics->files.end()) return Reply::json(Json{{"status", false}}, 404);
        return Reply{200, it->second.first, it->second.second, 0};
    });

    sim.on(QStringLiteral("POST"), QStringLiteral("/node/customer/customerdisplayim"), [pics](const Request& r) {
        const Json j = r.json();
        const std::string path =
            j.is_object() && j.contains("file_path") && j["file_path"].is_string() ? j["file_path"].get<std::string>() : "";
        const std::string display = j.is_object() && j.contains("customer_display_id") && j["customer_display_id"].is_string()
                                        ? j["customer_display_id"].get<std::string>()
                                        : "";
        if (!pics->files.count(path) || display.empty())
            return Reply::json(Json{{"status", false}, {"message", "unknown file or no customer display"}});
        pics->list.push_back(Json{{"id", std::to_string(pics->next++)}, {"image", "/" + path}, {"customer_display_id", display}});
        return Reply::json(Json{{"status", true}});
    });

    sim.on(QStringLiteral("DELETE"), QStringLiteral("/node/customer/deletecustomerdisplayim/*"), [pics](const Request& r) {
        // The id is cut from the raw path, before decoding, so that an encoded slash inside an id
        // does not split it.
        const QString raw = r.rawPath.mid(r.rawPath.lastIndexOf(QLatin1Char('/')) + 1);
        const std::string id = QUrl::fromPercentEncoding(raw.toUtf8()).toStdString();
        for (auto it = pics->list.begin(); it != pics->list.end(); ++it)
            if ((*it)["id"] == id) {
                // Erasing invalidates the iterator, so the handler must return here rather than go
                // on with the loop.
                pics->list.erase(it);
                return Reply::json(Json{{"status", true}});
            }
        return Reply::json(Json{{"status", false}, {"message", "no such picture"}});
    });
}

}  // namespace vorn::sim
