/*
 * Runs kitchen tickets through the print controller and checks what comes out: which printer gets
 * which lines, when a line counts as sent, when staff are asked, and what is handed to other
 * terminals. A test usually sets up sinks and printer records, writes a ticket with sendTicket,
 * calls kitchen, waits for idle, and then reads the sinks, the unsent count, the ledger or the
 * dialogs. The wait matters because kitchen returns its jobs before they have gone out. Jobs and
 * failure dialogs add up over the steps of a test, so later checks state running totals.
 */
#include "support/PlantedTicket.h"
#include "PrintFixture.h"
#include "base/BaseSettings.h"
#include "printing/PrintingSettings.h"

using namespace vorn;
using namespace vorn::test;
using printsink::EscPosDecoder;
using printsink::PrinterSink;

namespace {

// Builds the result of a press on the failure dialog. Returned from the host's "printAlert"
// answer, it decides what the controller does next with the failed job.
Json answer(const char* action) { return Json{{"action", action}}; }

}  // namespace

// Product 11 is in category 10 and product 21 in category 20, so the two lines part ways: Hot
// takes the first, Pastry the second, and Pass, which has no category list, takes both. Two lines
// therefore make three jobs.
TEST_F(PrintTest, CategoriesRouteLinesToTheirKitchenPrinters) {
    PrinterSink& hot = sink("hot");
    PrinterSink& pastry = sink("pastry");
    PrinterSink& pass = sink("pass");
    addPrinter("Hot", &hot, "[10]");
    // The list text has stray spaces and an entry that is no number. Neither may spoil the rest of
    // the list: 20 still counts, and the croissant still arrives.
    addPrinter("Pastry", &pastry, "[ 20 , x]");
    addPrinter("Pass", &pass);
    const std::string id = sendTicket({cartLine(11, 2), cartLine(21, 1)});
    ASSERT_EQ(unsent(id), 2);

    KitchenRun run = kitchen(id);
    ASSERT_EQ(run.jobs.size(), 3u);
    ASSERT_TRUE(idle());
    EXPECT_EQ(items(hot), QStringList{"2X Flat white"});
    EXPECT_EQ(items(pastry), QStringList{"1X Croissant"});
    EXPECT_EQ(items(pass), QStringList{"2X Flat white, 1X Croissant"});
    // A line stops being unsent once the printers it was routed to have it. With nothing left
    // outstanding, the ledger is empty again.
    EXPECT_EQ(unsent(id), 0);
    EXPECT_EQ(ctl->ledger().size(), 0u);

    // Sent lines are not sent again; a new line goes where its category goes.
    kitchen(id);
    ASSERT_TRUE(idle());
    EXPECT_EQ(hot.jobs().size(), 1);
    EXPECT_EQ(pass.jobs().size(), 1);
    EXPECT_EQ(failureDialogs(), 0);
    // Network jobs take their turns with the queue's pause after each.
    EXPECT_EQ(pauses.size(), 3u);
    // The second kitchen call made no job, so the three pauses all belong to the first call, one
    // for each of its jobs.
    EXPECT_EQ(pauses.front(), std::chrono::milliseconds(2000));
}

// Sets one printer up in different ways and sends it the same five-line ticket each time. The
// category list picks lines first; selected products then narrow only the categories they belong
// to.
TEST_F(PrintTest, ChoosingLinesForAPrinter) {
    // Category 40 is a delivery platform's: its lines reach every printer that has a category list.
    venue->category(40, "Menu UBER", 3);
    // The platform is recognised by the upper-case spelling alone. This category counts as an
    // ordinary one, so its burger is missing from each case whose list names other categories.
    venue->category(50, "Menu uber", 4);
    venue->put(KitchenFixture::product(41, "Platform burger", 40));
    venue->put(KitchenFixture::product(51, "Lower-case burger", 50));
    venue->put(KitchenFixture::product(12, "Espresso", 10));
    const std::string id = sendTicket({cartLine(11, 1), cartLine(12, 1), cartLine(21, 1), cartLine(41, 1), cartLine(51, 1)});
    struct Case {
        const char* what;
        std::optional<std::string> categories;
        std::string meta;
        std::vector<std::string> products;  // the lines the printer gets; empty: the printer is skipped
    };
    // Take "[10, 20]" with product 12 selected: category 10 shrinks to Espresso, category 20 has
    // no selected product and keeps Croissant, and Platform burger comes along because a list is
    // set. With 12 and the unknown 999 selected, even 12 narrows nothing, so Flat white stays.
    const std::vector<Case> cases = {
        {"no list", std::nullopt, "{}", {"Flat white", "Espresso", "Croissant", "Platform burger", "Lower-case burger"}},
        {"an empty list text", "", "{}", {"Flat white", "Espresso", "Croissant", "Platform burger", "Lower-case burger"}},
        {"[]", "[]", "{}", {"Flat white", "Espresso", "Croissant", "Platform burger", "Lower-case burger"}},
        {"one category", "[10]", "{}", {"Flat white", "Espresso", "Platform burger"}},
        {"a selected product narrows its category", "[10]", R"({"selected_products":[12]})", {"Espresso", "Platform burger"}},
        {"other categories stay whole", "[10, 20]", R"({"selected_products":[12]})", {"Espresso", "Croissant", "Platform burger"}},
        {"a selected product that is gone narrows nothing",
         "[10]",
         R"({"selected_products":[12, 999]})",
         {"Flat white", "Espresso", "Platform burger"}},
        {"meta data without the list", "[10]", "null", {"Flat white", "Espresso", "Platform burger"}},
        {"a category no line has", "[77]", "{}", {"Platform burger"}},
    };
    PrinterSink& s = sink("only");
    for (const auto& c : cases) {
        // The record travels in the options instead of being stored, so each case looks at this
        // printer alone and leaves no record behind for the next.
        PrinterObject p = KitchenFixture::printer("Only");
        p.portNum = std::to_string(s.port());
        p.associatedCategory = c.categories;
        p.meta_data = c.meta;
        KitchenPrintOptions o;
        o.printerObject = p;
        // Without this the first case would get the lines marked as sent, and the later cases
        // would find nothing to print.
        o.reprintKot = true;  // every line, every time
        // Printing is the builder's; the test looks at which lines each job holds.
        KitchenRun run = kitchen(id, o);
        // Follows each job's order ids back to product names. The vectors are compared in order,
        // so a line in the wrong place fails just as a missing one does.
        std::vector<std::string> got;
        for (const auto& j : run.jobs)
            for (const auto& orderId : j.orderIds) got.push_back(data->tickets().getOrderById(orderId)->menu.name);
        EXPECT_EQ(got, c.products) << c.what;
        ASSERT_TRUE(idle());
    }
    EXPECT_EQ(failureDialogs(), 0);
}

TEST_F(PrintTest, CopiesOfAJob) {
    struct Case {
        const char* copies;
        int jobs;
        bool dialog;
        int unsentAfter;
    };
    // "2" prints twice, while "0" still prints once. "-1" prints nothing and asks nobody, yet the
    // line stays unsent. "x" is no number, so the job fails with a dialog and the line stays
    // unsent too.
    const std::vector<Case> cases = {{"2", 2, false, 0}, {"0", 1, false, 0}, {"-1", 0, false, 1}, {"x", 0, true, 1}};
    for (const auto& c : cases) {
        // The expected job counts are per case (2, then 1, then 0), so this relies on sink()
        // giving an empty sink even for a name used before.
        PrinterSink& s = sink("copies");
        PrinterObject p = addPrinter(std::string("Copies ") + c.copies, &s);
        p.copies = c.copies;
        store(p);
        const std::string id = sendTicket({cartLine(11, 1)});
        KitchenPrintOptions only;
        // Printers of earlier cases are still set up. Naming the printer here keeps them from
        // taking this case's line as well.
        only.printerObject = p;
        kitchen(id, only);
        ASSERT_TRUE(idle()) << c.copies;
        EXPECT_EQ(s.jobs().size(), c.jobs) << c.copies;
        EXPECT_EQ(failureDialogs() > 0, c.dialog) << c.copies;
        EXPECT_EQ(unsent(id), c.unsentAfter) << c.copies;
        // Forgets the dialogs shown so far, so that the check above speaks for one case only.
        host.shown.clear();
    }
}

// Both printers are due the same two lines, and only Good gets them at first. The controller has
// to remember per printer what was delivered: a plain sent mark on the line would either lose
// Bad's copy or print Good's twice.
TEST_F(PrintTest, ARefusingPrinterGetsItsJobAgainWithoutReprintingTheOthers) {
    PrinterSink& good = sink("good");
    PrinterSink& bad = sink("bad");
    addPrinter("Good", &good);
    addPrinter("Bad", &bad, "[10, 20]");
    bad.setMode(PrinterSink::Mode::Refuse);
    const std::string id = sendTicket({cartLine(11, 1), cartLine(21, 1)});

    kitchen(id);
    ASSERT_TRUE(idle());
    EXPECT_EQ(good.jobs().size(), 1);
    EXPECT_EQ(failureDialogs(), 1);  // dismissed: nothing chosen
    // The good printer printed both lines, but they are not sent until the bad one has them too.
    EXPECT_EQ(unsent(id), 2);

    // The sweep's retry: no dialog while the printer still refuses.
    KitchenPrintOptions sweep;
    // autoPrint marks the call as the sweep's, with nobody waiting at the screen. The failure
    // count below therefore stays at 1 although the printer refuses again.
    sweep.autoPrint = true;
    kitchen(id, sweep);
    ASSERT_TRUE(idle());
    EXPECT_EQ(failureDialogs(), 1);
    EXPECT_EQ(good.jobs().size(), 1);

    bad.setMode(PrinterSink::Mode::Accept);
    kitchen(id, sweep);
    ASSERT_TRUE(idle());
    EXPECT_EQ(good.jobs().size(), 1);
    // Bad gets its whole job in one piece, both lines together, once it accepts. Only then do the
    // lines count as sent and the ledger empties.
    EXPECT_EQ(items(bad), QStringList{"1X Flat white, 1X Croissant"});
    EXPECT_EQ(unsent(id), 0);
    EXPECT_EQ(ctl->ledger().size(), 0u);
}

// The answer to the failure dialog sends the job again from within the same kitchen call, with no
// second call from the test.
TEST_F(PrintTest, TryReprintSendsTheSameJobToTheSamePrinter) {
    PrinterSink& good = sink("good");
    PrinterSink& bad = sink("bad");
    addPrinter("Good", &good);
    addPrinter("Bad", &bad, "[10]");
    bad.setMode(PrinterSink::Mode::Refuse);
    int asked = 0;
    host.answers["printAlert"] = [&](const Json&) -> RouteResult {
        // The first answer finds the printer still refusing, so the dialog comes back. The second
        // switches the sink to Accept before it answers, so the next try gets through and asked
        // ends at 2.
        if (++asked == 2) bad.setMode(PrinterSink::Mode::Accept);  // the person fixed the printer meanwhile
        return answer("reprint");
    };
    const std::string id = sendTicket({cartLine(11, 1), cartLine(21, 1)});
    kitchen(id);
    ASSERT_TRUE(idle());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(items(good), QStringList{"1X Flat white, 1X Croissant"});
    EXPECT_EQ(items(bad), QStringList{"1X Flat white"});
    EXPECT_EQ(unsent(id), 0);
}

// Bar's own list holds only category 99, so the ticket's line would not reach it by routing. The
// single job it receives can only be the backup copy.
TEST_F(PrintTest, ABackupPrinterPrintsTheFailedJobUnderAHeading) {
    PrinterSink& bar = sink("bar");
    PrinterSink& dead = sink("dead");
    PrinterObject backup = addPrinter("Bar", &bar, "[99]");
    addPrinter("Hot", &dead, "[10]");
    dead.setMode(PrinterSink::Mode::Refuse);
    // If the failed printer were among the buttons, the empty result would dismiss the dialog, Bar
    // would get no job and the job count below would fail.
    host.answers["printAlert"] = [&](const Json& form) -> RouteResult {
        // The failed printer is not offered as its own backup.
        for (const auto& b : form.at("buttons"))
            if (b.value("label", "") == "Hot") return RouteResult{};
        return Json{{"action", "backup"}, {"printerId", *backup.printerId}};
    };
    const std::string id = sendTicket({cartLine(11, 1)});
    kitchen(id);
    ASSERT_TRUE(idle());
    ASSERT_EQ(bar.jobs().size(), 1);
    const QStringList lines = EscPosDecoder::lines(EscPosDecoder::decode(bar.jobs()[0]));
    // The heading prints double size, so it takes two lines.
    EXPECT_EQ((lines.value(0) + " " + lines.value(1)).toStdString(), "Hot copy print as Backup Copy");
    // The heading's lines are longer than this, so a line holding just the printer's name comes
    // from the original job printed below the heading.
    EXPECT_TRUE(lines.contains(QStringLiteral("Hot")));
    // A copy on the backup printer settles the line for the printer that failed.
    EXPECT_EQ(unsent(id), 0);
}

// A printer that never completes the connection must cost its own job only: the other printer
// prints, and the stalled job gives up by itself.
TEST_F(PrintTest, AStalledPrinterTimesOut) {
    PrinterSink& good = sink("good");
    PrinterSink& stuck = sink("stuck");
    addPrinter("Good", &good);
    addPrinter("Stuck", &stuck);
    stuck.setMode(PrinterSink::Mode::StallConnect);
    const std::string id = sendTicket({cartLine(11, 1)});
    QElapsedTimer t;
    t.start();
    KitchenPrintOptions sweep;
    sweep.autoPrint = true;
    kitchen(id, sweep);
    ASSERT_TRUE(idle(3000));
    // The time covers the whole run, including the wait for the stuck printer, so a timeout that
    // grew past about two seconds would show up here.
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(good.jobs().size(), 1);
    EXPECT_EQ(failureDialogs(), 0);
    // Good has printed the line, but Stuck has not, so it stays unsent and the next call tries
    // Stuck again.
    EXPECT_EQ(unsent(id), 1);

    // The same stall from an ordinary send asks the person.
    kitchen(id);
    ASSERT_TRUE(idle(3000));
    EXPECT_EQ(failureDialogs(), 1);
    EXPECT_EQ(good.jobs().size(), 1);
}

TEST_F(PrintTest, OverlappingCallsForOneTicketPrintOnce) {
    PrinterSink& s = sink("kitchen");
    addPrinter("Kitchen", &s);
    const std::string id = sendTicket({cartLine(11, 1), cartLine(21, 1)});
    // Two sends before the first job has gone out: the lines are held for the printer.
    KitchenRun first = kitchen(id);
    // There is deliberately no wait for idle between the calls. The lines still count as unsent at
    // this point, and only the hold placed by the first call keeps them out of a second job.
    KitchenRun second = kitchen(id);
    EXPECT_EQ(first.jobs.size(), 1u);
    EXPECT_TRUE(second.jobs.empty());
    ASSERT_TRUE(idle());
    EXPECT_EQ(s.jobs().size(), 1);
    EXPECT_EQ(unsent(id), 0);
}

// A job that cannot be built is still listed in the run, with its buildError set, and must not
// keep the next printer's job from going out.
TEST_F(PrintTest, OnePrintersBrokenSetUpStopsNoOther) {
    PrinterSink& good = sink("good");
    PrinterSink& broken = sink("broken");
    PrinterObject b = addPrinter("Broken", &broken);
    // The builder rejects this height, so the job fails before a byte is sent. That is why the
    // sink stays empty although it would accept.
    b.itemHeight = "12";
    store(b);
    addPrinter("Good", &good);
    const std::string id = sendTicket({cartLine(11, 1)});
    KitchenRun run = kitchen(id);
    ASSERT_EQ(run.jobs.size(), 2u);
    // Jobs follow the order in which the printers were added, so index 0 is Broken and index 1 is
    // Good.
    EXPECT_TRUE(run.jobs[0].buildError.has_value());
    EXPECT_FALSE(run.jobs[1].buildError.has_value());
    ASSERT_TRUE(idle());
    EXPECT_EQ(good.jobs().size(), 1);
    EXPECT_EQ(broken.jobs().size(), 0);
    EXPECT_EQ(failureDialogs(), 1);
    EXPECT_EQ(unsent(id), 1);  // the broken printer never had it
}

TEST_F(PrintTest, VoidRules) {
    PrinterSink& listed = sink("listed");
    PrinterSink& all = sink("all");
    addPrinter("Listed", &listed, "[10]");
    addPrinter("All", &all);
    const std::string id = sendTicket({cartLine(11, 1)});
    // Only the line is voided here, not the ticket. The second half of the test voids a whole
    // ticket, which follows other rules.
    changeLine(id, 0, [](OrderObject& o) { o.voidItem = 1; });
    // A printer with a category list skips a job of voided lines only; one without still prints it.
    kitchen(id);
    ASSERT_TRUE(idle());
    EXPECT_EQ(listed.jobs().size(), 0);
    EXPECT_EQ(all.jobs().size(), 1);
    EXPECT_EQ(unsent(id), 0);  // the skipping printer does not hold the line back
    EXPECT_EQ(ctl->ledger().size(), 0u);

    // A voided ticket's lines print nowhere unless void printing is on, except on the kitchen's void ticket
    // (the reprint the void sends), which reaches every printer that had its lines.
    const std::string gone = sendTicket({cartLine(11, 1)});
    ASSERT_TRUE(data->voids().voidTicket(gone, "").ok());
    EXPECT_TRUE(kitchen(gone).jobs.empty());
    KitchenPrintOptions reprint;
    reprint.reprintKot = true;
    kitchen(gone, reprint);
    ASSERT_TRUE(idle());
    // Totals over both tickets: All had one job from the voided line and now has a second, while
    // Listed skipped the first and has only this one.
    ASSERT_EQ(all.jobs().size(), 2);
    ASSERT_EQ(listed.jobs().size(), 1);
    for (PrinterSink* sink : {&all, &listed}) {
        const QStringList printed = EscPosDecoder::lines(EscPosDecoder::decode(sink->jobs().back()));
        EXPECT_TRUE(printed.contains(QStringLiteral("This Ticket is being Void")));
        // The void ticket is sent as a reprint but must not be headed as one, or the kitchen could
        // take it for an order to cook again.
        EXPECT_FALSE(printed.contains(QStringLiteral("***REPRINT KOT***")));
    }
}

// A reprint ignores the sent marks and also puts the ticket back to work on the kitchen display.
TEST_F(PrintTest, AReprintPrintsEveryLineAndShowsTheTicketRunningAgain) {
    PrinterSink& s = sink("kitchen");
    addPrinter("Kitchen", &s);
    const std::string id = sendTicket({cartLine(11, 1), cartLine(21, 1)});
    kitchen(id);
    ASSERT_TRUE(idle());
    // Makes the ticket look finished on the kitchen display. Otherwise the last two checks would
    // pass on a ticket that had never been completed.
    auto t = data->tickets().getTicketById(id);
    t->marked_as_complete_by_kds = true;
    t->writeKds = {"2"};
    ASSERT_TRUE(plantTicket(*data, *t).ok());

    KitchenPrintOptions reprint;
    reprint.reprintKot = true;
    kitchen(id, reprint);
    ASSERT_TRUE(idle());
    ASSERT_EQ(s.jobs().size(), 2);
    // value(1) is the second job, and gives an empty string instead of crashing if there is none.
    EXPECT_EQ(items(s).value(1), "1X Flat white, 1X Croissant");
    EXPECT_TRUE(EscPosDecoder::lines(EscPosDecoder::decode(s.jobs()[1])).contains(QStringLiteral("***REPRINT KOT***")));
    // The flag has to be present and false; an unset optional would not compare equal.
    EXPECT_EQ(data->tickets().getTicketById(id)->marked_as_complete_by_kds, std::optional<bool>(false));
    EXPECT_TRUE(data->tickets().getTicketById(id)->writeKds.empty());
}

TEST_F(PrintTest, LayoutByPrinterAndOrderKind) {
    struct Case {
        const char* what;
        bool split, online, onlineOnKitchen, cash;
        const char* printerType;  // the printers that print
        KitchenLayout layout;
    };
    // A split printer groups its lines whatever the price setting or order kind. Without a split,
    // an online order on the order printers gets the bill layout even with kitchen prices off.
    // Sent to the kitchen printers by the setting, it gets the plain one.
    const std::vector<Case> cases = {
        {"split printer", true, false, false, true, "PRINTER_KITCHEN", KitchenLayout::Grouped},
        {"plain kitchen printer", false, false, false, false, "PRINTER_KITCHEN", KitchenLayout::Plain},
        {"prices in the kitchen", false, false, false, true, "PRINTER_KITCHEN", KitchenLayout::Bill},
        {"online order", false, true, false, false, "PRINTER_ORDER", KitchenLayout::Bill},
        {"online order on the kitchen printers", false, true, true, false, "PRINTER_KITCHEN", KitchenLayout::Plain},
        {"split online order printer", true, true, false, false, "PRINTER_ORDER", KitchenLayout::Grouped},
    };
    for (const auto& c : cases) {
        // Each case starts with exactly one printer of each type. The single job then shows which
        // type was chosen, and printers of the case before cannot add jobs.
        ASSERT_TRUE(db().clear<PrinterObject>().ok());
        for (const char* type : {"PRINTER_KITCHEN", "PRINTER_ORDER"}) {
            PrinterObject p = addPrinter(type, nullptr, std::nullopt, type);
            p.splitPrint = c.split;
            p.printerMech = "USB";  // not available here: nothing leaves the terminal
            store(p);
        }
        // The printer is unavailable, so its job fails and asks; the empty result dismisses the
        // dialog and lets the queue come to rest.
        host.answers["printAlert"] = answerWith(RouteResult{});
        set(key::PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER, c.onlineOnKitchen);
        set(key::KITCHENPRINTCASH, c.cash);
        const std::string id = sendTicket({cartLine(11, 1)});
        KitchenPrintOptions o;
        o.fromOnlineOrder = c.online;
        KitchenRun run = kitchen(id, o);
        ASSERT_EQ(run.jobs.size(), 1u) << c.what;
        EXPECT_EQ(run.jobs[0].printer.printerType, c.printerType) << c.what;
        EXPECT_EQ(int(run.jobs[0].layout), int(c.layout)) << c.what;
        ASSERT_TRUE(idle());
    }
}

// A venue without online-order printers still gets an accepted online order in the kitchen, in the order
// printers' layout; when no printer takes it (none set up, or none for its lines), staff are told on screen.
TEST_F(PrintTest, AnOnlineOrderWithoutOrderPrintersPrintsInTheKitchenOrSaysWhyNot) {
    // Counts the on-screen messages by how their text begins: rfind with position 0 can match only
    // at the start. The count never resets within the test.
    auto toldNoPrinter = [&] {
        return std::count_if(host.forms.begin(), host.forms.end(),
                             [](const DialogForm& d) { return d.text.rfind("No printer takes the kitchen ticket", 0) == 0; });
    };
    PrinterObject k = addPrinter("PRINTER_KITCHEN", nullptr, std::nullopt, "PRINTER_KITCHEN");
    k.printerMech = "USB";  // not available here: nothing leaves the terminal
    store(k);
    host.answers["printAlert"] = answerWith(RouteResult{});
    const std::string id = sendTicket({cartLine(11, 1)});
    KitchenPrintOptions online;
    online.fromOnlineOrder = true;
    KitchenRun run = kitchen(id, online);
    ASSERT_EQ(run.jobs.size(), 1u);
    EXPECT_EQ(run.jobs[0].printer.printerType, "PRINTER_KITCHEN");
    // The layout is the order printers' although a kitchen printer prints. This differs from the
    // setting that sends online orders to the kitchen printers, which gives the plain layout.
    EXPECT_EQ(int(run.jobs[0].layout), int(KitchenLayout::Bill));
    ASSERT_TRUE(idle());
    EXPECT_EQ(toldNoPrinter(), 0);

    KitchenPrintOptions reprint;
    reprint.reprintKot = true;
    struct Case {
        const char* what;
        std::function<void()> venue;
        KitchenPrintOptions options;
        int told;  // the messages so far
    };
    // The cases must run in this order because told is a running total. The first has a printer,
    // but its list names 99 and the line is in category 10, so it counts as having none. The last
    // leaves the total at 3.
    const std::vector<Case> cases = {
        {"a kitchen printer for other categories only", [&] { addPrinter("Bar", nullptr, std::string("[99]"), "PRINTER_KITCHEN"); }, online,
         1},
        {"no printer at all", [&] {}, online, 2},
        {"a reprint with no printer", [&] {}, reprint, 3},
        {"an ordinary send with no printer stays quiet", [&] {}, KitchenPrintOptions{}, 3},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(db().clear<PrinterObject>().ok());
        c.venue();
        KitchenRun none = kitchen(id, c.options);
        EXPECT_TRUE(none.jobs.empty()) << c.what;
        ASSERT_TRUE(idle());
        EXPECT_EQ(toldNoPrinter(), c.told) << c.what;
    }
}

TEST_F(PrintTest, TheOfferToSubTerminals) {
    addPrinter("Kitchen", nullptr);
    const std::string id = sendTicket({cartLine(11, 1)});
    // Marks the lines as sent beforehand, so the kitchen calls below print nothing here and only
    // the offer to the other terminals is left to see.
    ASSERT_TRUE(data->updates().setOrderPrinted(data->tickets().getTickets(id)).ok());
    kitchen(id);
    // Gives an unwanted relay time to appear; checked at once, a count of zero would prove
    // nothing.
    spin(30);
    EXPECT_EQ(relays.count("slaves"), 0);

    set(key::RELAY_PRINT_TO_SUB_POS, true);
    set(key::termoinal_name, "Till 2");
    KitchenPrintOptions o;
    o.reprintKot = false;
    // Offered even when nothing prints here (every line was sent), and even without a ticket id.
    kitchen(id, o);
    awaitTask(ctl->printToKitchen(std::optional<std::string>{}, KitchenPrintOptions{}));
    KitchenPrintOptions relayed;
    // This call stands for a ticket that came from another terminal. It must not be offered again,
    // or terminals could pass it round without end.
    relayed.fromRelayPos = true;
    kitchen(id, relayed);
    // Three calls may lead to only two offers. After the second has arrived, the short spin leaves
    // room for a wrong third before the count is checked again.
    ASSERT_TRUE(waitUntil([&] { return relays.count("slaves") == 2; }));
    spin(30);
    ASSERT_EQ(relays.count("slaves"), 2);
    EXPECT_EQ(relays.sent[0].event, "PRINT_DATA");
    EXPECT_EQ(
        relays.sent[0].data,
        (Json{{"TYPE", "KITCHEN"}, {"TICKET_ID", id}, {"reprintKot", false}, {"fromOnlineOrder", false}, {"PRINTED_FROM", "Till 2"}}));
    EXPECT_TRUE(relays.sent[1].data.at("TICKET_ID").is_null());
    EXPECT_TRUE(host.saw("Invalid Ticket id"));
}

// Covers three ways of printing elsewhere: a slave passes finished bytes to its master, the master
// puts received bytes on the wire, and a printer behind the main terminal is served by passing on
// the ticket itself.
TEST_F(PrintTest, PrintingThroughAnotherTerminal) {
    PrinterSink& s = sink("kitchen");
    PrinterObject p = addPrinter("Kitchen", &s);
    const std::string id = sendTicket({cartLine(11, 1)});

    // A relay slave hands every job to its master's event and counts it as sent once the channel took it.
    set(key::PRINTER_RELAY, "SLAVE");
    set(key::PRINTER_RELAY_IP, "print_terminal_7");
    relays.refuse = true;
    KitchenPrintOptions sweep;
    sweep.autoPrint = true;
    kitchen(id, sweep);
    ASSERT_TRUE(idle());
    EXPECT_EQ(unsent(id), 1);
    relays.refuse = false;
    kitchen(id);
    ASSERT_TRUE(idle());
    EXPECT_EQ(unsent(id), 0);
    // The refused attempt is counted as well, so two relays stand for one failure and one success.
    ASSERT_EQ(relays.count("print"), 2);
    // This refers to an entry in the recorded list, so it has to be used before another send adds
    // to that list.
    const Json& event = relays.sent.back().data;
    EXPECT_EQ(relays.sent.back().event, "print_terminal_7");
    // The printer's address and port travel with the bytes, which tells the master where to send
    // them.
    EXPECT_EQ(event.at("PRINTER_ID"), "127.0.0.1");
    EXPECT_EQ(event.at("PRINTER_PORT"), std::to_string(s.port()));
    EXPECT_EQ(s.jobs().size(), 0);

    // The master sends the bytes on after the connector's reset.
    ctl->sentPrintFromEvent(event);
    ASSERT_TRUE(waitUntil([&] { return s.jobs().size() == 1; }));
    QByteArray bytes;
    // The event carries each byte as a number from 0 to 255; the cast turns it back into the same
    // byte, also above 127.
    for (const auto& b : event.at("BYTES")) bytes.append(static_cast<char>(b.get<int>()));
    EXPECT_EQ(s.jobs()[0], QByteArray("\x1b\x40\x1c\x2e", 4) + bytes);
    // Values a byte cannot hold are no job.
    Json bad = event;
    // 300 does not fit in a byte. The whole event is dropped, so not even the valid 27 before it
    // is printed.
    bad["BYTES"] = Json::array({27, 300});
    ctl->sentPrintFromEvent(bad);
    spin(50);
    EXPECT_EQ(s.jobs().size(), 1);

    // A printer behind the main terminal gets the ticket, not bytes.
    set(key::PRINTER_RELAY, "NONE");
    p.printerMech = "PRINT_VIA_MAIN_POS";
    // For this kind of printer the address field holds the name of the event to send to. The
    // surrounding spaces are trimmed, as the check below shows.
    p.ipAddress = " 42RO1 ";
    store(p);
    // The first ticket is fully sent by now, so a new one is needed to have something to hand
    // over.
    const std::string second = sendTicket({cartLine(21, 1)});
    kitchen(second);
    ASSERT_TRUE(idle());
    ASSERT_EQ(relays.count("main"), 1);
    EXPECT_EQ(relays.sent.back().event, "42RO1");
    EXPECT_EQ(relays.sent.back().data.at("type"), "PRINTER_KITCHEN");
    EXPECT_EQ(relays.sent.back().data.at("data").at("ticket_id"), second);
    EXPECT_EQ(unsent(second), 1);  // the main terminal marks what it prints
    EXPECT_EQ(s.jobs().size(), 1);
}

TEST_F(PrintTest, TheDataServiceSendsThroughTheController) {
    PrinterSink& s = sink("kitchen");
    addPrinter("Kitchen", &s);
    const std::string id = sendTicket({cartLine(11, 1)});
    // Calls through the interface, the way the data service does, and not through the controller's
    // own overload that takes options.
    KitchenPrintPort& port = *ctl;
    std::string ticketId = id;
    // The coroutine reads its captures from a temporary lambda that lives until the end of this
    // statement, so it has to finish inside awaitTask.
    awaitTask([&]() -> QCoro::Task<bool> {
        co_await port.printToKitchen(ticketId, true);
        co_return true;
    }());
    ASSERT_TRUE(idle());
    EXPECT_EQ(s.jobs().size(), 1);
}
