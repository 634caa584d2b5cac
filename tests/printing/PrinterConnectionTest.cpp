/*
 * Checks how a job's bytes leave the terminal: over TCP, through the local print service, and
 * split up for Bluetooth LE, and how the factory picks a connection from a printer record. The TCP
 * and print service tests use real loopback sockets, with a PrinterSink or a BackofficeSim at the
 * other end. A send reports its result to the sender, while the sink may still be reading, so the
 * tests check the status first and then wait for the job to show up.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include "BackofficeSim.h"
#include "PrinterSink.h"
#include "core/NetGuard.h"
#include "printing/BluetoothPrinterConnection.h"
#include "printing/PrinterConnectionFactory.h"
#include "printing/TcpPrinterConnection.h"
#include "printing/UnavailablePrinterConnection.h"
#include "support/TestSupport.h"
#include "venue/PrinterObject.h"

using namespace vorn;
using namespace std::chrono_literals;
using printsink::PrinterSink;

namespace {

// Larger than what the kernel buffers on both ends of a loopback connection, so a printer that stops
// reading (or breaks off) is noticed before the whole job has been handed over.
QByteArray bigJob() {
    // 24 MiB, filled with one repeated byte, since the tests that use it look only at how much
    // arrives.
    QByteArray b(24 * 1024 * 1024, 'x');
    return b;
}

// Sends over a connection made for this one job. waitFor keeps the event loop running until the
// send has ended, so a sink in the same thread can accept and read meanwhile, and the local
// connection outlives its coroutine.
Status sendTo(quint16 port, QByteArray bytes, TcpPrinterTimeouts t = {}) {
    TcpPrinterConnection c(QStringLiteral("127.0.0.1"), port, t);
    return QCoro::waitFor(c.send(std::move(bytes)));
}

}  // namespace

TEST(TcpPrinterConnection, DeliversTheWholeJob) {
    PrinterSink sink;
    ASSERT_TRUE(sink.listen());
    // The length 20 takes in the literal's closing zero: 2 + 13 + 1 + 3 bytes come before it. The
    // job thus also shows that a zero byte does not cut the transfer short.
    QByteArray job("\x1b@Hello kitchen\n\x1d\x56\x30", 20);
    ASSERT_TRUE(sendTo(sink.port(), job).ok());
    ASSERT_TRUE(test::waitUntil([&] { return sink.jobs().size() == 1; }));
    EXPECT_EQ(sink.jobs()[0], job);
    // A large job arrives whole too.
    QByteArray big = bigJob();
    ASSERT_TRUE(sendTo(sink.port(), big).ok());
    // The send can succeed while part of the job is still in the kernel's buffers, so the sink
    // gets up to ten seconds to read the rest.
    ASSERT_TRUE(test::waitUntil([&] { return sink.jobs().size() == 2; }, 10000));
    EXPECT_EQ(sink.jobs()[1].size(), big.size());
}

TEST(TcpPrinterConnection, FailuresAreReportedNotDelivered) {
    struct Case {
        const char* what;
        PrinterSink::Mode mode;
        bool big;
        Error::Code code;
        // Bounds on how long the send may take. The lower bound of 280 lies a little under the 300
        // ms timeouts, so a timer that fires slightly early still passes; an error that came back
        // at once would not.
        int minMs, maxMs;
    };
    // The first two cases fail before a byte is sent, so a short job will do. The other two need
    // the big one, because a short job would vanish into the buffers and look delivered.
    const std::vector<Case> cases = {
        {"refused", PrinterSink::Mode::Refuse, false, Error::Code::Refused, 0, 1000},
        {"stalled connect", PrinterSink::Mode::StallConnect, false, Error::Code::Timeout, 280, 2000},
        {"stalled read", PrinterSink::Mode::StallRead, true, Error::Code::Timeout, 280, 8000},
        {"closed mid-send", PrinterSink::Mode::CloseAfter, true, Error::Code::Network, 0, 8000},
    };
    for (const auto& c : cases) {
        PrinterSink sink;
        ASSERT_TRUE(sink.listen()) << c.what;
        // The 1000 matters to CloseAfter alone: the sink breaks off after that many bytes.
        sink.setMode(c.mode, 1000);
        QElapsedTimer t;
        t.start();
        Status s = sendTo(sink.port(), c.big ? bigJob() : QByteArray("ticket\n"), TcpPrinterTimeouts{300ms, 300ms});
        const qint64 ms = t.elapsed();
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_EQ(s.error().code, c.code) << c.what << ": " << s.error().message;
        EXPECT_GE(ms, c.minMs) << c.what;
        EXPECT_LE(ms, c.maxMs) << c.what;
        // The message has to name the address and port, so that staff with several printers can
        // tell which one failed.
        EXPECT_NE(s.error().message.find("127.0.0.1:" + std::to_string(sink.port())), std::string::npos) << s.error().message;
        if (c.mode == PrinterSink::Mode::CloseAfter) {
            // The sink keeps the part it received as a job, while the sender is told of a failure:
            // a broken send can leave half a ticket on paper.
            ASSERT_TRUE(test::waitUntil([&] { return sink.jobs().size() == 1; }));
            EXPECT_EQ(sink.jobs()[0].size(), 1000);
        }
    }
}

// The refused job is lost to this connection and not kept for later: after the printer accepts
// again, only the second job arrives. Sending again is up to the caller.
TEST(TcpPrinterConnection, APrinterRecoversAfterRefusing) {
    PrinterSink sink;
    ASSERT_TRUE(sink.listen());
    sink.setMode(PrinterSink::Mode::Refuse);
    EXPECT_FALSE(sendTo(sink.port(), "one\n").ok());
    sink.setMode(PrinterSink::Mode::Accept);
    EXPECT_TRUE(sendTo(sink.port(), "two\n").ok());
    ASSERT_TRUE(test::waitUntil([&] { return sink.jobs().size() == 1; }));
    EXPECT_EQ(sink.jobs()[0], "two\n");
}

// An address outside the loopback range is turned down before any connection is tried. The result
// comes within 200 ms instead of after a timeout, and the log names the address.
TEST(TcpPrinterConnection, OnlyLoopbackIsDialled) {
    test::LogCapture log;
    TcpPrinterConnection c(QStringLiteral("192.168.0.30"), 9100);
    QElapsedTimer t;
    t.start();
    Status s = QCoro::waitFor(c.send("pulse"));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, Error::Code::Refused);
    EXPECT_LT(t.elapsed(), 200);
    EXPECT_TRUE(log.contains("192.168.0.30"));
}

TEST(TcpPrinterConnection, PortFromThePrinterRecord) {
    struct Case {
        std::optional<std::string> text;
        quint16 port;
    };
    // Text that gives no usable port falls back to 9100, and spaces around a number are ignored.
    // The range has to be checked before narrowing: 70000 squeezed into 16 bits would quietly
    // become 4464.
    const std::vector<Case> cases = {{std::nullopt, 9100}, {"", 9100},  {"9101", 9101},  {" 9102 ", 9102},
                                     {"abc", 9100},        {"0", 9100}, {"70000", 9100}, {"-1", 9100}};
    for (const auto& c : cases) EXPECT_EQ(TcpPrinterConnection::portOf(c.text), c.port) << c.text.value_or("(none)");
}

TEST(PrinterConnectionFactory, EachKindGetsItsConnection) {
    QNetworkAccessManager nam;
    PrinterConnectionFactory factory(nam);
    struct Case {
        const char* kind;
        const char* describe;
        bool queued;
        const char* failure;  // for the kinds this terminal lacks
    };
    // An empty or unknown kind is treated as a network printer. The queued kinds are those that
    // take turns with a pause; the print service and the local devices go without. Bluetooth fails
    // because an IP address is no device address, and Bluetooth LE because the record has no name,
    // which also leaves its description ending in a space.
    const std::vector<Case> cases = {
        {"IP", "IP 127.0.0.1:9101", true, nullptr},
        {"BROTHER", "IP 127.0.0.1:9101", true, nullptr},
        {"", "IP 127.0.0.1:9101", true, nullptr},
        {"SOMETHING_NEW", "IP 127.0.0.1:9101", true, nullptr},
        {"PRINT_VIA_MAIN_POS", "IP 127.0.0.1:9101", true, nullptr},
        {"WINDOWS_NETWORK", "WINDOWS_NETWORK 127.0.0.1:9101 via http://127.0.0.1:4014/", false, nullptr},
        {"USB", "USB no name (127.0.0.1)", false, "The USB printer (no name) is not connected"},
        {"BLUETOOTH", "BLUETOOTH 127.0.0.1", false,
         "the Bluetooth printer has no device address: enter it (as 00:11:22:33:44:55) in the printer's address field"},
        {"BLUETOOTH_LE", "BLUETOOTH_LE ", false, "the Bluetooth LE printer has no name: its name must be the one the printer advertises"},
        {"IMIN_ANDROID", "IMIN_ANDROID", false, "The built-in printer is not available on this terminal"},
        {"VADED_PRINTER", "VADED_PRINTER", false, "The companion printer component is not available on this terminal"},
        {"WINDOWS_USB", "WINDOWS_USB", false, "Windows print queues are not available on this terminal"},
    };
    for (const auto& c : cases) {
        PrinterObject p;
        p.printerMech = c.kind;
        // The spaces must be gone from the descriptions, which shows that the factory trims the
        // address.
        p.ipAddress = " 127.0.0.1 ";
        p.portNum = "9101";
        auto conn = factory.create(p);
        ASSERT_TRUE(conn) << c.kind;
        EXPECT_EQ(conn->describe().toStdString(), c.describe) << c.kind;
        EXPECT_EQ(conn->queued(), c.queued) << c.kind;
        // Only the kinds with an expected failure are sent to. For the others nothing listens at
        // that address, so a send would say nothing about the factory.
        if (c.failure) {
            Status s = QCoro::waitFor(conn->send("x"));
            ASSERT_FALSE(s.ok());
            EXPECT_EQ(s.error().message, c.failure);
        }
    }
}

TEST(LocalPrintServiceConnection, PostsTheJobAndFailsWhenTheServiceIsAway) {
    auto service = std::make_unique<sim::BackofficeSim>();
    ASSERT_TRUE(service->listen());
    Json seen;
    service->on("POST", "/", [&](const sim::BackofficeSim::Request& r) {
        seen = r.json();
        return sim::BackofficeSim::Reply::json(Json{{"status", "ok"}});
    });
    QNetworkAccessManager nam;
    LocalPrintServiceConnection c(nam, QUrl(service->baseUrl() + "/"), "10.1.1.7", std::string("9100"));
    Status s = QCoro::waitFor(c.send(QByteArray("\x1b@A\n", 4)));
    ASSERT_TRUE(s.ok()) << s.error().message;
    // Compared as text, so the order of the keys counts too. The four bytes ESC, @, A and newline
    // appear as the numbers 27, 64, 65 and 10, and the port stays a string.
    EXPECT_EQ(seen.dump(), R"({"raw":[27,64,65,10],"port":"9100","ip":"10.1.1.7"})");

    // The port has to be read before the service is destroyed. Afterwards nobody listens there,
    // which is how a stopped print service looks.
    const quint16 gone = service->port();
    service.reset();
    LocalPrintServiceConnection away(nam, QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(gone)), "10.1.1.7", std::nullopt, 2000);
    Status down = QCoro::waitFor(away.send("x"));
    EXPECT_FALSE(down.ok());
}

// A Bluetooth LE job goes in five writes: four of n / 5 bytes (rounded, halves up) and the rest; the
// chunks together are the job, in order, and an empty chunk is not written.
TEST(BluetoothPrinterConnection, ALowEnergyJobIsWrittenInFiveChunks) {
    struct Case {
        int bytes;
        std::vector<int> sizes;
    };
    // For 1232 bytes a fifth is 246.4, so four chunks of 246 leave 248. For 13 it is 2.6, so four
    // chunks of 3 leave 1. For 3 it rounds up to 1 and the job runs out after three chunks. For 2
    // it rounds down to 0, so the four empty chunks drop out and the rest carries both bytes.
    for (const Case& c : std::vector<Case>{
             {1232, {246, 246, 246, 246, 248}}, {10, {2, 2, 2, 2, 2}}, {13, {3, 3, 3, 3, 1}}, {3, {1, 1, 1}}, {2, {2}}, {0, {}}}) {
        SCOPED_TRACE(c.bytes);
        QByteArray job;
        // The pattern repeats only after 251 bytes, which matches none of the chunk sizes, so
        // chunks in the wrong order would spoil the joined result.
        for (int i = 0; i < c.bytes; ++i) job.append(static_cast<char>(i % 251));
        const std::vector<QByteArray> chunks = BluetoothPrinterConnection::lowEnergyChunks(job);
        std::vector<int> sizes;
        QByteArray joined;
        for (const QByteArray& ch : chunks) {
            sizes.push_back(static_cast<int>(ch.size()));
            joined += ch;
        }
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(joined, job);
    }
    EXPECT_TRUE(BluetoothPrinterConnection::isDeviceAddress(QStringLiteral("00:11:22:AA:bb:5F")));
    // In turn: empty, one pair short, one pair too many, other separators, and a letter that is no
    // hex digit.
    for (const char* bad : {"", "00:11:22:33:44", "00:11:22:33:44:55:66", "0011.2233.4455", "GG:11:22:33:44:55"})
        EXPECT_FALSE(BluetoothPrinterConnection::isDeviceAddress(QString::fromLatin1(bad))) << bad;
}
