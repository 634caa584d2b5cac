/*
 * Checks the terminal's frames in both directions without a socket: requests built by PaymentUtil,
 * the check byte and response codes of VerifoneFrame, and the reassembly done by
 * VerifoneFrameReader. A frame is "V2", a two-byte length with the high byte first, the payload
 * and one check byte. The request test compares literal bytes as well as computed ones, so a wrong
 * checkByte cannot confirm itself. The reader gets frames made by the fake terminal, cut and
 * joined in different ways.
 */
#include <gtest/gtest.h>

#include "terminals/PaymentUtil.h"
#include "terminals/VerifoneFrame.h"
#include "terminals/VerifoneFrameReader.h"
#include "fakes/VerifoneTerminal.h"

using namespace vorn;

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }
}  // namespace

TEST(VerifoneFrameTest, RequestsAreFramedWithLengthAndCheckByte) {
    struct Case {
        const char* command;
        const char* amount;
        std::optional<std::string> cashOut;
        const char* text;
        QByteArray lengthBytes;
        unsigned char check;
    };
    // The first payload has 13 characters, hence 000D, and XOR over its bytes gives 3E; the second
    // has 17, hence 0011, and gives 2A. Rows with empty length bytes skip these literal checks.
    // "CO" sends the cash-out alone, though an amount is passed as well.
    const std::vector<Case> cases = {
        {"RS?", "", std::nullopt, "RS?,1234567,0", hex("000D"), 0x3E},
        {"PR", "1050", std::nullopt, "PR,1234567,0,1050", hex("0011"), 0x2A},
        {"PC", "1050", "2000", "PC,1234567,0,1050,2000", {}, 0},
        {"CO", "1050", "2000", "CO,1234567,0,2000", {}, 0},
        {"RF", "99", std::nullopt, "RF,1234567,0,99", {}, 0},
        {"LO?", "", std::nullopt, "LO?,1234567,0", {}, 0},
        {"SC", "", std::nullopt, "SC,1234567,0", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto f = PaymentUtil::makeTransactionRequest(c.amount, "1234567", c.command, c.cashOut);
        ASSERT_TRUE(f);
        const QByteArray text(c.text);
        // Five bytes surround the payload: two for "V2", two for the length and one check byte.
        ASSERT_EQ(f->size(), text.size() + 5);
        EXPECT_EQ(f->left(2), QByteArray("V2"));
        EXPECT_EQ(f->mid(4, text.size()), text);
        // The casts stop a length byte of 0x80 or more from being sign-extended where char is
        // signed.
        const int length = (static_cast<unsigned char>((*f)[2]) << 8) | static_cast<unsigned char>((*f)[3]);
        EXPECT_EQ(length, text.size());
        if (!c.lengthBytes.isEmpty()) {
            EXPECT_EQ(f->mid(2, 2), c.lengthBytes);
            EXPECT_EQ(static_cast<unsigned char>(f->back()), c.check);
        }
        EXPECT_EQ(static_cast<unsigned char>(f->back()), VerifoneFrame::checkByte(text));
    }
    // The whole status frame, byte for byte.
    EXPECT_EQ(*PaymentUtil::makeTransactionRequest("", "1234567", "RS?"), hex("5632000D52533F2C313233343536372C303E"));
    // A one-character payload's check byte is that character.
    EXPECT_EQ(VerifoneFrame::checkByte("A"), 'A');
}

// "PC" needs a cash-out amount and gets none here; "pr" shows that commands are case-sensitive.
TEST(VerifoneFrameTest, UnknownCommandsAndMissingCashOutBuildNothing) {
    EXPECT_FALSE(PaymentUtil::makeTransactionRequest("100", "1", "XX"));
    EXPECT_FALSE(PaymentUtil::makeTransactionRequest("100", "1", "PC"));
    EXPECT_FALSE(PaymentUtil::makeTransactionRequest("100", "1", "pr"));
}

TEST(VerifoneFrameTest, ResponseCodesMapToStatuses) {
    const std::vector<std::pair<const char*, std::optional<PaymentStatus>>> cases = {
        {"??", std::nullopt},
        {"BB", PaymentStatus::TERMINAL_BUSY},
        {"CC", PaymentStatus::TRANSACTION_CANCELLED},
        {"55", PaymentStatus::TRANSACTION_DECLINED},
        {"91", PaymentStatus::HOST_UNAVAILABLE},
        {"99", PaymentStatus::SYSTEM_ERROR},
        {"09", PaymentStatus::APPROVED_WITH_SIGNATURE},
        {"90", PaymentStatus::SETTLEMENT_OK},
        {"00", PaymentStatus::PAYMENT_SUCCESS},
        {"01", PaymentStatus::PAYMENT_FAILED},
        {"", PaymentStatus::PAYMENT_FAILED},
    };
    for (const auto& [code, want] : cases) EXPECT_EQ(VerifoneFrame::statusForCode(code), want) << code;
}

TEST(VerifoneFrameTest, ReaderFramesByLengthWhateverTheReads) {
    using test::VerifoneTerminal;
    const QByteArray a = VerifoneTerminal::frame("PR,1,0,??");
    const QByteArray b = VerifoneTerminal::frame("PR,1,0,00");
    QByteArray damaged = VerifoneTerminal::frame("PR,1,0,00");
    // One flipped bit in the check byte leaves header and length intact, so the reader can still
    // find where the next frame begins.
    damaged[damaged.size() - 1] = static_cast<char>(damaged.back() ^ 0x01);

    struct Case {
        const char* what;
        std::vector<QByteArray> reads;
        std::vector<std::string> payloads;
        int dropped;
    };
    // Each frame here has 14 bytes, 9 of them payload. left(3) cuts between the two length bytes,
    // and left(7) after three payload characters. Skipped noise does not count as a dropped frame;
    // only the failed check does. In the last row the lone "V" must be held until the next read
    // brings its "2".
    const std::vector<Case> cases = {
        {"one read", {a}, {"PR,1,0,??"}, 0},
        {"split inside the header", {a.left(3), a.mid(3)}, {"PR,1,0,??"}, 0},
        {"split inside the payload", {a.left(7), a.mid(7, 3), a.mid(10)}, {"PR,1,0,??"}, 0},
        {"two in one read", {a + b}, {"PR,1,0,??", "PR,1,0,00"}, 0},
        {"one and a half, then the rest", {a + b.left(5), b.mid(5)}, {"PR,1,0,??", "PR,1,0,00"}, 0},
        {"damaged check byte is dropped", {damaged + b}, {"PR,1,0,00"}, 1},
        {"noise before a frame", {QByteArray("xyz") + b}, {"PR,1,0,00"}, 0},
        {"start byte split from its pair", {QByteArray("zzV"), b.mid(1)}, {"PR,1,0,00"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader for each row, as buffered bytes and the dropped count live on between
        // reads.
        VerifoneFrameReader r;
        std::vector<std::string> got;
        for (const QByteArray& read : c.reads)
            for (auto& p : r.feed(read)) got.push_back(p);
        EXPECT_EQ(got, c.payloads);
        EXPECT_EQ(r.droppedFrames(), c.dropped);
        EXPECT_EQ(r.pendingBytes(), 0);
    }
}
