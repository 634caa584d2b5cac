/*
 * Proves a shared key to the peer and then seals, numbers and checks the frames of that one
 * connection. The head calls challenge and accept, the terminal answer and confirm; the last three
 * test the nonces and open_ left by earlier steps and refuse a call out of turn. Both nonces go
 * into two direction keys, one loaded for sending and one for receiving. Outgoing text runs
 * through textBody and then seal or sealText, incoming text through unseal and then a JSON
 * reading. Two counters fix each frame's place, so frames must be sent in the order they were
 * sealed and read in the order they arrive.
 */
#include "cluster/ClusterSession.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "record/Codec.h"
#include "record/JsonParse.h"
#include "record/JsonQuickCheck.h"

namespace vorn {

namespace {
constexpr std::string_view kMacOpen = "{\"mac\":\"";
constexpr size_t kMacHex = 64;
// 8 + 64 + 2 = 74: the first byte the MAC covers. Sealing and unsealing both cut here, so the two
// must agree on it.
constexpr size_t kBodyStart = kMacOpen.size() + kMacHex + 2;  // after the MAC's closing quote and comma

// Drawn as 32 / 4 = 8 words, then copied out as bytes. kNonceBytes must stay a multiple of 4: the
// division rounds down, and the copy would read past the vector.
QByteArray randomNonce() {
    std::vector<quint32> words(ClusterSession::kNonceBytes / 4);
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), ClusterSession::kNonceBytes);
}

constexpr char kHexDigits[] = "0123456789abcdef";

std::string hex(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

// Each byte's value as a lower-case hex digit, 16 for any other byte.
constexpr std::array<unsigned char, 256> kHexValue = [] {
    std::array<unsigned char, 256> t{};
    // 16 is the one bit that no digit's value (0 to 15) has, so a single mask finds a wrong
    // character. Left at 0, such a character would pass for the digit '0'.
    t.fill(16);
    for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = static_cast<unsigned char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) t[static_cast<size_t>(c)] = static_cast<unsigned char>(c - 'a' + 10);
    return t;
}();

// Exactly 64 lower-case hex digits. Read through a table, without a branch per digit: the digits of a MAC
// are random, and a test per digit mispredicted on half of them.
bool readDigest(std::string_view text, FrameMac::Digest& out) {
    // Tested before the loop, which indexes the text without further checks.
    if (text.size() != out.size() * 2) return false;
    unsigned bad = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned hi = kHexValue[static_cast<unsigned char>(text[2 * i])];
        const unsigned lo = kHexValue[static_cast<unsigned char>(text[2 * i + 1])];
        // Errors are gathered over the whole text and judged once at the end: "3g" gives 3 and 16,
        // so bad becomes 16 and stays so.
        bad |= (hi | lo) & 16;
        // "a7" gives 10 << 4 | 7 = 167. After a wrong character the byte means nothing, and the
        // false result tells the caller not to use it.
        out[i] = static_cast<unsigned char>(hi << 4 | (lo & 15));
    }
    return bad == 0;
}

// Lower-case hex of exactly `bytes` bytes, or nothing.
std::optional<QByteArray> unhex(const Json& v, int bytes) {
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    if (static_cast<int>(s.size()) != bytes * 2) return std::nullopt;
    // fromHex skips characters that are not hex instead of failing, and takes upper case too, so
    // the text is checked first. Otherwise a bad digit would give fewer bytes than asked for.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return QByteArray::fromHex(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    FrameMac::Digest x{}, y{};
    // Both must be exactly 32 bytes, the size of a digest: the copies below go into fixed arrays
    // and would run past them with anything longer.
    if (a.size() != static_cast<qsizetype>(x.size()) || b.size() != static_cast<qsizetype>(y.size())) return false;
    std::copy(a.begin(), a.end(), x.begin());
    std::copy(b.begin(), b.end(), y.begin());
    return FrameMac::same(x, y);
}

std::string_view view(const QByteArray& b) { return {b.constData(), static_cast<size_t>(b.size())}; }

// The key, the label and both values all enter the result, so the two ends get the same bytes only
// if they pass the nonces in the same order.
QByteArray hmac(const QByteArray& key, const char* label, const QByteArray& a, const QByteArray& b) {
    FrameMac mac(key);
    // The label with its NUL, so that no label followed by nonces reads as another label.
    const auto d = mac.mac({std::string_view(label, std::char_traits<char>::length(label) + 1), view(a), view(b)});
    return QByteArray(reinterpret_cast<const char*>(d.data()), static_cast<qsizetype>(d.size()));
}

// The "data" object of a handshake message with the expected event name.
Result<Json> handshake(std::string_view text, const char* event) {
    Json j = rec::parseJsonText(text);
    if (j.is_discarded() || !j.is_object()) return fail("the handshake message is not a JSON object", Error::Code::Refused);
    auto e = j.find("event");
    auto d = j.find("data");
    // The tests run left to right: each iterator is compared with the end before it is followed.
    if (e == j.end() || *e != event || d == j.end() || !d->is_object()) return fail(std::string("expected ") + event, Error::Code::Refused);
    return *d;
}

// Both ends must use these texts byte for byte, or the proofs and frame MACs will not match. They
// must also differ from one another: with one label for both proofs, a terminal's proof could be
// sent back to it as the head's.
constexpr const char* kTerminalProof = "vorn-cluster/1 terminal proof";
constexpr const char* kHeadProof = "vorn-cluster/1 head proof";
constexpr const char* kHeadToTerminal = "vorn-cluster/1 head-to-terminal";
constexpr const char* kTerminalToHead = "vorn-cluster/1 terminal-to-head";
}  // namespace

// Just the venue key is known here. The frame keys depend on both nonces, so accept and confirm
// load them at the end of the handshake.
ClusterSession::ClusterSession(Side side, QByteArray venueKey) : side_(side), key_(std::move(venueKey)), sendMac_(), recvMac_() {}

// Needs both nonces in place, head's first on either side; called earlier, it would give a value
// the peer does not reach.
QByteArray ClusterSession::derive(const char* label) const { return hmac(key_, label, headNonce_, terminalNonce_); }

std::string ClusterSession::challenge() {
    // Kept for accept, which refuses an answer while it is empty and works the expected proof over
    // it.
    headNonce_ = randomNonce();
    return rec::dumpJson(Json{{"event", "AUTH_CHALLENGE"}, {"data", {{"v", 1}, {"nonce", hex(headNonce_)}}}});
}

Result<std::string> ClusterSession::answer(std::string_view challengeText) {
    // A head nonce already present means a challenge has been answered, so a second one on this
    // connection is refused.
    if (side_ != Side::Terminal || !headNonce_.isEmpty()) return fail("unexpected challenge", Error::Code::Refused);
    auto data = handshake(challengeText, "AUTH_CHALLENGE");
    if (!data) return data.error();
    // A missing "v" reads as null, which is not 1 either, and is refused the same way.
    if (data->value("v", Json()) != 1) return fail("the cluster head speaks another version", Error::Code::Refused);
    auto nonce = unhex(data->value("nonce", Json()), kNonceBytes);
    if (!nonce) return fail("the challenge carries no valid nonce", Error::Code::Refused);
    // Stored only after the checks, so a malformed challenge leaves the session as it was. Both
    // nonces must be set before the proof is derived below.
    headNonce_ = *nonce;
    terminalNonce_ = randomNonce();
    return rec::dumpJson(
        Json{{"event", "AUTH_RESPONSE"}, {"data", {{"nonce", hex(terminalNonce_)}, {"proof", hex(derive(kTerminalProof))}}}});
}

Result<std::string> ClusterSession::accept(std::string_view answerText) {
    if (side_ != Side::Head || headNonce_.isEmpty() || open_) return fail("unexpected answer", Error::Code::Refused);
    auto data = handshake(answerText, "AUTH_RESPONSE");
    if (!data) return data.error();
    auto nonce = unhex(data->value("nonce", Json()), kNonceBytes);
    auto proof = unhex(data->value("proof", Json()), 32);
    if (!nonce || !proof) return fail("the answer is malformed", Error::Code::Refused);
    // Set before the proof is checked because derive reads it. If the proof fails, open_ stays
    // false and no frame key is loaded.
    terminalNonce_ = *nonce;
    if (!sameBytes(*proof, derive(kTerminalProof))) return fail("the peer does not hold the venue key", Error::Code::Refused);
    // The mirror image of confirm: what the head sends with, the terminal receives with. Swapping
    // the labels on one side alone would make the first frame fail its check.
    sendMac_.setKey(derive(kHeadToTerminal));
    recvMac_.setKey(derive(kTerminalToHead));
    open_ = true;
    return rec::dumpJson(Json{{"event", "AUTH_ACCEPT"}, {"data", {{"proof", hex(derive(kHeadProof))}}}});
}

Status ClusterSession::confirm(std::string_view acceptText) {
    // A terminal nonce exists only once answer has succeeded, so an acceptance cannot come before
    // it; open_ stops a second one from loading the keys again.
    if (side_ != Side::Terminal || terminalNonce_.isEmpty() || open_) return fail("unexpected acceptance", Error::Code::Refused);
    auto data = handshake(acceptText, "AUTH_ACCEPT");
    if (!data) return data.error();
    auto proof = unhex(data->value("proof", Json()), 32);
    if (!proof || !sameBytes(*proof, derive(kHeadProof))) return fail("the cluster head does not hold the venue key", Error::Code::Refused);
    sendMac_.setKey(derive(kTerminalToHead));
    recvMac_.setKey(derive(kHeadToTerminal));
    open_ = true;
    return {};
}

std::string ClusterSession::body(std::string_view event, const Json& data) { return textBody(event, rec::dumpJson(data)); }

// The data goes in as it stands, so it must already be valid JSON; the event name is escaped here.
// The 20 covers the 16 characters of the two keys with their colons and comma and the name's 2
// quotes; a name that grows by escaping just makes the string grow.
std::string ClusterSession::textBody(std::string_view event, std::string_view dataText) {
    std::string out;
    out.reserve(event.size() + dataText.size() + 20);
    out += "\"event\":";
    bool replaced = false;
    rec::appendJsonString(event, out, replaced);
    out += ",\"data\":";
    out += dataText;
    return out;
}

// Uses up a number at each call, so a frame sealed and then not sent leaves a gap at which the
// peer refuses the next one.
ClusterSession::Tail ClusterSession::nextTail() {
    constexpr std::string_view open = ",\"seq\":";
    Tail t;
    std::copy(open.begin(), open.end(), t.text);
    // The longest tail is 7 characters, 20 digits for the largest 64-bit number and the brace: 28
    // of the 32 bytes. The limit one short of the end keeps room for the brace.
    char* end = std::to_chars(t.text + open.size(), t.text + sizeof t.text - 1, sendSeq_++).ptr;
    *end++ = '}';
    t.size = static_cast<size_t>(end - t.text);
    return t;
}

std::string ClusterSession::seal(std::string_view body) {
    // Written in place: the MAC's digits go into the gap left for them once the text after it is complete.
    const Tail tail = nextTail();
    std::string out;
    out.reserve(kBodyStart + body.size() + tail.size);
    out.append(kMacOpen);
    // Holds the place of the digits, so that the text behind them already stands at kBodyStart.
    out.append(kMacHex, '0');
    out += "\",";
    out.append(body);
    out.append(tail.view());
    // The two parts are hashed as one run, the same bytes that stand from kBodyStart to the end of
    // the frame, which is what unseal hashes.
    const FrameMac::Digest d = sendMac_.mac({body, tail.view()});
    // Two digits a byte, high half first: the byte 167 becomes "a7" at positions 8 and 9 when it
    // is the digest's first.
    for (size_t i = 0; i < d.size(); ++i) {
        out[kMacOpen.size() + 2 * i] = kHexDigits[d[i] >> 4];
        out[kMacOpen.size() + 2 * i + 1] = kHexDigits[d[i] & 0x0F];
    }
    return out;
}

QString ClusterSession::sealText(std::string_view body) {
    const Tail tail = nextTail();
    // Worked over the UTF-8 bytes, not the UTF-16 written below, since the receiver checks the
    // frame as UTF-8.
    const FrameMac::Digest d = sendMac_.mac({body, tail.view()});
    // A UTF-8 text never takes more UTF-16 code units than it has bytes (a byte that is no UTF-8 becomes one).
    QString out(static_cast<qsizetype>(kBodyStart + body.size() + tail.size), Qt::Uninitialized);
    QChar* p = out.data();
    for (char c : kMacOpen) *p++ = QLatin1Char(c);
    for (unsigned char byte : d) {
        *p++ = QLatin1Char(kHexDigits[byte >> 4]);
        *p++ = QLatin1Char(kHexDigits[byte & 0x0F]);
    }
    *p++ = QLatin1Char('"');
    *p++ = QLatin1Char(',');
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    p = utf8.appendToBuffer(p, QByteArrayView(body.data(), static_cast<qsizetype>(body.size())));
    for (char c : tail.view()) *p++ = QLatin1Char(c);
    // Cuts what the estimate left over: a two-byte letter such as "é" takes one unit, so a body
    // with one of them ends one unit short.
    out.truncate(static_cast<qsizetype>(p - out.constData()));
    return out;
}

Result<std::string_view> ClusterSession::unseal(std::string_view text) {
    if (!open_) return fail("no frame is accepted before the venue key is proved", Error::Code::Refused);
    // The length is tested first, as substr throws when it starts past the end. The layout is
    // matched exactly, so a frame with a space after the colon is refused although it is the same
    // JSON.
    if (text.size() <= kBodyStart || text.substr(0, kMacOpen.size()) != kMacOpen || text.substr(kMacOpen.size() + kMacHex, 2) != "\",")
        return fail("the frame is not sealed", Error::Code::Refused);
    FrameMac::Digest mac{};
    if (!readDigest(text.substr(kMacOpen.size(), kMacHex), mac)) return fail("the frame is not sealed", Error::Code::Refused);
    const std::string_view inner = text.substr(kBodyStart);
    // Checked before the number is looked at, so the sequence test runs on text the holder of the
    // direction key sealed.
    if (!FrameMac::same(mac, recvMac_.mac(inner))) return fail("the frame's seal does not check", Error::Code::Refused);
    // Written without a formatted print, which is slow for the one per frame.
    constexpr std::string_view seqOpen = ",\"seq\":";
    char tail[40];
    std::copy(seqOpen.begin(), seqOpen.end(), tail);
    char* end = std::to_chars(tail + seqOpen.size(), tail + sizeof tail - 1, recvSeq_).ptr;
    *end++ = '}';
    const std::string_view want(tail, static_cast<size_t>(end - tail));
    // The whole ending is compared, not the digits alone: with 3 expected, a frame ending in 13
    // does not match `,"seq":3}`.
    if (inner.size() < want.size() || inner.substr(inner.size() - want.size()) != want)
        return fail("the frame is out of sequence (replayed or reordered)", Error::Code::Refused);
    // Moves on only for a frame that passed, so a refused one uses up no number. The same text
    // given twice fails the second time.
    ++recvSeq_;
    return inner.substr(0, inner.size() - want.size());
}

// Reads fixed positions in text that has not been checked yet, so the result is just a hint;
// readFrame compares it with the event it parses. The view lives as long as the text.
std::optional<std::string_view> ClusterSession::recordEvent(std::string_view text) {
    constexpr std::string_view open = "\"event\":\"";
    constexpr std::string_view then = "\",\"data\":{";
    if (text.size() <= kBodyStart) return std::nullopt;
    const std::string_view body = text.substr(kBodyStart);
    if (!body.starts_with(open)) return std::nullopt;
    const size_t end = body.find('"', open.size());
    if (end == std::string_view::npos || body.substr(end, then.size()) != then) return std::nullopt;
    const std::string_view event = body.substr(open.size(), end - open.size());
    // An escaped name differs from its raw text, so it cannot be given as a view.
    if (event.find('\\') != std::string_view::npos) return std::nullopt;
    return event;
}

namespace {
// Behind the event as this side writes it, the rest of the body is the data's own text.
void findData(ClusterSession::FrameText& f) {
    // For the event PING this is `"event":"PING","data":`, 22 characters, and the data starts
    // right behind. If the peer wrote the name with other escapes or put the data first, the
    // prefix does not match and data stays empty.
    const std::string head = ClusterSession::textBody(f.event, {});
    if (f.body.starts_with(head)) f.data = f.body.substr(head.size());
}
}  // namespace

// A frame the quick check vouches for, read as readFrame reads it; nothing for any other, which the full
// reader then checks and names. The head passes every frame on this way, and most are of this kind.
std::optional<ClusterSession::FrameText> ClusterSession::quickFrame(std::string_view text, std::string_view body) {
    FrameText f;
    f.body = body;
    size_t members = 0;
    bool named = false, carries = false;
    const bool vouched = rec::quickCheckObject(text, [&](std::string_view key, std::string_view value) {
        ++members;
        // The value comes as raw text, quotes included, hence the cut at both ends. An escaped
        // name is not taken, which leaves named false and sends the frame to the full reader.
        if (key == "event" && value.size() >= 2 && value.front() == '"' && value.find('\\') == std::string_view::npos) {
            f.event.assign(value.substr(1, value.size() - 2));
            named = true;
        } else if (key == "data") {
            carries = true;
        }
    });
    if (!vouched || members != 4 || !named || !carries) return std::nullopt;
    findData(f);
    return f;
}

Result<ClusterSession::FrameText> ClusterSession::readFrame(std::string_view text, rec::RootSink* record) {
    // This advances the receive number, so a frame that fails to parse below has still used its
    // place and cannot be read again.
    auto body = unseal(text);
    if (!body) return body.error();
    // Not tried when a sink is given, because this way would hand it nothing.
    if (!record)
        if (auto quick = quickFrame(text, *body)) return std::move(*quick);
    const std::optional<std::string_view> recordOf = record ? recordEvent(text) : std::nullopt;
    FrameText f;
    f.body = *body;
    size_t members = 0;
    bool named = false, carries = false;
    std::string why;
    const bool readable = rec::readJsonText(
        text,
        [&](rec::ValueReader& root) {
            root.members([&](std::string_view key, rec::ValueReader& value) {
                ++members;
                if (key == "event" && value.kind() == rec::ValueReader::Kind::Scalar && value.scalar().kind == rec::Scalar::Kind::Text) {
                    f.event.assign(value.scalar().text);
                    named = true;
                } else if (key == "data") {
                    carries = true;
                    // The event stands before the data here: the sink was chosen for this event's records.
                    if (recordOf && named && f.event == *recordOf && value.kind() == rec::ValueReader::Kind::Object) {
                        value.record(*record);
                        f.recorded = true;
                    }
                }
            });
        },
        &why);
    // From here on the seal and number were right and the content is at fault, so these errors do
    // not carry the Refused code that unseal gives.
    if (!readable) return fail("the frame cannot be read: " + why);
    // unseal has already fixed "mac" at the front and "seq" at the end; with an event and data
    // found as well, a count of four leaves no room for a duplicate or an extra member.
    if (members != 4) return fail("the frame is not a JSON object of four members");
    if (!named || !carries) return fail("the frame has no event name");
    // The whole text is one object of exactly these four members, none named twice.
    findData(f);
    return f;
}

Json ClusterSession::dataJson(const FrameText& frame, std::string_view text) {
    // Empty means the layout was not recognised, not that there is no data: JSON text has at least
    // one character. The whole frame is then parsed and its member moved out.
    if (!frame.data.empty()) return rec::parseJsonText(frame.data);
    Json j = rec::parseJsonText(text);
    return std::move(j["data"]);
}

Result<ClusterSession::Frame> ClusterSession::openFrame(std::string_view text) {
    auto read = readFrame(text);
    if (!read) return read.error();
    Frame f;
    // The name can be moved out first, since dataJson looks only at the data view.
    f.event = std::move(read->event);
    f.data = dataJson(*read, text);
    // Copied, as the view points into the caller's text and the returned frame may outlive it.
    f.body = std::string(read->body);
    return f;
}

}  // namespace vorn
