#include <gtest/gtest.h>

#include <memory>

#include "cluster/ClusterLink.h"
#include "cluster/ClusterSession.h"
#include "record/JsonParse.h"
#include "sales/TicketsObject.h"

using namespace vorn;

namespace {

const QByteArray kKey = QByteArray("venue-key-of-twenty!");
const QByteArray kOtherKey = QByteArray("another-venue-key!!!");

struct Pair {
    std::unique_ptr<ClusterSession> head;
    std::unique_ptr<ClusterSession> terminal;
};

// Runs the handshake; empty sessions when a side refused.
Pair connect(const QByteArray& headKey, const QByteArray& terminalKey, std::string* refusal = nullptr) {
    Pair p{std::make_unique<ClusterSession>(ClusterSession::Side::Head, headKey),
           std::make_unique<ClusterSession>(ClusterSession::Side::Terminal, terminalKey)};
    auto answer = p.terminal->answer(p.head->challenge());
    if (!answer) {
        if (refusal) *refusal = "terminal: " + answer.error().message;
        return {};
    }
    auto accepted = p.head->accept(*answer);
    if (!accepted) {
        if (refusal) *refusal = "head: " + accepted.error().message;
        return {};
    }
    if (Status st = p.terminal->confirm(*accepted); !st) {
        if (refusal) *refusal = "terminal: " + st.error().message;
        return {};
    }
    return p;
}

TEST(ClusterSessionTest, BothSidesProveTheKeyAndFramesPassEitherWay) {
    Pair p = connect(kKey, kKey);
    ASSERT_TRUE(p.head && p.terminal);
    EXPECT_TRUE(p.head->isOpen());
    EXPECT_TRUE(p.terminal->isOpen());

    const Json ticket = Json::parse(R"({"ticket_id": "7001", "subtotal": 12.0, "name": "Zoë \"Z\""})");
    for (int i = 0; i < 3; ++i) {
        const std::string sealed = p.terminal->seal(ClusterSession::body("TICKET", ticket));
        // Still one JSON object with the event and the data as members, the MAC first.
        Json j = rec::parseJsonText(sealed);
        ASSERT_TRUE(j.is_object());
        EXPECT_EQ(j.begin().key(), "mac");
        EXPECT_EQ(j["seq"], i);
        auto opened = p.head->openFrame(sealed);
        ASSERT_TRUE(opened) << opened.error().message;
        EXPECT_EQ(opened->event, "TICKET");
        EXPECT_EQ(rec::dumpJson(opened->data), rec::dumpJson(ticket));  // 12.0 stays 12.0
        EXPECT_EQ(opened->body, ClusterSession::body("TICKET", ticket));
    }
    auto back = p.terminal->openFrame(p.head->seal(ClusterSession::body("GET_ME_SHORT_ID_RESPONSE", Json{{"batch_id", "#1"}})));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data["batch_id"], "#1");
}

// The frame a socket sends is written straight as its text; read back as UTF-8 it is the frame seal writes,
// and opens to the same body, whatever the body holds.
TEST(ClusterSessionTest, AFrameWrittenAsTextOpensAsTheSealedOne) {
    Pair p = connect(kKey, kKey);
    ASSERT_TRUE(p.head);
    const std::vector<std::string> bodies = {
        ClusterSession::body("TICKET", Json{{"ticket_id", "7001"}, {"subtotal", 12.0}}),
        ClusterSession::body("TICKET", Json{{"name", "Zo\u00eb \u4e2d \U0001f355"}, {"note", "say \"hi\"\n"}}),
        ClusterSession::body("I_AM_AWAKE", Json::object()),
    };
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(bodies[i]);
        const std::string sealed = p.terminal->seal(bodies[i]);
        auto first = p.head->readFrame(sealed);
        ASSERT_TRUE(first) << first.error().message;
        const std::string text = p.terminal->sealText(bodies[i]).toStdString();
        // The layout of a sealed frame, with the next number.
        EXPECT_EQ(text.substr(0, 8), sealed.substr(0, 8));
        EXPECT_EQ(text.substr(72),
                  sealed.substr(72, sealed.size() - 72 - std::to_string(2 * i).size() - 1) + std::to_string(2 * i + 1) + "}");
        auto second = p.head->readFrame(text);
        ASSERT_TRUE(second) << second.error().message;
        EXPECT_EQ(second->body, bodies[i]);
        EXPECT_EQ(second->event, first->event);
    }
    // A body that is no UTF-8 cannot go as text unchanged: its frame is refused, as one sealed over other
    // bytes than it carries.
    EXPECT_FALSE(p.head->readFrame(p.terminal->sealText("\"event\":\"ORDER\",\"data\":{\"n\":\"\xff\"}").toStdString()));
}

TEST(ClusterSessionTest, AWrongKeyIsRefusedByEitherSide) {
    std::string why;
    EXPECT_FALSE(connect(kKey, kOtherKey, &why).head);
    EXPECT_EQ(why.rfind("head:", 0), 0u) << why;  // the head sees the terminal's proof fail

    // A head without the key cannot make the acceptance the terminal waits for.
    ClusterSession realHead(ClusterSession::Side::Head, kKey);
    ClusterSession t2(ClusterSession::Side::Terminal, kKey);
    auto a2 = t2.answer(realHead.challenge());
    ASSERT_TRUE(a2);
    // An acceptance made up by someone without the key.
    const std::string forged = R"({"event":"AUTH_ACCEPT","data":{"proof":")" + std::string(64, 'a') + R"("}})";
    EXPECT_FALSE(t2.confirm(forged));
    EXPECT_FALSE(t2.isOpen());
}

TEST(ClusterSessionTest, NothingOpensBeforeTheHandshake) {
    ClusterSession head(ClusterSession::Side::Head, kKey);
    head.challenge();
    EXPECT_FALSE(head.openFrame(R"({"event":"TICKET","data":{}})"));
    EXPECT_FALSE(head.openFrame(R"({"mac":")" + std::string(64, '0') + R"(","event":"TICKET","data":{},"seq":0})"));
}

TEST(ClusterSessionTest, ForgedReplayedAndReflectedFramesAreRefused) {
    Pair p = connect(kKey, kKey);
    ASSERT_TRUE(p.head);
    const std::string first = p.terminal->seal(ClusterSession::body("ORDER", Json{{"order_id", "A1"}, {"count", 1}}));
    ASSERT_TRUE(p.head->openFrame(first));
    const std::string second = p.terminal->seal(ClusterSession::body("ORDER", Json{{"order_id", "A2"}, {"count", 1}}));

    auto swapped = second;
    swapped.replace(swapped.find("A2"), 2, "A9");
    auto otherNumber = second;
    otherNumber.replace(otherNumber.rfind("\"seq\":1"), 7, "\"seq\":7");
    auto badMac = second;
    badMac[8] = badMac[8] == 'a' ? 'b' : 'a';
    auto upperMac = second;
    for (size_t i = 8; i < 72; ++i) upperMac[i] = static_cast<char>(std::toupper(upperMac[i]));

    Pair other = connect(kKey, kKey);
    const std::string fromOtherConnection = other.terminal->seal(ClusterSession::body("ORDER", Json{{"order_id", "A2"}}));
    other.terminal->seal("x");  // keep the numbers apart from the real one
    const std::string reflected = p.head->seal(ClusterSession::body("ORDER", Json{{"order_id", "A2"}}));

    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"replayed", first},
        {"data changed", swapped},
        {"sequence number changed", otherNumber},
        {"MAC changed", badMac},
        {"MAC in upper case", upperMac},
        {"sealed on another connection", fromOtherConnection},
        {"the head's own frame sent back", reflected},
        {"not sealed", R"({"event":"ORDER","data":{}})"},
        {"not JSON", "garbage"},
    };
    for (const auto& c : cases) EXPECT_FALSE(p.head->openFrame(c.text)) << c.what;
    // None of them used up a number: the genuine next frame still opens.
    EXPECT_TRUE(p.head->openFrame(second));
}

// A frame is read without a document of it: the data's own text is found behind the event, and a frame laid
// out otherwise (the data first) is still read, from the whole text.
TEST(ClusterSessionTest, AFrameIsReadToItsDataTextWhateverItsLayout) {
    Pair p = connect(kKey, kKey);
    ASSERT_TRUE(p.head);
    const Json data = Json::parse(R"({"ticket_id": "7001", "note": "Zo\u00eb \"Z\" \\ {}", "lines": [1, {"a": null}]})");
    struct Case {
        const char* what;
        std::string body;
        bool dataInPlace;
    };
    const Case cases[] = {
        {"as a terminal writes it", ClusterSession::body("TICKET", data), true},
        {"from a record's text", ClusterSession::textBody("TICKET", rec::dumpJson(data)), true},
        {"the data first", R"("data":)" + rec::dumpJson(data) + R"(,"event":"TICKET")", false},
        {"an escaped event name", R"("event":"TICK\u0045T","data":)" + rec::dumpJson(data), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sealed = p.terminal->seal(c.body);
        auto read = p.head->readFrame(sealed);
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(read->event, "TICKET");
        EXPECT_EQ(read->body, c.body);
        EXPECT_EQ(read->data.empty(), !c.dataInPlace);
        if (c.dataInPlace) {
            EXPECT_EQ(read->data, rec::dumpJson(data));
        }
        EXPECT_EQ(rec::dumpJson(ClusterSession::dataJson(*read, sealed)), rec::dumpJson(data));
    }
}

// A record handler reads the record from the frame's text: the same record, or the same refusal, as reading
// it from the frame's JSON value, whether the data is read after the frame's check or during it.
TEST(ClusterSessionTest, ARecordReadFromTheFrameTextIsTheOneItsJsonGives) {
    TicketsObject t;
    t.ticketId = "31762000000123";
    t.ticketType = "dining";
    t.ticketStatus = "UNPAID";
    t.subtotal = 84.5;
    t.co_ref_note = "Zoë \"window\"";
    t.updateAt = 1762000000123;
    const Json full = t.toJson();
    Json reordered = Json::object();
    for (auto it = full.rbegin(); it != full.rend(); ++it) reordered[it.key()] = it.value();
    Json fallbackKey = full;
    fallbackKey.erase("co_ref_note");
    fallbackKey["co_ref-note"] = "by the old key";
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"as relayed", rec::dumpJson(full)},
        {"members in reverse order", rec::dumpJson(reordered)},
        {"the fallback key", rec::dumpJson(fallbackKey)},
        {"spaces between tokens", R"({ "ticket_id" : "T-1" , "subtotal" : 2.5 , "ticket_status" : "PAID" })"},
        {"only a few members", R"({"ticket_id":"T-2"})"},
        {"a member of the wrong type", R"({"ticket_id":"T-3","subtotal":"lots"})"},
        {"a list", R"([1,2])"},
        {"null", "null"},
        {"a text", R"("ticket")"},
        {"as relayed, after the failures", rec::dumpJson(full)},
    };
    // One taker for all, as a handler keeps it from frame to frame, failures between included.
    std::optional<std::string> taken;
    ClusterLink::RecordTake<TicketsObject> take([&](TicketsObject t) -> Status {
        taken = rec::dumpJson(t.toJson());
        return {};
    });
    Pair p = connect(kKey, kKey);
    ASSERT_TRUE(p.head);
    for (const auto& [what, text] : texts) {
        SCOPED_TRACE(what);
        std::optional<std::string> viaJson;
        std::string jsonError, frameError;
        try {
            viaJson = rec::dumpJson(TicketsObject::fromJson(rec::parseJsonText(text)).toJson());
        } catch (const std::exception& e) {
            jsonError = e.what();
        }
        // The frame read once, its data taken as a record while the frame is checked.
        const std::string sealed = p.terminal->seal(ClusterSession::textBody("TICKET", text));
        const bool object = text.front() == '{';
        ASSERT_EQ(ClusterSession::recordEvent(sealed).has_value(), object);
        taken.reset();
        take.restart();
        auto frame = p.head->readFrame(sealed, &take);
        ASSERT_TRUE(frame) << frame.error().message;
        EXPECT_EQ(frame->event, "TICKET");
        EXPECT_EQ(frame->data, text);
        // Data that is not an object is left to the handler's reading of its JSON value, as above.
        EXPECT_EQ(frame->recorded, object);
        if (!object) continue;
        try {
            EXPECT_TRUE(take.deliver());
        } catch (const std::exception& e) {
            frameError = e.what();
        }
        EXPECT_EQ(taken, viaJson);
        EXPECT_EQ(frameError, jsonError);
    }
}

// A frame read once, its data taken as a record during the check, is refused for all the frame's check
// refuses, with the same error, and its record is never handed over: a record that cannot be decoded does
// not hide a frame that is not what a member sends.
TEST(ClusterSessionTest, AFrameReadOnceIsRefusedAsItsCheckRefusesIt) {
    Pair p = connect(kKey, kKey);
    ASSERT_TRUE(p.head);
    int delivered = 0;
    ClusterLink::RecordTake<TicketsObject> take([&](TicketsObject) -> Status {
        ++delivered;
        return {};
    });
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"a member of the data named twice", R"("event":"TICKET","data":{"ticket_id":"A","ticket_id":"B"})"},
        {"the event named twice", R"("event":"TICKET","data":{"ticket_id":"A"},"event":"TICKET")"},
        {"the number named twice", R"("event":"TICKET","data":{"ticket_id":"A"},"seq":0)"},
        {"a fifth member", R"("event":"TICKET","data":{"ticket_id":"A"},"more":1)"},
        {"a fifth member after a record that does not decode", R"("event":"TICKET","data":{"subtotal":"lots"},"more":1)"},
        {"a bad literal in the data", R"("event":"TICKET","data":{"ticket_id":tru})"},
        {"a bad number in the data", R"("event":"TICKET","data":{"subtotal":01})"},
        {"a lone surrogate in the data", R"("event":"TICKET","data":{"ticket_id":"\ud83d"})"},
        {"invalid UTF-8 in the data", "\"event\":\"TICKET\",\"data\":{\"ticket_id\":\"\xff\"}"},
        {"the data not closed", R"("event":"TICKET","data":{"ticket_id":"A")"},
        {"text after the data", R"("event":"TICKET","data":{"ticket_id":"A"}})"},
        {"the data nested too deep", R"("event":"TICKET","data":{"lines":)" + std::string(600, '[') + std::string(600, ']') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each copy uses up a number, on both sides alike.
        auto checked = p.head->readFrame(p.terminal->seal(c.body));
        ASSERT_FALSE(checked);
        const std::string sealed = p.terminal->seal(c.body);
        ASSERT_TRUE(ClusterSession::recordEvent(sealed).has_value());
        take.restart();
        auto once = p.head->readFrame(sealed, &take);
        ASSERT_FALSE(once);
        EXPECT_EQ(once.error().message, checked.error().message);
    }
    EXPECT_EQ(delivered, 0);
    // Nothing of the refused frames is left for the next.
    auto ticketBody = [](const char* id) {
        TicketsObject t;
        t.ticketId = id;
        return ClusterSession::body("TICKET", t.toJson());
    };
    take.restart();
    auto good = p.head->readFrame(p.terminal->seal(ticketBody("T-9")), &take);
    ASSERT_TRUE(good) << good.error().message;
    ASSERT_TRUE(good->recorded);
    std::string id;
    ClusterLink::RecordTake<TicketsObject> check([&](TicketsObject t) -> Status {
        id = t.ticketId;
        return {};
    });
    check.restart();
    auto again = p.head->readFrame(p.terminal->seal(ticketBody("T-10")), &check);
    ASSERT_TRUE(again && again->recorded);
    EXPECT_TRUE(take.deliver());
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(check.deliver());
    EXPECT_EQ(id, "T-10");
}

TEST(ClusterSessionTest, MalformedHandshakeMessagesAreRefused) {
    ClusterSession terminal(ClusterSession::Side::Terminal, kKey);
    const std::string tooShort = R"({"event":"AUTH_CHALLENGE","data":{"v":1,"nonce":"abcd"}})";
    const std::string otherVersion = R"({"event":"AUTH_CHALLENGE","data":{"v":2,"nonce":")" + std::string(64, 'a') + R"("}})";
    for (const std::string& t : {tooShort, otherVersion, std::string("{}"), std::string("[1]")}) EXPECT_FALSE(terminal.answer(t)) << t;

    ClusterSession head(ClusterSession::Side::Head, kKey);
    head.challenge();
    EXPECT_FALSE(head.accept(R"({"event":"AUTH_RESPONSE","data":{"nonce":1,"proof":2}})"));
    EXPECT_FALSE(head.accept(R"({"event":"TICKET","data":{}})"));
}

}  // namespace
