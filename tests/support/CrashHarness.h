#pragma once
// Kills a writer in the middle of its work and leaves the file to be checked: the test program runs
// itself again as a child that writes until it is killed, reporting each step that returned.
//
//   TEST(X, ChildWritesUntilKilled) { CrashChild child("VORN_X_DIR"); if (!child.data) GTEST_SKIP(); ... }
//   TEST(X, KilledMidRun...) { ASSERT_NO_FATAL_FAILURE(killMidStep("X.ChildWritesUntilKilled", env, "saved", 40, 0.5, note)); }
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Money.h"
#include "data/DatabaseController.h"
#include "data/NewTicket.h"
#include "data/TicketPayments.h"
#include "fakes/RecordingRelay.h"
#include "shared/TicketDialogs.h"
#include "support/TestSupport.h"

namespace vorn::test {

// The child's terminal: the data service over "pos.db" in the folder the variable `dirVar` names, with
// full sync as a till runs, and one product; with `settingsOnDisk` its settings are "settings.json" in the
// same folder (what a card payment keeps across a stop). Without the variable (the test run as itself) it
// has no data service and the child test skips.
struct CrashChild {
    CrashChild(const char* dirVar, const std::string& terminal, int64_t productId, const std::string& productName,
               bool settingsOnDisk = false) {
        const QByteArray dirPath = qgetenv(dirVar);
        if (dirPath.isEmpty()) return;
        if (settingsOnDisk) {
            auto opened = Pref::open(QDir(QString::fromUtf8(dirPath)).filePath(QStringLiteral("settings.json")));
            EXPECT_TRUE(opened.ok());
            if (opened) pref = std::move(*opened);
        }
        pref->set(key::TERMINAL_ID, terminal);
        terminalId = std::stoll(terminal);
        DatabaseOptions o;
        o.directory = QString::fromUtf8(dirPath);
        o.fileName = QStringLiteral("pos.db");
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, relay, o);
        EXPECT_TRUE(data->initialiseDbs().ok());
        product.id = productId;
        product.name = productName;
        EXPECT_TRUE(data->store().put(product).ok());
    }

    std::unique_ptr<Pref> pref = Pref::inMemory();
    SystemClock clock;
    IdSource ids{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    TicketDialogs questions{dialogs};
    RecordingRelay relay;
    std::unique_ptr<DatabaseController> data;
    ProductObject product;
    int64_t terminalId = 0;

    // One unit of the product at `price`, as a cart holds it.
    OrderModel lineOf(double price) const {
        OrderModel l;
        l.menu = product;
        l.count = 1;
        l.tempRate = price;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        return l;
    }

    // A takeout ticket of one product at 12.00, short id "#<n>", rung up as an order that came in (the same
    // cart again and again is no double tap here): its ticket id.
    Result<std::string> sellTakeoutOf12(int n) {
        NewTicket t;
        t.terminalId = terminalId;
        t.type = "takeout";
        t.shortId = "#" + std::to_string(n);
        t.origin = TicketOrigin::Online;
        t.cart.push_back(lineOf(12));
        t.subtotal = 12;
        return awaitTask(data->creation().createTicket(std::move(t), questions));
    }
};

// The cash tenders that pay a ticket of 12.00 in `parts` parts, in order: each part's amount and the total
// paid so far; the booking closes the ticket with the last one.
inline std::vector<TicketPayment> tendersOf12(const std::string& ticketId, int parts) {
    std::vector<TicketPayment> out;
    int64_t paidCents = 0;
    for (int k = 0; k < parts; ++k) {
        const int64_t cents = k + 1 < parts ? 1200 / parts : 1200 - paidCents;
        paidCents += cents;
        TicketPayment pay;
        pay.ticketId = ticketId;
        pay.amount = fromCents(cents);
        pay.paymentType = "Cash";
        out.push_back(std::move(pay));
    }
    return out;
}

// Starts the child test `childTest` of this program with `env`, hands each line it reports as
// "<tag> <id> <figure>" to `report`, and once `steps` lines have come waits `fraction` of one step's
// mean time and kills the child (SIGKILL: no clean-up of any kind). Reacting at once would always land
// between two steps. The file "pos.db" in `dir` must then pass SQLite's own integrity check.
inline void killMidStep(const QString& dir, const char* childTest, QProcessEnvironment env, const char* tag, int steps, double fraction,
                        const std::function<void(const std::string& id, const QByteArray& figure)>& report) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(childTest)});
    ASSERT_TRUE(child.waitForStarted(10000));
    QElapsedTimer timer;
    QByteArray pending;
    int seen = 0;
    while (seen < steps) {
        ASSERT_TRUE(child.waitForReadyRead(20000)) << "the child stopped: " << child.readAllStandardError().toStdString();
        pending += child.readAllStandardOutput();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> parts = pending.left(nl).split(' ');
            pending.remove(0, nl + 1);
            if (parts.size() != 3 || parts[0] != tag) continue;
            if (seen++ == 0) timer.start();
            report(parts[1].toStdString(), parts[2]);
        }
    }
    const auto oneStep = std::chrono::microseconds(timer.nsecsElapsed() / 1000 / (seen - 1));
    std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(oneStep * fraction));
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    QProcess check;
    check.start(QStringLiteral("sqlite3"), {QDir(dir).filePath(QStringLiteral("pos.db")), QStringLiteral("PRAGMA integrity_check;")});
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(check.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
}

}  // namespace vorn::test
