/*
 * Takes one ticket through simulated printers from end to end: a printer list is written to disk,
 * the demo opens its listeners from it, a real TCP connection sends the job, and the saved files
 * are read back. The list has to exist before the demo is constructed, because the demo gets
 * nothing but the folder's path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include "DemoPrinters.h"
#include "printing/EscPosBuilder.h"
#include "printing/TcpPrinterConnection.h"
#include "record/Value.h"
#include "support/TestSupport.h"

using namespace vorn;

TEST(DemoPrinters, LoopbackPrintersOfTheFixturesWriteEachJobForAPersonToRead) {
    QTemporaryDir fixtures, out;
    ASSERT_TRUE(fixtures.isValid() && out.isValid());
    // Lives outside the probe's block so that the probe is destroyed, and its port released,
    // before the demo listens on the same number.
    quint16 port = 0;
    {
        QTcpServer probe;  // a port free right now
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    const Json printers = Json::array({
        {{"printerName", "Kitchen"}, {"ipAddress", "127.0.0.1"}, {"portNum", std::to_string(port)}},
        {{"printerName", "Far"}, {"ipAddress", "192.168.0.40"}, {"portNum", "9100"}},
    });
    QDir().mkpath(fixtures.filePath("downloads"));
    QFile f(fixtures.filePath("downloads/printer.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(printers.dump()));
    f.close();

    sim::DemoPrinters demo(fixtures.path(), out.filePath("printed"));
    ASSERT_EQ(demo.sinks().size(), 1u) << demo.report().join('\n').toStdString();
    EXPECT_TRUE(demo.report().value(0).contains(QString::number(port)));

    EscPosBuilder b;
    b.reset().text("Table 5", PosStyle::centred().b().size(2, 2)).cut();
    TcpPrinterConnection c(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(QCoro::waitFor(c.send(b.bytes())).ok());
    // A finished send does not prove that the sink has recorded the job, so the files are looked
    // for after this wait.
    ASSERT_TRUE(test::waitUntil([&] { return demo.sinks()[0]->jobs().size() == 1; }));

    const QStringList bins = QDir(out.filePath("printed")).entryList({"*-kitchen-1.bin"});
    const QStringList texts = QDir(out.filePath("printed")).entryList({"*-kitchen-1.txt"});
    ASSERT_EQ(bins.size(), 1);
    ASSERT_EQ(texts.size(), 1);
    QFile bin(out.filePath("printed/" + bins[0]));
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    EXPECT_EQ(bin.readAll(), b.bytes());
    QFile txt(out.filePath("printed/" + texts[0]));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(text.contains("[C 2x2 B] \"Table 5\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("CUT full"));
}
