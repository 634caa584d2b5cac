// USB receipt printers through the printer-class device: the device list and its names, the four-field
// address, and a job written raw to the device the scan reports (a FIFO stands in for /dev/usb/lp0).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>
#include <unistd.h>

#include "printing/UsbPrinterConnection.h"
#include "printing/UsbPrinters.h"

using namespace vorn;

TEST(UsbPrinters, TheScanNamesEachDeviceFromItsDeviceId) {
    QTemporaryDir dev, sys;
    for (const char* name : {"lp0", "lp1", "tty0"}) {
        QFile f(dev.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(sys.path()).mkpath(QStringLiteral("lp0/device")));
    QFile id(sys.filePath(QStringLiteral("lp0/device/ieee1284_id")));
    ASSERT_TRUE(id.open(QIODevice::WriteOnly));
    id.write("MFG:EPSON;CMD:ESC/POS;MDL:TM-T20II;CLS:PRINTER;\n");
    id.close();
    const auto found = scanUsbPrinters(dev.path(), sys.path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, QStringLiteral("EPSON TM-T20II"));
    EXPECT_EQ(found[0].address, dev.filePath(QStringLiteral("lp0")));
    EXPECT_EQ(found[1].name, QStringLiteral("lp1"));  // no device id: the device's own name
    EXPECT_TRUE(scanUsbPrinters(dev.filePath(QStringLiteral("missing")), sys.path()).empty());
    EXPECT_EQ(usbPrinterName("MANUFACTURER:Star;MODEL:TSP100;"), QStringLiteral("Star TSP100"));
    EXPECT_TRUE(usbPrinterName("CMD:ESC/POS;").isEmpty());
}

TEST(UsbPrinters, TheAddressKeepsFourFields) {
    const UsbAddress a = UsbAddress::parse("/dev/usb/lp0|EPSON TM-T20|null|null");
    EXPECT_EQ(a.address, QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(a.name, QStringLiteral("EPSON TM-T20"));
    const UsbAddress none = UsbAddress::parse("null||null");
    EXPECT_FALSE(none.address);
    EXPECT_FALSE(none.name);
    EXPECT_EQ(UsbAddress::format(std::nullopt, QStringLiteral("lp1")), "null|lp1|null|null");
}

TEST(UsbPrinterConnection, WritesOnlyToTheDeviceTheScanReports) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("lp0"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const UsbPrinterScan scan = [fifo]() { return std::vector<UsbPrinter>{{fifo, QStringLiteral("EPSON TM-T20")}}; };

    // No reader on the device: it is not there to take the job.
    UsbPrinterConnection unplugged(UsbAddress::parse(fifo.toStdString() + "|EPSON TM-T20|null|null"), scan);
    Status away = QCoro::waitFor(unplugged.send("x"));
    ASSERT_FALSE(away.ok());
    EXPECT_NE(away.error().message.find("could not be opened"), std::string::npos) << away.error().message;

    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    UsbPrinterConnection usb(UsbAddress::parse(fifo.toStdString() + "|EPSON TM-T20|null|null"), scan);
    EXPECT_FALSE(usb.queued());
    const QByteArray job("\x1b@receipt\n\x1dV0", 14);
    Status sent = QCoro::waitFor(usb.send(job));
    ASSERT_TRUE(sent.ok()) << sent.error().message;
    char buf[64] = {};
    const ssize_t n = ::read(reader, buf, sizeof buf);
    EXPECT_EQ(QByteArray(buf, static_cast<int>(n)), job);

    // A printer known only by its name, as other terminals sync it, prints on the device of that name.
    UsbPrinterConnection byName(UsbAddress::parse("null|EPSON TM-T20|null|null"), scan);
    Status named = QCoro::waitFor(byName.send("n"));
    ASSERT_TRUE(named.ok()) << named.error().message;
    EXPECT_EQ(::read(reader, buf, sizeof buf), 1);

    // Another name, a path the scan does not report, ids no listed device carries or a malformed record
    // are never written.
    struct Case {
        std::string address;
        const char* why;
    };
    const Case refused[] = {{fifo.toStdString() + "|Other printer|null|null", "another name"},
                            {dir.filePath(QStringLiteral("elsewhere")).toStdString() + "|EPSON TM-T20|null|null", "an unlisted path"},
                            {"|EPSON TM-T20|1208|3587", "a vendor and product id"},
                            {"null|EPSON TM-T20", "two fields"},
                            {fifo.toStdString() + "|EPSON TM-T20|null|null|x", "five fields"}};
    for (const Case& c : refused) {
        UsbPrinterConnection wrong(UsbAddress::parse(c.address), scan);
        Status s = QCoro::waitFor(wrong.send("x"));
        ASSERT_FALSE(s.ok()) << c.why;
        EXPECT_NE(s.error().message.find("is not connected"), std::string::npos) << c.why;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("elsewhere"))));
    EXPECT_LE(::read(reader, buf, sizeof buf), 0);  // nothing more arrived
    ::close(reader);
}
