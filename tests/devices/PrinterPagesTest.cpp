// The printer pages' state: a printer record made from the page and read back into it, the test print by
// printer type on loopback sinks, the relay's safe forms, the letter formats, the drawer page and the
// product picker.
#include "support/PlantedTicket.h"
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include "BackofficeSim.h"
#include "app/DeviceAdapters.h"
#include "base/BaseSettings.h"
#include "data/VenueLists.h"
#include "devices/CategoryChoice.h"
#include "devices/DrawerSettingsState.h"
#include "devices/LabelPrintController.h"
#include "devices/PrintOptionsState.h"
#include "devices/PrinterDiscovery.h"
#include "devices/PrinterListingState.h"
#include "devices/PrinterSettingState.h"
#include "devices/ProductPickerState.h"
#include "orderlists/OrderListSettings.h"
#include "printing/EscPosBuilder.h"
#include "printing/PrintFixture.h"
#include "printing/PrintLetterFormat.h"
#include "printing/PrintingSettings.h"
#include "tables/TablesSettings.h"

using namespace vorn;
using namespace vorn::test;
using printsink::EscPosDecoder;
using printsink::PrinterSink;

namespace {

// Discovery that reports what a test gave it for each kind, and records what it was asked.
class ScriptedDiscovery : public PrinterDiscovery {
public:
    explicit ScriptedDiscovery(std::map<QString, std::vector<DiscoveredPrinter>> finds) : finds_(std::move(finds)) {}
    // The finds are emitted inside start(), so the page has to be connected before it starts a
    // search. A kind that was not scripted gets an empty list and reports nothing.
    void start(const QString& kind) override {
        started.push_back(kind);
        for (const auto& p : finds_[kind]) Q_EMIT found(p);
    }
    void stop() override { stopped = true; }
    // Each search is over by the time start() returns, so there is never one still running.
    bool searching() const override { return false; }
    std::vector<QString> started;
    bool stopped = false;

private:
    std::map<QString, std::vector<DiscoveredPrinter>> finds_;
};

// Stands in where a LabelPrintController is needed only for its product lists and nothing is to be
// printed.
class NoLabels : public LabelPrinter {
public:
    bool hasPrinter(bool) override { return false; }
    void send(QByteArray, bool) override {}
};

// Adds to the print fixture what a printer page needs: the object that carries out test prints, a
// scripted discovery, and helpers to open a page and read its record back.
class PrinterPageTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // The controller is fetched through a function at the time of use, so the test printer
        // does not hold on to a pointer taken during set-up.
        test_ = std::make_unique<ShellPrinterTest>([this]() { return ctl.get(); });
    }
    // Opens and loads a page. Without an id it is a page for a new printer; with one it edits the
    // stored record. The finds are copied into the discovery factory, so the caller's map need not
    // outlive the call.
    std::unique_ptr<PrinterSettingState> page(std::optional<int64_t> id, std::optional<QString> type,
                                              std::map<QString, std::vector<DiscoveredPrinter>> finds = {}) {
        // Cleared first so that a test can tell whether this page made a discovery of its own.
        lastDiscovery = nullptr;
        PrinterPageContext ctx{*data, *pref, clock, test_.get(), dir.path(), [this, finds]() {
                                   auto d = std::make_unique<ScriptedDiscovery>(finds);
                                   lastDiscovery = d.get();
                                   return d;
                               }};
        auto s = std::make_unique<PrinterSettingState>(std::move(ctx), id, std::move(type));
        s->load();
        return s;
    }
    // Looks the printer up by printerId, the number given on this terminal, and not by id, which a
    // new printer does not have yet.
    std::optional<PrinterObject> stored(int64_t printerId) { return data->venue().getPrinterById(printerId); }
    // Replaces the bill layout with one line of text, so a test of the receipt path can look for
    // the word BILL without depending on how a real bill is laid out.
    void billsAsText() {
        ctl->setBillBuilder([](const PrinterObject& p, const TicketsObject& t, const std::vector<OrderModel>& lines,
                               const BillAmounts&) -> Result<QByteArray> {
            EscPosBuilder b;
            b.text(QStringLiteral("BILL %1 on %2, %3 lines")
                       .arg(QString::fromStdString(t.ticketId), QString::fromStdString(p.printerName))
                       .arg(lines.size()));
            return b.bytes();
        });
    }

    std::unique_ptr<ShellPrinterTest> test_;
    // Points into the discovery owned by the page opened last, so it may be used only while that
    // page is alive.
    ScriptedDiscovery* lastDiscovery = nullptr;
};

}  // namespace

TEST_F(PrinterPageTest, ANewPrinterStartsFromTheHandedTypeAndSavesThePartsDefaults) {
    struct Case {
        std::optional<QString> type;
        const char* storedType;
        const char* header;
        const char* footer;
        const char* itemWidth;
    };
    // A page opened without a type makes a receipt printer. The kitchen type differs from the
    // other two in having no header or footer and an item width of 2.
    const Case cases[] = {
        {std::nullopt, "PRINTER_RECEIPT", "Restaurant name\naddress 1\naddress 2\nphone number", "thank you\nPlease come again", "1"},
        {QStringLiteral("PRINTER_KITCHEN"), "PRINTER_KITCHEN", "", "", "2"},
        {QStringLiteral("PRINTER_ORDER"), "PRINTER_ORDER", "Restaurant name\naddress 1\naddress 2\nphone number",
         "thank you\nPlease come again", "1"},
    };
    for (const Case& c : cases) {
        auto s = page(std::nullopt, c.type);
        EXPECT_TRUE(s->isNew());
        ASSERT_NE(lastDiscovery, nullptr);
        EXPECT_EQ(lastDiscovery->started, std::vector<QString>{QStringLiteral("IP")});  // the network search, at once
        s->form.name = QStringLiteral("Front");
        s->form.ip = QStringLiteral("127.0.0.1");
        // The printerId is taken from the clock. Without this step the next round would get the
        // same id as the printer stored before it.
        clock.advance(1000);
        PrinterSettingState::Saved r = s->save();
        ASSERT_TRUE(r.stored) << r.message.toStdString();
        auto p = stored(*r.printerId);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p->printerId, clock.nowMs());
        // Saving here fills printerId only; id stays empty on a printer that was just created.
        EXPECT_FALSE(p->id);
        EXPECT_EQ(p->printerType, c.storedType);
        EXPECT_EQ(p->header, c.header);
        EXPECT_EQ(p->footer, c.footer);
        EXPECT_EQ(p->itemWidth, c.itemWidth);
        EXPECT_EQ(p->portNum, "9100");
        EXPECT_EQ(p->printerMech, "IP");
        EXPECT_EQ(p->associatedCategory, "[]");
        EXPECT_EQ(p->font, "5");
        EXPECT_EQ(p->copies, "1");
        // Joined into one text so that a single comparison covers top, bottom, left and right, in
        // that order.
        EXPECT_EQ(p->margintop + "/" + p->marginbottom + "/" + p->marginleft + "/" + p->marginright, "4/10/4/4");
        EXPECT_EQ(p->topLogo, "");
        EXPECT_EQ(p->terminalId, kTerminal);
        EXPECT_EQ(p->userId, 42);
        EXPECT_EQ(p->isSync, 0);
        EXPECT_TRUE(p->enable);
        EXPECT_TRUE(p->orderTypeVisibility && p->customerDetailsVisibility && p->invoiceNumberVisibility && p->timeVisibility);
        // An unset beep would count as true here and fail, so the page has to store false
        // explicitly.
        EXPECT_FALSE(p->barCodeVisibility || p->openDrawer || p->splitPrint || p->beep.value_or(true));
        // Compared as text, so the order of the keys and the quotes around pw and hr are part of
        // what is fixed.
        EXPECT_EQ(p->meta_data, R"({"beep_count":1,"selected_products":[],"pw":"558","hr":"40"})");
    }
}

TEST_F(PrinterPageTest, APrinterIsSavedOnlyWithANameAndAnAddressItCanReach) {
    // A new printer gives one message for either missing field. A name made only of spaces counts
    // as missing.
    const std::pair<const char*, const char*> cases[] = {{"", "127.0.0.1"}, {"Bar", ""}, {"  ", "127.0.0.1"}};
    for (const auto& [name, ip] : cases) {
        auto s = page(std::nullopt, std::nullopt);
        s->form.name = QString::fromLatin1(name);
        s->form.ip = QString::fromLatin1(ip);
        PrinterSettingState::Saved r = s->save();
        EXPECT_FALSE(r.stored);
        EXPECT_EQ(r.message.toStdString(), "**Please enter required Fields");
    }
    EXPECT_TRUE(data->venue().loadAllPrinter().empty());

    // From here the page edits a stored printer, where each field has its own message instead of
    // the common one.
    PrinterObject p = addPrinter("Bar", nullptr);
    struct Case {
        const char* name;
        const char* ip;
        const char* port;
        const char* said;
    };
    // The address must have the shape of one, and the port must be a whole number in range: 99999x
    // fails, and so does an empty port, which is not replaced by a default.
    const Case refused[] = {{"", "127.0.0.1", "9100", "needs a name"},
                            {"Bar", "999.1.1", "9100", "no network address"},
                            {"Bar", "127.0.0.1", "99999x", "1 to 65535"},
                            {"Bar", "127.0.0.1", "", "1 to 65535"}};
    for (const Case& c : refused) {
        auto s = page(p.printerId, QString::fromStdString(p.printerType));
        s->form.name = QString::fromLatin1(c.name);
        s->form.ip = QString::fromLatin1(c.ip);
        s->form.port = QString::fromLatin1(c.port);
        PrinterSettingState::Saved r = s->save();
        EXPECT_FALSE(r.stored) << c.said;
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.said))) << r.message.toStdString();
        // A refused save must leave the record alone. The case with the empty name would show it,
        // since that name would otherwise replace Bar.
        EXPECT_EQ(stored(*p.printerId)->printerName, "Bar") << c.said;
    }
}

TEST_F(PrinterPageTest, AStoredPrinterIsReadBackAndKeepsWhatThePageDoesNotEdit) {
    struct Case {
        std::optional<std::string> categories;
        std::vector<int64_t> ids;
    };
    // Spaces inside or around the list do not matter. One entry that is no number empties the
    // whole list, so "[3, x]" gives nothing and not just 3.
    const Case cases[] = {{"[3, 7]", {3, 7}}, {"[3,7]", {3, 7}}, {"[]", {}},        {"", {}},
                          {std::nullopt, {}}, {"[3, x]", {}},    {" [ 12 ] ", {12}}};
    for (const Case& c : cases) {
        PrinterObject p = addPrinter("Bar", nullptr, c.categories);
        auto s = page(p.printerId, QStringLiteral("PRINTER_KITCHEN"));
        EXPECT_EQ(s->form.categoryIds, c.ids) << c.categories.value_or("(none)");
    }

    PrinterObject p = addPrinter("Grill", nullptr, std::string("[3, 7]"));
    // The key colour is unknown to the page and beep_count is missing. Saving must keep the first
    // and add the second, without dropping or reordering the keys already there.
    p.meta_data = R"({"pw":"576","hr":"48","selected_products":[5,6],"colour":"red"})";
    p.printerMech = "USB";
    // An id on the record lets the test see that saving updates this printer and does not store a
    // new one without an id.
    p.id = 880;
    store(p);
    auto s = page(p.printerId, QStringLiteral("PRINTER_KITCHEN"));
    EXPECT_FALSE(s->isNew());
    EXPECT_EQ(s->form.beepTimes, 1);  // missing: the default
    EXPECT_EQ(s->form.pw, QStringLiteral("576"));
    EXPECT_EQ(s->form.hr, QStringLiteral("48"));
    EXPECT_EQ(s->form.productIds, (std::vector<int64_t>{5, 6}));
    EXPECT_EQ(s->form.mechanism, QStringLiteral("USB"));
    s->form.beepTimes = 3;
    ASSERT_TRUE(s->save().stored);
    auto back = stored(*p.printerId);
    EXPECT_EQ(back->id, 880);
    EXPECT_EQ(back->associatedCategory, "[3, 7]");
    // The changed beep count is appended after the existing keys, and the unknown one survives.
    EXPECT_EQ(back->meta_data, R"({"pw":"576","hr":"48","selected_products":[5,6],"colour":"red","beep_count":3})");
    EXPECT_EQ(back->isSync, 0);
    // Seven printers come from the cases above and one is Grill.
    EXPECT_EQ(data->venue().loadAllPrinter().size(), 8u);  // updated in place, nothing added
}

TEST_F(PrinterPageTest, EachSizeGoesToItsOwnFieldAndComesBackToItsOwnCounter) {
    using Size = PrinterSettingState::Size;
    // Pairs each counter with the record field it must reach. A counter wired to its neighbour's
    // field is an easy slip among so many alike, and this table is what catches it.
    const std::pair<Size, std::string PrinterObject::*> fields[] = {
        {Size::Font, &PrinterObject::font},
        {Size::CustomerW, &PrinterObject::customerNameWidth},
        {Size::CustomerH, &PrinterObject::customerNameHeight},
        {Size::DepartmentW, &PrinterObject::departmentWidth},
        {Size::DepartmentH, &PrinterObject::departmentHeight},
        {Size::ItemW, &PrinterObject::itemWidth},
        {Size::ItemH, &PrinterObject::itemHeight},
        {Size::SubItemW, &PrinterObject::subItemWidth},
        {Size::SubItemH, &PrinterObject::subItemHeight},
    };
    auto s = page(std::nullopt, std::nullopt);
    s->form.name = QStringLiteral("Sizes");
    s->form.ip = QStringLiteral("127.0.0.1");
    int value = 10;
    // Each counter gets a different value, 10 to 18, because equal values would hide two fields
    // that were swapped.
    for (const auto& [size, field] : fields) s->form.size(size) = value++;
    auto r = s->save();
    ASSERT_TRUE(r.stored);
    auto p = stored(*r.printerId);
    value = 10;
    for (const auto& [size, field] : fields) EXPECT_EQ((*p).*field, std::to_string(value++));
    // A second page reads the record back, so that a swap made the same way in both directions is
    // still caught by the field check before it.
    auto again = page(r.printerId, std::nullopt);
    value = 10;
    for (const auto& [size, field] : fields) EXPECT_EQ(again->form.size(size), value++);

    // Minus stops at 0 on each counter, whatever the others hold.
    for (const auto& [size, field] : fields) {
        again->form.size(size) = 0;
        again->step(size, -1);
        EXPECT_EQ(again->form.size(size), 0);
    }
    EXPECT_EQ(again->form.copies, 1);
    // The count goes from 1 to 0 and then stays there at the second step.
    again->step(PrinterSettingState::Counter::Copies, -1);
    again->step(PrinterSettingState::Counter::Copies, -1);
    EXPECT_EQ(again->form.copies, 0);
    again->step(PrinterSettingState::Counter::Beep, +1);
    EXPECT_EQ(again->form.beepTimes, 2);
}

TEST_F(PrinterPageTest, ALogoUpTo512KBIsTakenALargerOneRefusedAndPreviewsGoWithThePage) {
    // Makes a file of exactly the given size. The content is no real image, which is enough
    // because the choice is tested by size.
    auto write = [&](const QString& name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'L'));
        return f.fileName();
    };
    // 512 KB is 512 times 1024, or 524288 bytes. That size is still accepted, and one byte more is
    // refused.
    const QString fits = write(QStringLiteral("fits.png"), 524288);
    const QString over = write(QStringLiteral("over.png"), 524289);
    auto s = page(std::nullopt, std::nullopt);
    // An empty result means that the logo was taken; otherwise the result is the message for the
    // user.
    EXPECT_FALSE(s->chooseLogo(true, fits));
    ASSERT_TRUE(s->form.topLogoText);
    // Base64 writes four characters for every three bytes begun: 524288 bytes make 174763 groups,
    // and four times that is 699052.
    EXPECT_EQ(s->form.topLogoText->size(), 699052);  // Base64 of 524,288 bytes
    const QString before = *s->form.topLogoText;
    auto refused = s->chooseLogo(true, over);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->toStdString(), "File size should be less than 512 KB");
    // A refused file leaves both the text and the file name of the logo chosen before it.
    EXPECT_EQ(*s->form.topLogoText, before);
    EXPECT_EQ(s->form.topLogoFile, fits);

    PrinterObject p = addPrinter("Logo", nullptr);
    // One logo is valid Base64 and the other is not, so one page shows both outcomes.
    p.bottomLogo = QByteArray("logo bytes").toBase64().toStdString();
    p.topLogo = "not base64 !!";
    store(p);
    QString preview;
    {
        // The page lives only inside this block, while the path of its preview is kept outside, so
        // that the end of the page can be seen to delete the file.
        auto shown = page(p.printerId, std::nullopt);
        preview = shown->form.bottomLogoFile;
        ASSERT_FALSE(preview.isEmpty());
        // The preview is written below the directory handed over in the page's context, which here
        // is the test's temporary one.
        EXPECT_TRUE(preview.startsWith(dir.path()));
        QFile f(preview);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("logo bytes"));
        EXPECT_TRUE(shown->form.topLogoFile.isEmpty());  // kept as text, not shown
        EXPECT_EQ(shown->form.topLogoText, QStringLiteral("not base64 !!"));
    }
    EXPECT_FALSE(QFile::exists(preview));
}

TEST_F(PrinterPageTest, DiscoveryAppendsEveryRunAndAFoundPrinterFillsTheAddress) {
    // The second USB device has a name but no address, to show how a missing part is written into
    // the address field.
    std::map<QString, std::vector<DiscoveredPrinter>> finds = {
        {QStringLiteral("IP"), {{QStringLiteral("127.0.0.5:9100"), QStringLiteral("127.0.0.5")}}},
        {QStringLiteral("USB"), {{QStringLiteral("EPSON TM-T20"), QStringLiteral("/dev/usb/lp0")}, {QStringLiteral("lp1"), std::nullopt}}},
    };
    PrinterObject p = addPrinter("Usb", nullptr);
    p.printerMech = "USB";
    store(p);
    auto s = page(p.printerId, std::nullopt, finds);
    EXPECT_EQ(s->discovered().size(), 1u);  // the network search runs at opening whatever the kind
    s->setMechanism(QStringLiteral("USB"));
    s->setMechanism(QStringLiteral("IP"));
    // The opening search brought one network printer, the USB search two, and the second network
    // search the same one again. Duplicates are kept, so the count is 4.
    EXPECT_EQ(s->discovered().size(), 4u);
    EXPECT_EQ(lastDiscovery->started, (std::vector<QString>{QStringLiteral("IP"), QStringLiteral("USB"), QStringLiteral("IP")}));
    s->chooseDevice(0);
    // A network printer hands over its address alone; the port stays out of the field even though
    // it appears in the printer's name.
    EXPECT_EQ(s->form.ip, QStringLiteral("127.0.0.5"));
    // This search appends two more entries at the end, so the indexes of the devices found earlier
    // do not move.
    s->setMechanism(QStringLiteral("USB"));
    s->chooseDevice(1);
    // A USB device is written as four parts with a bar between them: address, name and two that
    // are null here. A missing address becomes the word null and keeps its place, so that the name
    // stays second.
    EXPECT_EQ(s->form.ip, QStringLiteral("/dev/usb/lp0|EPSON TM-T20|null|null"));
    s->chooseDevice(2);
    EXPECT_EQ(s->form.ip, QStringLiteral("null|lp1|null|null"));
}

// Both the dialog and the picker work on a copy of the choice. The form changes only when the page
// is handed an answer, so leaving either one loses nothing.
TEST_F(PrinterPageTest, TheCategoryDialogAndThePickerChangeNothingUntilTheyAnswer) {
    PrinterObject p = addPrinter("Grill", nullptr, std::string("[10, 20]"));
    p.meta_data = R"({"selected_products":[11]})";
    store(p);
    auto s = page(p.printerId, QStringLiteral("PRINTER_KITCHEN"));
    s->setCategories({});
    // An empty choice of a stored printer is read again from its record for the dialog.
    CategoryChoice dialog(s->categoriesForDialog());
    EXPECT_EQ(dialog.chosen(), (std::vector<int64_t>{10, 20}));
    dialog.set(10, false);
    dialog.set(30, true);
    EXPECT_EQ(s->form.categoryIds, (std::vector<int64_t>{10, 20}));  // "CANCEL": nothing handed back
    s->setCategories(dialog.chosen());
    // 10 was switched off and 30 on, and the answer replaces the earlier list as a whole.
    EXPECT_EQ(s->form.categoryIds, (std::vector<int64_t>{20, 30}));

    // No answer is different from an empty choice: nullopt keeps product 11, while an empty list
    // would stand for choosing none.
    s->pickedProducts(std::nullopt);  // left without an answer
    EXPECT_EQ(s->form.productIds, std::vector<int64_t>{11});
    NoLabels none;
    LabelPrintController products(data->menu(), none, *pref);
    ProductPickerState picker(data->menu(), products, s->form.productIds, {10, 20});
    picker.load();
    // Product 21 is chosen, dropped and chosen again around the removal of 11. It must end up in
    // the list once.
    picker.setChosen(21, true);
    picker.setChosen(11, false);
    picker.setChosen(21, false);
    picker.setChosen(21, true);
    EXPECT_EQ(s->form.productIds, std::vector<int64_t>{11});
    s->pickedProducts(picker.chosen());
    EXPECT_EQ(s->form.productIds, std::vector<int64_t>{21});
}

TEST_F(PrinterPageTest, ThePickerListsThePrintersCategoriesNarrowedByCategoryAndSearch) {
    // Three categories are used while the picker is given only 10 and 20, so the product in 30
    // must not appear in it.
    const std::tuple<int64_t, const char*, int64_t> menu[] = {
        {101, "Latte", 10}, {102, "Scone", 20}, {103, "Soda", 30}, {104, "Long black", 10}};
    for (const auto& [id, name, category] : menu) {
        ProductObject p = backOfficeProduct(id, name, 4);
        p.categoryId = category;
        ASSERT_TRUE(db().putLocal(p).ok());
    }
    NoLabels none;
    LabelPrintController products(data->menu(), none, *pref);
    // Product 999 is in the choice but not in the menu, as happens when a product is removed after
    // it was assigned to a printer.
    ProductPickerState picker(data->menu(), products, {101, 999}, {10, 20});
    picker.load();
    // Gives the names on offer in their displayed order, so the checks below also fix that order.
    auto names = [&]() {
        std::vector<std::string> out;
        for (const auto& p : picker.offered()) out.push_back(p.name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Latte", "Scone", "Long black"}));  // Soda is in category 30
    EXPECT_EQ(picker.productName(999).toStdString(), "Product Removed");
    EXPECT_EQ(picker.productName(101).toStdString(), "Latte");
    EXPECT_EQ(picker.categoryName(20).toStdString(), "Bakery");
    EXPECT_EQ(picker.categoryName(77).toStdString(), "No Category");
    ASSERT_EQ(picker.categories().size(), 2u);
    // The order of the categories is not taken for granted: the index of category 10 is looked up.
    // As there are two, 1 - coffee is the other one.
    const size_t coffee = picker.categories()[0].catId == 10 ? 0 : 1;
    picker.chooseCategory(coffee);
    EXPECT_EQ(names(), (std::vector<std::string>{"Latte", "Long black"}));
    picker.setSearch(QStringLiteral("LONG"));
    EXPECT_EQ(names(), std::vector<std::string>{"Long black"});
    picker.chooseCategory(1 - coffee);  // another category: only its products
    // The search for LONG is still in force and no product of the other category matches it.
    // Clearing the search below brings back Scone.
    EXPECT_TRUE(names().empty());
    picker.setSearch({});
    EXPECT_EQ(names(), std::vector<std::string>{"Scone"});
    // A printer without categories has nothing to pick from, which the picker reports through a
    // state of its own.
    ProductPickerState empty(data->menu(), products, {}, {});
    EXPECT_TRUE(empty.noCategories());
}

TEST_F(PrinterPageTest, TheTestPrintSavesThenPrintsTheNewestTicketByType) {
    billsAsText();
    struct Case {
        const char* type;
        bool prints;
        const char* expect;  // a line the decoded job holds
    };
    // The bill comes last: a printed bill counts the ticket's lines as sent, as any bill does.
    const Case cases[] = {{"PRINTER_KITCHEN", true, "Flat white"},
                          {"PRINTER_ORDER", true, "Croissant"},
                          {"PRINTER_LABEL", false, nullptr},
                          {"PRINTER_PICKUP", false, nullptr},
                          {"PRINTER_RECEIPT", true, "BILL"}};
    // The test print needs a real ticket to take its content from, so one is sent first with two
    // items.
    const std::string ticket = sendTicket({cartLine(11, 2), cartLine(21, 1)});
    // Waits for the printing of that send to finish, so that none of it can reach the sinks or
    // change the ticket later.
    ASSERT_TRUE(idle());
    // Removes the stored printers, so that those saved by the pages below are the ones in play.
    ASSERT_TRUE(db().clear<PrinterObject>().ok());
    // Puts both lines back to not yet printed. The count of 2 below confirms the starting point,
    // against which each kitchen test is compared.
    for (size_t i = 0; i < 2; ++i) changeLine(ticket, i, [](OrderObject& o) { o.kotPrint = 0; });
    auto t0 = data->tickets().getTicketById(ticket);
    // The ticket is also marked as finished on the kitchen displays, so that a test print that
    // wrongly reopened it would be noticed.
    t0->marked_as_complete_by_kds = true;
    ASSERT_TRUE(plantTicket(*data, *t0).ok());
    const int waiting = unsent(ticket);
    ASSERT_EQ(waiting, 2);
    for (const Case& c : cases) {
        PrinterSink& sinkFor = sink(QString::fromLatin1(c.type));
        auto s = page(std::nullopt, QString::fromLatin1(c.type));
        s->form.name = QString::fromLatin1(c.type);
        s->form.ip = QStringLiteral("127.0.0.1");
        s->form.port = QString::number(sinkFor.port());
        s->setCategories({10, 20});
        relays.sent.clear();
        // Runs the event loop until the coroutine has ended, so the save and the print attempt are
        // both over when the result is read.
        PrinterSettingState::Tested t = QCoro::waitFor(s->test());
        ASSERT_TRUE(t.saved.stored) << c.type;
        // The save made by the test turns the page into one that edits a stored printer, so later
        // saves update that record.
        EXPECT_FALSE(s->isNew());
        EXPECT_EQ(t.printed, c.prints) << c.type;
        EXPECT_FALSE(t.failed) << c.type << " " << t.message.toStdString();
        // Types without a test print save all the same, and come back without a title and without
        // a failure.
        EXPECT_EQ(t.title.toStdString(), c.prints ? "Test print" : "") << c.type;
        ASSERT_TRUE(idle());
        if (!c.prints) {
            // Nothing can be waited for when no job is expected, so a stray one gets 50
            // milliseconds to arrive before the sink is checked.
            test::spin(50);
            EXPECT_TRUE(sinkFor.jobs().empty()) << c.type;
            continue;
        }
        // The sink receives over a real loopback connection, so the job may arrive a little after
        // the test print has returned.
        ASSERT_TRUE(waitUntil([&] { return sinkFor.jobs().size() == 1; })) << c.type << " " << failureDialogs();
        const QString text = EscPosDecoder::render(sinkFor.jobs()[0]);
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.expect))) << c.type << "\n" << text.toStdString();
        // A test print goes straight to the printer being set up and is not handed to a relay.
        EXPECT_TRUE(relays.sent.empty()) << c.type;
        if (std::string(c.type) == "PRINTER_RECEIPT") continue;
        // A kitchen test leaves the ticket as it was: no line counts as sent, the kitchen displays keep it done.
        EXPECT_EQ(unsent(ticket), waiting) << c.type;
        EXPECT_EQ(data->tickets().getTicketById(ticket)->marked_as_complete_by_kds, true) << c.type;
    }
}

// A printer that refuses the connection (a closed loopback port): the test waits for it and says that
// nothing printed and what to check; the print service opens no dialog of its own over the page.
TEST_F(PrinterPageTest, ATestPrintThePrinterRefusesSaysWhatToCheck) {
    billsAsText();
    sendTicket({cartLine(11, 1)});
    ASSERT_TRUE(idle());
    ASSERT_TRUE(db().clear<PrinterObject>().ok());
    quint16 closed = 0;
    {
        // The system picks a free port, and the end of this block closes it again. That gives a
        // port that refuses connections without a fixed number in the test.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        closed = gone.serverPort();
    }
    for (const char* type : {"PRINTER_KITCHEN", "PRINTER_RECEIPT"}) {
        SCOPED_TRACE(type);
        auto s = page(std::nullopt, QString::fromLatin1(type));
        s->form.name = QStringLiteral("Back bar");
        s->form.ip = QStringLiteral("127.0.0.1");
        s->form.port = QString::number(closed);
        s->setCategories({10, 20});
        // The count is taken for each printer type, so the comparison at the end covers this round
        // alone.
        const int dialogsBefore = failureDialogs();
        PrinterSettingState::Tested t = QCoro::waitFor(s->test());
        ASSERT_TRUE(t.saved.stored);
        // The two flags answer different questions: printed says that a print was attempted for
        // this type, failed says how it ended. Here both are true.
        EXPECT_TRUE(t.printed);
        EXPECT_TRUE(t.failed);
        EXPECT_EQ(t.title.toStdString(), "Test print failed");
        const std::string said = t.message.toStdString();
        EXPECT_NE(said.find("Nothing was printed on Back bar."), std::string::npos) << said;
        EXPECT_NE(said.find("address and port"), std::string::npos) << said;
        EXPECT_NE(said.find("paper"), std::string::npos) << said;
        ASSERT_TRUE(idle());
        // Gives a late dialog time to open before the count is compared.
        test::spin(50);
        EXPECT_EQ(failureDialogs(), dialogsBefore) << "the page says it, not a print-failure dialog";
    }
}

TEST_F(PrinterPageTest, ASecondTestPrintUpdatesTheRecordTheFirstOneStored) {
    PrinterSink& kitchen = sink(QStringLiteral("kitchen"));
    sendTicket({cartLine(11, 1)});
    ASSERT_TRUE(idle());
    ASSERT_TRUE(db().clear<PrinterObject>().ok());
    auto s = page(std::nullopt, QStringLiteral("PRINTER_KITCHEN"));
    s->form.name = QStringLiteral("Pass");
    s->form.ip = QStringLiteral("127.0.0.1");
    s->form.port = QString::number(kitchen.port());
    auto first = QCoro::waitFor(s->test());
    ASSERT_TRUE(first.saved.stored);
    // New printer ids come from the clock, so a second record would get another id. Equal ids
    // after this step show that the first record was used again.
    clock.advance(5000);
    s->form.name = QStringLiteral("Pass 2");
    auto second = QCoro::waitFor(s->test());
    ASSERT_TRUE(second.saved.stored);
    EXPECT_EQ(first.saved.printerId, second.saved.printerId);
    const auto all = data->venue().loadAllPrinter();
    ASSERT_EQ(all.size(), 1u);
    // The changed name reached the record, so the second test saved the form again before it
    // printed.
    EXPECT_EQ(all[0].printerName, "Pass 2");
    ASSERT_TRUE(idle());
    EXPECT_TRUE(waitUntil([&] { return kitchen.jobs().size() == 2; }));
}

// The form is complete here, so the missing ticket is the only thing that stops the test. It is
// checked before the save, which is why the page is still new and no printer is stored.
TEST_F(PrinterPageTest, TheTestButtonWithoutAnyTicketSaysSoAndSavesNothing) {
    auto s = page(std::nullopt, std::nullopt);
    s->form.name = QStringLiteral("Front");
    s->form.ip = QStringLiteral("127.0.0.1");
    auto t = QCoro::waitFor(s->test());
    EXPECT_EQ(t.title.toStdString(), "Sorry");
    EXPECT_EQ(t.message.toStdString(), "Please create a sample order and try again");
    EXPECT_TRUE(s->isNew());
    EXPECT_TRUE(data->venue().loadAllPrinter().empty());
}

TEST_F(PrinterPageTest, ARelayedJobGoesOnlyToAPrinterStoredHere) {
    PrinterSink& known = sink(QStringLiteral("known"));
    PrinterSink& stranger = sink(QStringLiteral("stranger"));
    addPrinter("Known", &known);
    // Builds a job in the form a relay event has: the port as text and the data as a list of
    // numbers, 65 being the letter A. The spaces around the address show that it is trimmed before
    // it is compared.
    auto job = [](quint16 port, size_t size) {
        Json bytes = Json::array();
        for (size_t i = 0; i < size; ++i) bytes.push_back(65);
        return Json{{"PRINTER_ID", " 127.0.0.1 "}, {"PRINTER_PORT", std::to_string(port)}, {"BYTES", bytes}};
    };
    // A sink is listening on this port, but no stored printer has it, so the job must be dropped
    // although it could be delivered.
    ctl->sentPrintFromEvent(job(stranger.port(), 3));
    ctl->sentPrintFromEvent(job(known.port(), 3));
    ASSERT_TRUE(waitUntil([&] { return known.jobs().size() == 1; }));
    // Only the end is compared, so bytes sent ahead of the data do not matter.
    EXPECT_TRUE(known.jobs()[0].endsWith("AAA"));
    Json other = job(known.port(), 3);
    other["PRINTER_ID"] = "127.0.0.2";  // same port, another host
    ctl->sentPrintFromEvent(other);
    // One byte more than 1 MiB is refused, even for a printer that is stored here.
    ctl->sentPrintFromEvent(job(known.port(), 1024 * 1024 + 1));
    test::spin(200);
    EXPECT_EQ(known.jobs().size(), 1u);
    EXPECT_TRUE(stranger.jobs().empty());
}

// A terminal in the SLAVE role hands its jobs to another one. Without a target the job must fail
// with a reason, and must not count as delivered.
TEST_F(PrinterPageTest, ASlaveWithoutARelayTargetFailsTheJobAndSaysWhy) {
    set(key::PRINTER_RELAY, "SLAVE");
    PrinterSink& till = sink(QStringLiteral("till"));
    PrinterObject receipt = addPrinter("Receipt", &till, std::nullopt, "PRINTER_RECEIPT");
    for (const char* target : {"", "NONE", " "}) {
        // In the first round the setting is not written at all, so the three rounds cover a
        // missing target, the word NONE and a blank.
        if (*target) set(key::PRINTER_RELAY_IP, target);
        host.forms.clear();
        PrintJob j;
        j.printer = receipt;
        j.bytes = "hello";
        PrintOutcome out = awaitTask(ctl->sentPrintFinal(j));
        ASSERT_TRUE(out.error) << target;
        EXPECT_EQ(out.delivered, 0);
        EXPECT_TRUE(relays.sent.empty());
        // Other dialogs may be open as well, so it is enough that one of them holds the reason.
        EXPECT_TRUE(std::any_of(host.forms.begin(), host.forms.end(), [](const DialogForm& f) {
            return f.text.find("No relay target is set") != std::string::npos;
        })) << target;
    }
    set(key::PRINTER_RELAY_IP, "print_terminal_3");
    PrintJob j;
    j.printer = receipt;
    j.bytes = "hello";
    PrintOutcome out = awaitTask(ctl->sentPrintFinal(j));
    EXPECT_FALSE(out.error);
    ASSERT_EQ(relays.sent.size(), 1u);
    // The receipt printer can be reached from here, yet it gets nothing: once a target is set, the
    // relay is the only way the job goes out.
    EXPECT_TRUE(till.jobs().empty());
}

TEST(PrintLetterFormat, EachFormatCasesItemNames) {
    struct Case {
        PrintLetterFormatOptions format;
        const char* in;
        const char* out;
    };
    // Camel case splits at anything that is neither letter nor digit, drops empty parts, lowers
    // the first word and capitalises the others: "  fish & chips__large " becomes fishChipsLarge.
    // Text without any word gives an empty name.
    const Case cases[] = {
        {PrintLetterFormatOptions::CAMEL_CASE, "chicken BURGER", "chickenBurger"},
        {PrintLetterFormatOptions::CAMEL_CASE, "  fish & chips__large ", "fishChipsLarge"},
        {PrintLetterFormatOptions::CAMEL_CASE, "   ", ""},
        {PrintLetterFormatOptions::CAMEL_CASE, "(x)", "x"},
        {PrintLetterFormatOptions::ALL_CAPS, "chicken Burger", "CHICKEN BURGER"},
        {PrintLetterFormatOptions::NONE, "chicken BURGER", "chicken BURGER"},
    };
    for (const Case& c : cases) EXPECT_EQ(applyLetterFormat(c.format, c.in), c.out) << c.in;
    EXPECT_EQ(printLetterFormatNamed("CAMEL_CASE"), PrintLetterFormatOptions::CAMEL_CASE);
    // The lookup is exact, so a stored name in another case finds no format.
    EXPECT_FALSE(printLetterFormatNamed("camel_case"));
    EXPECT_EQ(toString(PrintLetterFormatOptions::ALL_CAPS), "PrintLetterFormatOptions.ALL_CAPS");
    EXPECT_EQ(toString(SettingsKey::Line_Below_Category_Print), "SettingsKey.Line_Below_Category_Print");
    // Compares the characters; the two names need not be the same pointer.
    EXPECT_STREQ(nameOf(SettingsKey::ShowTotalNoOfItemsInKitchenPrint), key::ShowTotalNoOfItemsInKitchenPrint.key);
}

TEST(PrintOptions, TheRowsAndWhatTheyStore) {
    const auto& rows = PrintOptionsState::rows();
    // The number of rows and the positions 27 and 31 below fix the order of the page, so adding or
    // moving a row means changing these lines too.
    EXPECT_EQ(rows.size(), 42u);
    EXPECT_EQ(rows.front().label.toStdString(), "All Printers");
    EXPECT_EQ(rows[27].title().toStdString(), "Make all Item Name in Capital Letters");
    EXPECT_EQ(rows[31].label.toStdString(), "Printer Relay");
    // The settings whose declarations live with the screens that act on them keep those defaults.
    EXPECT_EQ(key::printoptions::PRINT_BILL_ON_UNPAID_SCREEN.def, key::PRINT_BILL_ON_UNPAID_SCREEN.def);
    EXPECT_EQ(key::printoptions::ColorAletForUnprintedOrderInTableButton.def, key::ColorAletForUnprintedOrderInTableButton.def);

    std::unique_ptr<Pref> pref = Pref::inMemory();
    PrintOptionsState s(*pref, nullptr);
    // Finds a row by its displayed title. The title has to exist, because the result of the search
    // is used without a check.
    auto row = [&](const char* label) {
        return *std::find_if(rows.begin(), rows.end(), [&](const PrintOptionRow& r) { return r.title() == QString::fromLatin1(label); });
    };
    const PrintOptionRow cut = row("Paper Cut Command"), rule = row("Print seperation character"),
                         hide = row("Hide Print Bill Button on Unpaid Orders");
    // The 1 is a display value for an unset command. Reading it must not store it, which the next
    // line checks.
    EXPECT_EQ(s.text(cut), QStringLiteral("1"));  // shown only
    EXPECT_FALSE(pref->stored(key::PAPER_CUT_COMMAND));
    s.setText(cut, QStringLiteral("27,105"));
    EXPECT_EQ(pref->stored(key::PAPER_CUT_COMMAND), "27,105");
    // Clearing the cut command removes the setting, so the field shows 1 again. Clearing the
    // separation character further down stores an empty text instead, so the two rows treat an
    // empty field differently.
    s.setText(cut, {});
    EXPECT_FALSE(pref->stored(key::PAPER_CUT_COMMAND));
    EXPECT_EQ(s.text(cut), QStringLiteral("1"));
    s.setText(rule, {});
    EXPECT_EQ(pref->stored(key::HR_CHARACHTER), "");
    // This row is the reverse of its setting: the page asks whether to hide the button, the
    // setting says whether to show it. Switching the row on therefore stores false.
    EXPECT_FALSE(s.flag(hide));
    s.setFlag(hide, true);
    EXPECT_FALSE(pref->get(key::printoptions::PRINT_BILL_ON_UNPAID_SCREEN));

    pref->set(key::TERMINAL_ID, "3");
    pref->set(key::USER_ID, "12");
    // The name is the user id, RO and the terminal id, so 12 and 3 give 12RO3. The event uses the
    // terminal id alone.
    EXPECT_EQ(s.masterRelayName().toStdString(), "12RO3");
    EXPECT_EQ(s.masterEvent().toStdString(), "print_terminal_3");
}

TEST(PrintOptions, ChoosingMasterAsksForTheRelaySubscription) {
    // Counts the requests, so the test can tell that none was made for SLAVE and exactly one for
    // MASTER.
    struct Listener : PrintRelayListener {
        void startListingforPrintQueue() override { ++asked; }
        int asked = 0;
    } listener;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    PrintOptionsState s(*pref, &listener);
    s.setRelayRole(QStringLiteral("SLAVE"));
    EXPECT_EQ(listener.asked, 0);
    EXPECT_EQ(pref->get(key::PRINTER_RELAY_IP), "NONE");  // untouched until the field changes
    s.setRelayTarget(QStringLiteral("print_terminal_9"));
    EXPECT_EQ(pref->get(key::PRINTER_RELAY_IP), "print_terminal_9");
    s.setRelayRole(QStringLiteral("MASTER"));
    EXPECT_EQ(listener.asked, 1);
    EXPECT_EQ(s.relayRole().toStdString(), "MASTER");
}

TEST(DrawerSettings, SaveTrimsAndTheTwoKindsExcludeEachOther) {
    std::unique_ptr<Pref> pref = Pref::inMemory();
    // Replaces the USB scan with one fixed device, so the test does not depend on what is plugged
    // in.
    const UsbPrinterScan one = []() { return std::vector<UsbPrinter>{{QStringLiteral("/dev/usb/lp0"), QStringLiteral("Drawer")}}; };
    {
        DrawerSettingsState s(*pref, one);
        EXPECT_EQ(s.address.toStdString(), "192.168.1.87");
        EXPECT_EQ(s.port.toStdString(), "9100");
        // Saving an untouched page stores the address and port that it shows as defaults, while
        // the drawer type stays unset.
        s.save();
        EXPECT_EQ(pref->stored(key::DRAWER_IP), "192.168.1.87");
        EXPECT_EQ(pref->stored(key::DRAWER_PORT), "9100");
        EXPECT_FALSE(pref->get(key::DRAWER_TYPE));
    }
    DrawerSettingsState s(*pref, one);
    s.address = QStringLiteral("  127.0.0.1 ");
    s.port = QStringLiteral(" 9101\t");
    // Switching one kind on switches the other off, so the last one chosen wins. Switching off the
    // active kind brings the other one back in no case: both are then off.
    s.setInBuilt(true);
    s.setUsb(true);
    EXPECT_FALSE(s.inBuilt);
    EXPECT_TRUE(s.usb);
    s.setInBuilt(true);
    EXPECT_TRUE(s.inBuilt);
    EXPECT_FALSE(s.usb);
    s.setInBuilt(false);
    EXPECT_FALSE(s.inBuilt || s.usb);
    s.save();
    EXPECT_EQ(pref->stored(key::DRAWER_IP), "127.0.0.1");
    EXPECT_EQ(pref->stored(key::DRAWER_PORT), "9101");
    s.setUsb(true);
    s.chooseDevice(0);
    EXPECT_TRUE(s.address.isEmpty());
    s.save();
    // The address is stored as an empty text, which differs from a setting that was never saved.
    EXPECT_EQ(pref->stored(key::DRAWER_IP), "");
    EXPECT_TRUE(pref->get(key::DRAWER_USB));
}

TEST(DrawerSettings, ANetworkDrawerWithoutAnAddressOrPortIsNotSaved) {
    struct Case {
        const char* address;
        const char* port;
        bool saved;
        const char* said;
    };
    const Case cases[] = {
        {"999.1.1", "9100", false, "no network address"},
        {"999.1.1.1", "9100", false, "no network address"},
        {"12 7.0.0.1", "9100", false, "no network address"},
        {"127.0.0.1", "99999x", false, "1 to 65535"},
        {"127.0.0.1", "0", false, "1 to 65535"},
        {"drawer-1.local", "9100", true, ""},
        {"", "", true, ""},  // no network drawer: the receipt printer's
    };
    for (const Case& c : cases) {
        std::unique_ptr<Pref> pref = Pref::inMemory();
        DrawerSettingsState s(*pref, {});
        s.address = QString::fromLatin1(c.address);
        s.port = QString::fromLatin1(c.port);
        const std::optional<QString> why = s.save();
        EXPECT_EQ(!why, c.saved) << c.address << " " << c.port;
        // A refused save stores nothing, and an accepted one stores the address even when it is
        // empty. Whether the setting exists at all therefore tells the two apart.
        EXPECT_EQ(pref->stored(key::DRAWER_IP).has_value(), c.saved) << c.address;
        if (why) {
            EXPECT_TRUE(why->contains(QString::fromLatin1(c.said))) << why->toStdString();
        }
    }
}

TEST(PrinterDiscovery, TheNetworkSearchFindsTheLoopbackListeners) {
    QTcpServer a, b;
    // The system picks a free port for the first listener, and the second takes the same one on
    // another loopback address, because a search probes a single port across the network.
    ASSERT_TRUE(a.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    ASSERT_TRUE(b.listen(QHostAddress(QStringLiteral("127.0.0.9")), a.serverPort()));
    LocalPrinterDiscovery::Options o;
    o.port = a.serverPort();
    o.timeout = std::chrono::milliseconds(800);
    o.ownAddress = []() { return QStringLiteral("10.1.2.3"); };  // never probed under the guard
    LocalPrinterDiscovery d(o);
    // The prefix is that of the loopback network and not 10.1.2 from the address above, so the
    // search stays on this machine.
    EXPECT_EQ(d.networkPrefix().toStdString(), "127.0.0");
    std::vector<DiscoveredPrinter> found;
    bool done = false;
    QObject::connect(&d, &PrinterDiscovery::found, [&](const DiscoveredPrinter& p) { found.push_back(p); });
    QObject::connect(&d, &PrinterDiscovery::networkDone, [&]() { done = true; });
    d.start(QStringLiteral("IP"));
    ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
    // Answers arrive in no fixed order, so they are sorted before they are compared by index.
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.address < y.address; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(found[0].name, QStringLiteral("127.0.0.1:%1").arg(o.port));
    EXPECT_EQ(found[1].address, QStringLiteral("127.0.0.9"));

    // Stopped at once, it reports nothing more.
    LocalPrinterDiscovery stopped(o);
    int late = 0;
    QObject::connect(&stopped, &PrinterDiscovery::found, [&](const DiscoveredPrinter&) { ++late; });
    stopped.start(QStringLiteral("IP"));
    stopped.stop();
    // Gives probes that were already under way the time to report, which they must not do after
    // stop().
    test::spin(300);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(LocalPrinterDiscovery::prefixOf(QStringLiteral("192.168.1.20")).toStdString(), "192.168.1");
    // An address needs four parts to have a prefix; with three the result is empty, so there is
    // nothing to search.
    EXPECT_TRUE(LocalPrinterDiscovery::prefixOf(QStringLiteral("1.2.3")).isEmpty());
}

TEST_F(PrinterPageTest, TheListingFiltersDeletesAndCopiesThroughTheBackOffice) {
    ASSERT_TRUE(db().clear<PrinterObject>().ok());
    PrinterObject kitchen = addPrinter("Kitchen", nullptr);
    PrinterObject receipt = addPrinter("Receipt", nullptr, std::nullopt, "PRINTER_RECEIPT");
    PrinterListingState s(*data);
    s.loadData();
    EXPECT_EQ(s.printers().size(), 2u);
    // Without a filter the listing cannot tell which type a new printer should get, so it names
    // none. With a filter the new printer takes that type.
    EXPECT_FALSE(s.typeForNew());
    s.setFilter(QStringLiteral("PRINTER_KITCHEN"));
    s.loadData();
    ASSERT_EQ(s.printers().size(), 1u);
    EXPECT_EQ(s.typeForNew(), QStringLiteral("PRINTER_KITCHEN"));
    // Deleting only marks the record: it leaves the listing but stays in the database with isSync
    // 0, so the deletion itself can be uploaded.
    ASSERT_TRUE(s.deletePrinter(*kitchen.printerId).ok());
    EXPECT_TRUE(s.printers().empty());
    EXPECT_TRUE(stored(*kitchen.printerId)->isDelete);
    EXPECT_EQ(stored(*kitchen.printerId)->isSync, 0);

    // A reply whose status is false is ignored even though it carries a terminal.
    s.takeTerminals(Json{{"status", false}, {"data", Json::array({Json{{"id", 1}, {"name", "Till"}}})}});
    EXPECT_TRUE(s.terminals().empty());
    s.takeTerminals(Json{{"status", true}, {"data", Json::array({Json{{"id", 1}, {"name", "Till"}}, Json{{"id", "2"}, {"name", "Bar"}}})}});
    ASSERT_EQ(s.terminals().size(), 2u);
    // The id keeps the form it arrived in, here a text, and the copy request below passes both
    // forms on.
    EXPECT_EQ(s.terminals()[1].id, Json("2"));

    auto office = std::make_unique<sim::BackofficeSim>();
    ASSERT_NE(office->listen(0), 0);
    // The server address comes from the environment, which the whole test process shares, so the
    // old value is kept and put back at the end.
    const QByteArray saved = qgetenv("VORN_SERVER");
    qputenv("VORN_SERVER", office->baseUrl().toUtf8());
    auto copied = awaitTask(PrinterListingState::copy(*pref, *receipt.printerId, {Json(1), Json("2")}));
    EXPECT_TRUE(copied.ok);
    EXPECT_EQ(copied.message.toStdString(), "Printer Copied");
    // An empty list of terminals reaches the back office and is turned down there, so the message
    // differs from that of a failed connection.
    auto refused = awaitTask(PrinterListingState::copy(*pref, *receipt.printerId, {}));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("refused"))) << refused.message.toStdString();
    // Shuts the simulated back office down, so the last copy has no server to talk to and reports
    // a failure, not a refusal.
    office.reset();
    auto failed = awaitTask(PrinterListingState::copy(*pref, *receipt.printerId, {Json(1)}));
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.contains(QStringLiteral("not copied"))) << failed.message.toStdString();
    qputenv("VORN_SERVER", saved);
}
