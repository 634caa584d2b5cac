/*
 * Keeps the issued tokens in a JSON file by reading it whole, adding one entry and writing it
 * whole again, so that earlier tokens survive each issue.
 */
#include "EventTokens.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include "record/JsonParse.h"
#include "record/Value.h"

namespace vorn::sim {

bool EventTokens::issue(const std::string& token, const std::string& scope, const std::string& subject) const {
    if (path_.isEmpty()) return false;
    Json all = Json::object();
    QFile in(path_);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray text = in.readAll();
        Json kept = rec::parseJsonText(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        if (kept.is_object()) all = std::move(kept);
    }
    // Issuing a token that is already there replaces its scope and subject.
    if (!token.empty()) all[token] = Json{{"scope", scope}, {"subject", subject}};
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(QByteArray::fromStdString(all.dump()));
    // The new text takes the file's place only at commit; until then a reader still gets the old
    // one.
    if (!out.commit()) return false;
    return QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::string EventTokens::fresh() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex().toStdString();
}

}  // namespace vorn::sim
