#include "cluster/ClusterSession.h"

#include <QRandomGenerator>
#include <vector>

#include "record/JsonParse.h"

namespace vorn {

namespace {
constexpr std::string_view kMacOpen = "{\"mac\":\"";
constexpr size_t kMacHex = 64;
constexpr size_t kBodyStart = kMacOpen.size() + kMacHex + 2;  // after the MAC's closing quote and comma

QByteArray randomNonce() {
    std::vector<quint32> words(ClusterSession::kNonceBytes / 4);
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), ClusterSession::kNonceBytes);
}

std::string hex(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

// Lower-case hex of exactly `bytes` bytes, or nothing.
std::optional<QByteArray> unhex(const Json& v, int bytes) {
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    if (static_cast<int>(s.size()) != bytes * 2) return std::nullopt;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return QByteArray::fromHex(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

// Comparison whose time does not depend on where the inputs differ.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray hmac(const QByteArray& key, const char* label, const QByteArray& a, const QByteArray& b) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    mac.addData(label, static_cast<qsizetype>(std::char_traits<char>::length(label)) + 1);  // with its NUL
    mac.addData(a);
    mac.addData(b);
    return mac.result();
}

// The "data" object of a handshake message with the expected event name.
Result<Json> handshake(std::string_view text, const char* event) {
    Json j = rec::parseJsonText(text);
    if (j.is_discarded() || !j.is_object()) return fail("the handshake message is not a JSON object", Error::Code::Refused);
    auto e = j.find("event");
    auto d = j.find("data");
    if (e == j.end() || *e != event || d == j.end() || !d->is_object())
        return fail(std::string("expected ") + event, Error::Code::Refused);
    return *d;
}

constexpr const char* kTerminalProof = "vorn-cluster/1 terminal proof";
constexpr const char* kHeadProof = "vorn-cluster/1 head proof";
constexpr const char* kHeadToTerminal = "vorn-cluster/1 head-to-terminal";
constexpr const char* kTerminalToHead = "vorn-cluster/1 terminal-to-head";
}  // namespace

ClusterSession::ClusterSession(Side side, QByteArray venueKey)
    : side_(side),
      key_(std::move(venueKey)),
      sendMac_(QCryptographicHash::Sha256),
      recvMac_(QCryptographicHash::Sha256) {}

QByteArray ClusterSession::derive(const char* label) const { return hmac(key_, label, headNonce_, terminalNonce_); }

std::string ClusterSession::challenge() {
    headNonce_ = randomNonce();
    return rec::dumpJson(Json{{"event", "AUTH_CHALLENGE"}, {"data", {{"v", 1}, {"nonce", hex(headNonce_)}}}});
}

Result<std::string> ClusterSession::answer(std::string_view challengeText) {
    if (side_ != Side::Terminal || !headNonce_.isEmpty()) return fail("unexpected challenge", Error::Code::Refused);
    auto data = handshake(challengeText, "AUTH_CHALLENGE");
    if (!data) return data.error();
    if (data->value("v", Json()) != 1) return fail("the cluster head speaks another version", Error::Code::Refused);
    auto nonce = unhex(data->value("nonce", Json()), kNonceBytes);
    if (!nonce) return fail("the challenge carries no valid nonce", Error::Code::Refused);
    headNonce_ = *nonce;
    terminalNonce_ = randomNonce();
    return rec::dumpJson(Json{{"event", "AUTH_RESPONSE"},
                              {"data", {{"nonce", hex(terminalNonce_)}, {"proof", hex(derive(kTerminalProof))}}}});
}

Result<std::string> ClusterSession::accept(std::string_view answerText) {
    if (side_ != Side::Head || headNonce_.isEmpty() || open_) return fail("unexpected answer", Error::Code::Refused);
    auto data = handshake(answerText, "AUTH_RESPONSE");
    if (!data) return data.error();
    auto nonce = unhex(data->value("nonce", Json()), kNonceBytes);
    auto proof = unhex(data->value("proof", Json()), 32);
    if (!nonce || !proof) return fail("the answer is malformed", Error::Code::Refused);
    terminalNonce_ = *nonce;
    if (!sameBytes(*proof, derive(kTerminalProof))) return fail("the peer does not hold the venue key", Error::Code::Refused);
    sendMac_.setKey(derive(kHeadToTerminal));
    recvMac_.setKey(derive(kTerminalToHead));
    open_ = true;
    return rec::dumpJson(Json{{"event", "AUTH_ACCEPT"}, {"data", {{"proof", hex(derive(kHeadProof))}}}});
}

Status ClusterSession::confirm(std::string_view acceptText) {
    if (side_ != Side::Terminal || terminalNonce_.isEmpty() || open_) return fail("unexpected acceptance", Error::Code::Refused);
    auto data = handshake(acceptText, "AUTH_ACCEPT");
    if (!data) return data.error();
    auto proof = unhex(data->value("proof", Json()), 32);
    if (!proof || !sameBytes(*proof, derive(kHeadProof)))
        return fail("the cluster head does not hold the venue key", Error::Code::Refused);
    sendMac_.setKey(derive(kTerminalToHead));
    recvMac_.setKey(derive(kHeadToTerminal));
    open_ = true;
    return {};
}

std::string ClusterSession::body(std::string_view event, const Json& data) {
    std::string out = "\"event\":";
    out += rec::dumpJson(Json(std::string(event)));
    out += ",\"data\":";
    out += rec::dumpJson(data);
    return out;
}

std::string ClusterSession::seal(std::string_view body) {
    std::string inner;
    inner.reserve(body.size() + 24);
    inner.append(body);
    inner += ",\"seq\":";
    inner += std::to_string(sendSeq_++);
    inner += '}';
    sendMac_.reset();
    sendMac_.addData(inner.data(), static_cast<qsizetype>(inner.size()));
    std::string out;
    out.reserve(kBodyStart + inner.size());
    out.append(kMacOpen);
    out += sendMac_.result().toHex().toStdString();
    out += "\",";
    out += inner;
    return out;
}

Result<ClusterSession::Frame> ClusterSession::openFrame(std::string_view text) {
    if (!open_) return fail("no frame is accepted before the venue key is proved", Error::Code::Refused);
    if (text.size() <= kBodyStart || text.substr(0, kMacOpen.size()) != kMacOpen ||
        text.substr(kMacOpen.size() + kMacHex, 2) != "\",")
        return fail("the frame is not sealed", Error::Code::Refused);
    auto mac = unhex(Json(std::string(text.substr(kMacOpen.size(), kMacHex))), 32);
    if (!mac) return fail("the frame is not sealed", Error::Code::Refused);
    const std::string_view inner = text.substr(kBodyStart);
    recvMac_.reset();
    recvMac_.addData(inner.data(), static_cast<qsizetype>(inner.size()));
    if (!sameBytes(*mac, recvMac_.result())) return fail("the frame's seal does not check", Error::Code::Refused);
    const std::string tail = ",\"seq\":" + std::to_string(recvSeq_) + "}";
    if (inner.size() < tail.size() || inner.substr(inner.size() - tail.size()) != tail)
        return fail("the frame is out of sequence (replayed or reordered)", Error::Code::Refused);
    Json j = rec::parseJsonText(text);
    if (j.is_discarded() || !j.is_object() || j.size() != 4) return fail("the frame is not a JSON object of four members");
    auto e = j.find("event");
    auto d = j.find("data");
    if (e == j.end() || !e->is_string() || d == j.end()) return fail("the frame has no event name");
    ++recvSeq_;
    Frame f;
    f.event = e->get<std::string>();
    f.data = std::move(*d);
    f.body = std::string(inner.substr(0, inner.size() - tail.size()));
    return f;
}

}  // namespace vorn
