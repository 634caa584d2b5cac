/*
 * Checks the text form of Socket.IO packets without any network: a table of strings to decode or
 * refuse, then packets that must survive encoding and decoding. A packet reads as a type digit, a
 * namespace with a comma unless it is "/", an optional id, and JSON data.
 */
#include <gtest/gtest.h>

#include "events/SocketIoClient.h"

namespace vorn::events {
namespace {

using T = SioPacket::Type;

// Refused cases give only the text and false. The data is JSON text that is parsed before
// comparing, so the default "null" means a packet without data.
struct DecodeCase {
    const char* text;
    bool ok;
    T type = T::Event;
    const char* nsp = "/";
    std::optional<int64_t> id = std::nullopt;
    const char* data = "null";
};

TEST(SioPacket, DecodesWhatServersSendAndRefusesTheRest) {
    // The digits after the type are the id: 212["order"] is type 2 with id 12. In 2/admin,3["x"]
    // the comma ends the namespace and 3 is the id.
    const DecodeCase cases[] = {
        {"0", true, T::Connect},
        {"0{\"sid\":\"ab\"}", true, T::Connect, "/", {}, "{\"sid\":\"ab\"}"},
        {"1", true, T::Disconnect},
        {"2[\"order\",{\"a\":1}]", true, T::Event, "/", {}, "[\"order\",{\"a\":1}]"},
        {"212[\"order\"]", true, T::Event, "/", 12, "[\"order\"]"},
        {"2/admin,3[\"x\"]", true, T::Event, "/admin", 3, "[\"x\"]"},
        {"37[\"ok\",2]", true, T::Ack, "/", 7, "[\"ok\",2]"},
        {"4{\"message\":\"no\"}", true, T::ConnectError, "/", {}, "{\"message\":\"no\"}"},
        {"", false},
        {"9", false},
        {"x[\"a\"]", false},
        {"2", false},           // event without arguments
        {"2[]", false},         // nor name
        {"2[12]", false},       // name must be text
        {"2[\"a\"", false},     // cut short
        {"2{\"a\":1}", false},  // arguments must be a list
        {"3[\"a\"]", false},    // acknowledgement without id
        {"35", false},          // nor arguments
        {"0[1]", false},        // connect payload must be an object
        {"51-[\"a\",{\"_placeholder\":true,\"num\":0}]", false},
        {"61-3[{\"_placeholder\":true,\"num\":0}]", false},
        {"21234567890123456[\"a\"]", false},  // id beyond what we count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = SioPacket::decode(c.text);
        // Must stop the test on a mismatch, since the lines below read the decoded packet.
        ASSERT_EQ(p.ok(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(p->type, c.type);
        EXPECT_EQ(p->nsp, c.nsp);
        EXPECT_EQ(p->id, c.id);
        EXPECT_EQ(p->data, Json::parse(c.data));
    }
}

TEST(SioPacket, EncodesWhatItDecodes) {
    const SioPacket packets[] = {
        {T::Connect, "/", {}, {}},
        {T::Event, "/", {}, Json::array({"U", "text"})},
        {T::Event, "/", 4, Json::array({"U", Json{{"k", 1.0}}})},
        {T::Ack, "/", 9, Json::array({"ACK"})},
        {T::Event, "/admin", 2, Json::array({"e"})},
    };
    for (const auto& p : packets) {
        const std::string text = p.encode();
        SCOPED_TRACE(text);
        auto back = SioPacket::decode(text);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back->type, p.type);
        EXPECT_EQ(back->nsp, p.nsp);
        EXPECT_EQ(back->id, p.id);
        // Compared as text because 1 and 1.0 are equal as Json values.
        EXPECT_EQ(back->data.dump(), p.data.dump());  // 1.0 stays a fraction
    }
    // Type 2, then id 4, then the list; the namespace "/" is left out.
    EXPECT_EQ((SioPacket{T::Event, "/", 4, Json::array({"a", 1})}.encode()), "24[\"a\",1]");
}

}  // namespace
}  // namespace vorn::events
