/*
 * Builds the form for one printer and keeps its widgets and state_->form in step. User edits are
 * written to the form by signal handlers; changes made by the state come back through its changed
 * signal to refresh(), which updates the widgets without setting off those handlers. The name,
 * port, HR length, print width, header and footer are filled in just once, after load(). Font
 * sizes, categories, products and logos are chosen in dialogs or on another page and end up in the
 * same state. save() closes the page only when the state reports the printer as stored.
 */
#include "devices/ui/PrinterSettingPage.h"

#include <QBoxLayout>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>

#include "base/Dialogs.h"
#include "base/ui/AppStyle.h"
#include "base/ui/TouchRows.h"
#include "data/DatabaseController.h"
#include "devices/CategoryChoice.h"
#include "devices/DevicesRoutes.h"
#include "devices/ui/PrinterWidgets.h"

namespace vorn::ui {

namespace {

using Form = PrinterSettingState::Form;
using Size = PrinterSettingState::Size;

QLineEdit* field(const QString& hint) {
    auto* e = new QLineEdit;
    e->setPlaceholderText(hint);
    e->setMinimumHeight(44);
    return e;
}

// A caption over its input.
QWidget* labelled(const QString& caption, QWidget* input) {
    // The input becomes a child of the returned wrapper once that is placed, so the page may keep
    // its pointer to the input but must not delete it.
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* l = new QLabel(caption);
    l->setStyleSheet(QStringLiteral("font-weight: 600;"));
    col->addWidget(l);
    col->addWidget(input);
    return w;
}

QComboBox* combo() {
    auto* c = new QComboBox;
    c->setMinimumHeight(44);
    c->setMinimumWidth(120);
    // The width follows a length of 8 characters and not the longest entry, so a long printer name
    // in the list does not widen the form.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    makeRowsTouchSized(c);
    return c;
}

// Setting a QLineEdit's text moves the cursor to the end, even if the text is the same. While the
// user types an IP, the form already holds that text, so a refresh() in between leaves the field
// and its cursor alone.
void setText(QLineEdit* e, const QString& t) {
    if (e->text() != t) e->setText(t);
}

}  // namespace

PrinterSettingPage::PrinterSettingPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent,
                                       std::function<std::unique_ptr<PrinterDiscovery>()> discovery)
    : QWidget(parent), s_(services), routeId_(entry.id) {
    setObjectName(QStringLiteral("printerSetting"));
    QVBoxLayout* col = pageLayout(this);
    QHBoxLayout* bar = nullptr;
    col->addWidget(printerTitleBar(
        QStringLiteral("Printer Setting"), [this]() { s_.nav.close(routeId_); }, bar));
    DatabaseController* data = s_.data ? s_.data() : nullptr;
    // Without a database or clock the page shows just this text. state_ and halves_ stay null,
    // which is why the methods below test one or the other before doing anything.
    if (!data || !s_.clock) {
        auto* l = new QLabel(QStringLiteral("Printers cannot be set up yet: the program is still starting. Go back and try again."));
        l->setWordWrap(true);
        col->addWidget(l, 1);
        return;
    }
    auto* testButton = new QPushButton(QStringLiteral("Test"));
    testButton->setObjectName(QStringLiteral("test"));
    testButton->setMinimumHeight(44);
    connect(testButton, &QPushButton::clicked, this, &PrinterSettingPage::test);
    bar->addWidget(testButton);

    std::optional<int64_t> id;
    // A null, missing or non-integer printerId leaves id empty, and a type that is not a string is
    // dropped the same way. With printerId null and type PRINTER_KITCHEN, the state gets no id but
    // does get the type.
    if (auto it = entry.args.find("printerId"); it != entry.args.end() && it->is_number_integer()) id = it->get<int64_t>();
    std::optional<QString> type;
    if (auto it = entry.args.find("type"); it != entry.args.end() && it->is_string()) type = QString::fromStdString(it->get<std::string>());
    // The printer test service is optional and may be null here. discovery is moved into the
    // context and the context into the state, so neither can be used afterwards.
    PrinterPageContext ctx{*data, s_.pref, *s_.clock, s_.printerTest ? s_.printerTest() : nullptr, s_.dataDir, std::move(discovery)};
    state_ = std::make_unique<PrinterSettingState>(std::move(ctx), id, type);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(12, 8, 12, 12);
    // A plain QBoxLayout, because resizeEvent() changes its direction to put the two forms side by
    // side or one above the other.
    halves_ = new QBoxLayout(QBoxLayout::LeftToRight);
    halves_->setSpacing(12);
    QWidget* printer = printerForm();
    QWidget* layout = layoutForm();
    rule_ = new QFrame;
    rule_->setFrameShape(QFrame::VLine);
    rule_->setStyleSheet(QStringLiteral("color: #bdbdbd;"));
    halves_->addWidget(printer, 1);
    halves_->addWidget(rule_);
    halves_->addWidget(layout, 1);
    bodyCol->addLayout(halves_);
    notice_ = new QLabel;
    notice_->setObjectName(QStringLiteral("notice"));
    notice_->setWordWrap(true);
    notice_->setStyleSheet(QStringLiteral("color: #c62828; font-weight: 600;"));
    notice_->hide();
    bodyCol->addWidget(notice_);
    saveButton_ = new QPushButton;
    saveButton_->setObjectName(QStringLiteral("save"));
    saveButton_->setFixedHeight(50);
    saveButton_->setStyleSheet(QStringLiteral("background: #febf01; font-size: 18px; font-weight: 700;"));
    connect(saveButton_, &QPushButton::clicked, this, &PrinterSettingPage::save);
    bodyCol->addWidget(saveButton_);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    // Connected only now because refresh() uses the widgets without null checks: they must all
    // exist before load() or anything later can emit changed.
    connect(state_.get(), &PrinterSettingState::changed, this, &PrinterSettingPage::refresh);
    state_->load();
    // These fields must be filled after load(), which is when the form has its values. Of the line
    // edits, refresh() touches only the IP, so a later change to the others inside the state would
    // not reach the screen by itself.
    setText(name_, state_->form.name);
    setText(ip_, state_->form.ip);
    setText(port_, state_->form.port);
    setText(hr_, state_->form.hr);
    setText(pw_, state_->form.pw);
    header_->setPlainText(state_->form.header);
    footer_->setPlainText(state_->form.footer);
    // Called directly, so the first display does not depend on load() having emitted changed.
    refresh();
}

PrinterSettingPage::~PrinterSettingPage() = default;

// Builds the connection half: name, address, widths, port, printer kinds and the kitchen buttons.
// Its handlers use state_ when they run, so the state must exist before the user can reach the
// widgets. Which of the optional buttons are visible is decided in refresh().
QWidget* PrinterSettingPage::printerForm() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("printerForm"));
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(QStringLiteral("Set your Tablet to be same network as the printer"));
    hint->setWordWrap(true);
    enable_ = new QCheckBox(QStringLiteral("Enable"));
    enable_->setObjectName(QStringLiteral("enable"));
    enable_->setMinimumHeight(44);
    connect(enable_, &QCheckBox::toggled, this, [this](bool on) { state_->form.enable = on; });
    g->addWidget(hint, 0, 0);
    g->addWidget(enable_, 0, 1, Qt::AlignRight);
    name_ = field(QStringLiteral("Name"));
    name_->setObjectName(QStringLiteral("name"));
    ip_ = field(QStringLiteral("Printer IP"));
    ip_->setObjectName(QStringLiteral("ip"));
    hr_ = field(QStringLiteral("HR length"));
    pw_ = field(QStringLiteral("Print Width"));
    port_ = field(QStringLiteral("Port"));
    port_->setObjectName(QStringLiteral("port"));
    // textEdited fires only for typing by the user, not for setText(). Filling the fields from the
    // form therefore does not write back into it.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->form.name = t; });
    connect(ip_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->form.ip = t; });
    connect(hr_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->form.hr = t; });
    connect(pw_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->form.pw = t; });
    connect(port_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->form.port = t; });
    g->addWidget(labelled(QStringLiteral("NAME"), name_), 1, 0);
    g->addWidget(labelled(QStringLiteral("PRINTER IP"), ip_), 1, 1);
    g->addWidget(labelled(QStringLiteral("Hr Length"), hr_), 2, 0);
    g->addWidget(labelled(QStringLiteral("Print Width"), pw_), 2, 1);
    devices_ = combo();
    devices_->setObjectName(QStringLiteral("devices"));
    devices_->setPlaceholderText(QStringLiteral("Printers found"));
    // The row number is used as the index into discovered(), which holds because refresh() adds
    // the entries in that order.
    connect(devices_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0) state_->chooseDevice(static_cast<size_t>(i));
    });
    g->addWidget(devices_, 3, 0, 1, 2);
    mechanism_ = combo();
    mechanism_->setObjectName(QStringLiteral("mechanism"));
    mechanism_->addItems(PrinterSettingState::mechanisms());
    // The index is looked up in the same mechanisms() list that filled the box. Sorting the
    // entries in the box alone would select the wrong value; the type box below works the same
    // way.
    connect(mechanism_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0) state_->setMechanism(PrinterSettingState::mechanisms().value(i));
    });
    g->addWidget(labelled(QStringLiteral("PORT"), port_), 4, 0);
    g->addWidget(labelled(QStringLiteral("Printer Type"), mechanism_), 4, 1);
    type_ = combo();
    type_->setObjectName(QStringLiteral("type"));
    for (const QString& t : PrinterSettingState::types()) type_->addItem(PrinterSettingState::typeLabel(t), t);
    connect(type_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0) state_->setType(PrinterSettingState::types().value(i));
    });
    g->addWidget(labelled(QStringLiteral("Printer Type"), type_), 5, 0, 1, 2);
    bluetooth_ = new QPushButton(QStringLiteral("\u16d2 Select bluetooth device"));
    bluetooth_->setObjectName(QStringLiteral("bluetooth"));
    bluetooth_->setMinimumHeight(44);
    // The printer is paired in the system's Bluetooth settings; the print job reaches it by its address.
    connect(bluetooth_, &QPushButton::clicked, this, [this]() {
        notice_->setText(
            QStringLiteral("Pair the printer in the system's Bluetooth settings, then enter its address "
                           "(as 00:11:22:33:44:55) in the address field."));
        notice_->show();
    });
    g->addWidget(bluetooth_, 6, 0, 1, 2);
    auto* kitchenRow = new QHBoxLayout;
    kitchenRow->addStretch(1);
    categories_ = new QPushButton(QStringLiteral("Select category \u25be"));
    categories_->setObjectName(QStringLiteral("selectCategory"));
    products_ = new QPushButton(QStringLiteral("Select Products"));
    products_->setObjectName(QStringLiteral("selectProducts"));
    for (QPushButton* b : {categories_, products_}) {
        b->setMinimumHeight(44);
        kitchenRow->addWidget(b);
    }
    connect(categories_, &QPushButton::clicked, this, &PrinterSettingPage::openCategoryDialog);
    connect(products_, &QPushButton::clicked, this, &PrinterSettingPage::openProductPicker);
    g->addLayout(kitchenRow, 7, 0, 1, 2);
    // The empty row 8 takes the spare height, so the rows above stay packed at the top when the
    // other form is taller.
    g->setRowStretch(8, 1);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    return w;
}

QWidget* PrinterSettingPage::layoutForm() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("layoutForm"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QHBoxLayout;
    header_ = new QPlainTextEdit;
    header_->setObjectName(QStringLiteral("header"));
    header_->setPlaceholderText(QStringLiteral("Header"));
    footer_ = new QPlainTextEdit;
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setPlaceholderText(QStringLiteral("Footer"));
    // Room for four lines plus 16 pixels: with a line spacing of 18 that is 88 pixels. The fixed
    // height keeps long text from pushing the controls below it down.
    for (QPlainTextEdit* e : {header_, footer_}) e->setFixedHeight(e->fontMetrics().lineSpacing() * 4 + 16);
    // QPlainTextEdit has no signal for user edits alone, so this also runs when the constructor
    // fills the box, and then stores the same text it was given.
    connect(header_, &QPlainTextEdit::textChanged, this, [this]() { state_->form.header = header_->toPlainText(); });
    connect(footer_, &QPlainTextEdit::textChanged, this, [this]() { state_->form.footer = footer_->toPlainText(); });
    texts->addWidget(labelled(QStringLiteral("HEADER"), header_));
    texts->addWidget(labelled(QStringLiteral("FOOTER"), footer_));
    col->addLayout(texts);
    auto* fonts = new QPushButton(QStringLiteral("Font Size Settings \u25be"));
    fonts->setObjectName(QStringLiteral("fontSizes"));
    fonts->setMinimumHeight(44);
    connect(fonts, &QPushButton::clicked, this, &PrinterSettingPage::openFontDialog);
    col->addWidget(fonts);
    copies_ = new CounterBox(QStringLiteral("Copies"));
    copies_->setObjectName(QStringLiteral("copies"));
    // The box reports only the step. The state works out the new count, and refresh() shows it
    // from form.copies.
    connect(copies_, &CounterBox::stepped, this, [this](int d) { state_->step(PrinterSettingState::Counter::Copies, d); });
    col->addWidget(copies_);
    auto* logos = new QHBoxLayout;
    for (bool top : {true, false}) {
        auto* b = new QToolButton;
        b->setObjectName(top ? QStringLiteral("topLogo") : QStringLiteral("bottomLogo"));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(96, 64));
        b->setMinimumSize(110, 110);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QToolButton::clicked, this, [this, top]() { chooseLogo(top); });
        (top ? topLogo_ : bottomLogo_) = b;
        logos->addWidget(b);
    }
    col->addLayout(logos);
    // Pairs a caption with a pointer to a bool member of Form, so one loop can build and connect
    // all the switches and refresh() can read them back. A new switch needs a bool in Form and a
    // line in the table.
    struct Sw {
        const char* label;
        bool Form::*flag;
    };
    const Sw sws[] = {{"Barcode", &Form::barCode},
                      {"Customer Details", &Form::customerDetails},
                      {"Order Type", &Form::orderType},
                      {"Order No", &Form::orderNumber},
                      {"Invoice No", &Form::invoiceNumber},
                      {"Show Time", &Form::time},
                      {"Open Cash drawer", &Form::openDrawer},
                      {"Seperate Items Print", &Form::splitPrint},
                      {"Department Visibility", &Form::department},
                      {"Beep", &Form::beep}};
    auto* grid = new QGridLayout;
    switchGrid_ = grid;
    for (const Sw& s : sws) {
        auto* box = new QCheckBox(QString::fromUtf8(s.label));
        box->setLayoutDirection(Qt::RightToLeft);  // the label before its switch
        box->setMinimumHeight(44);
        // A copy of the member pointer for the handler to keep, as s and the table are gone when
        // this method returns.
        bool Form::*flag = s.flag;
        connect(box, &QCheckBox::toggled, this, [this, flag](bool on) { state_->form.*flag = on; });
        switches_.push_back({box, flag});
    }
    beepTimes_ = new CounterBox;
    beepTimes_->setObjectName(QStringLiteral("beepTimes"));
    connect(beepTimes_, &CounterBox::stepped, this, [this](int d) { state_->step(PrinterSettingState::Counter::Beep, d); });
    col->addLayout(grid);
    // Must come after the loop and after beepTimes_ is made, since it places all of them. Three
    // columns hold until the first resize picks the number that fits.
    placeSwitches(3);
    col->addStretch(1);
    return w;
}

// Copies the form into the widgets that the state can change. It can run at any moment the state
// emits changed, so it must neither write to the form nor disturb a field being typed in.
void PrinterSettingPage::refresh() {
    if (!state_) return;
    const Form& f = state_->form;
    saveButton_->setText(state_->isNew() ? QStringLiteral("Save") : QStringLiteral("Update"));
    // setChecked() emits toggled, whose handler writes to the form. The blockers stop that echo
    // until the end of the method; the switches get their own blocker in the loop below.
    QSignalBlocker b1(enable_), b2(devices_), b3(mechanism_), b4(type_);
    enable_->setChecked(f.enable);
    setText(ip_, f.ip);
    const auto& found = state_->discovered();
    if (devices_->count() != static_cast<int>(found.size())) {
        devices_->clear();
        for (const DiscoveredPrinter& p : found) devices_->addItem(p.name);
    }
    // With no chosen device the index is -1, which selects nothing and lets the placeholder text
    // show.
    devices_->setCurrentIndex(state_->chosenDevice() ? static_cast<int>(*state_->chosenDevice()) : -1);
    // indexOf() gives -1 for a value that is not in the list, so an unknown stored mechanism or
    // type shows as no selection instead of a wrong one.
    mechanism_->setCurrentIndex(static_cast<int>(PrinterSettingState::mechanisms().indexOf(f.mechanism)));
    type_->setCurrentIndex(static_cast<int>(PrinterSettingState::types().indexOf(f.type)));
    bluetooth_->setVisible(f.mechanism == QStringLiteral("BLUETOOTH"));
    // Categories and products can be chosen only for a kitchen printer. The buttons are merely
    // hidden for other types; the lists already in the form are not touched here.
    const bool kitchen = f.type == QStringLiteral("PRINTER_KITCHEN");
    categories_->setVisible(kitchen);
    products_->setVisible(kitchen);
    copies_->setValue(f.copies);
    beepTimes_->setValue(f.beepTimes);
    for (auto& [box, flag] : switches_) {
        QSignalBlocker b(box);
        box->setChecked(f.*flag);
    }
    for (bool top : {true, false}) {
        QToolButton* b = top ? topLogo_ : bottomLogo_;
        // The caption depends on the logo text and the icon also on the file. A logo with text
        // whose file cannot be loaded gets no icon, yet its caption has no CHOOSE; without text
        // there is no icon, even if the file loads.
        const bool has = (top ? f.topLogoText : f.bottomLogoText).has_value();
        const QString file = top ? f.topLogoFile : f.bottomLogoFile;
        const QPixmap pix(file);
        b->setIcon(has && !pix.isNull() ? QIcon(pix) : QIcon());
        const QString caption = top ? QStringLiteral("Upload Top Logo") : QStringLiteral("Upload Bottom Logo");
        b->setText(has ? caption : QStringLiteral("\u2b06 CHOOSE\n") + caption);
    }
}

// Lays the switches out row by row, with the beep counter on a row of its own below. The widgets
// are first taken out of the grid, which does not delete them, and then added at their new cells.
// columns must be at least 1, as it is used as a divisor.
void PrinterSettingPage::placeSwitches(int columns) {
    for (auto& [box, flag] : switches_) switchGrid_->removeWidget(box);
    switchGrid_->removeWidget(beepTimes_);
    int i = 0;
    for (auto& [box, flag] : switches_) {
        // With 3 columns the tenth switch, i = 9, lands in row 3, column 0.
        switchGrid_->addWidget(box, i / columns, i % columns, Qt::AlignRight);
        ++i;
    }
    // i is now the number of switches, so (i - 1) / columns is the last used row. For ten switches
    // in 3 columns that is 3, and the counter goes to row 4 across all columns; in 2 columns it
    // goes to row 5.
    switchGrid_->addWidget(beepTimes_, (i - 1) / columns + 1, 0, 1, columns, Qt::AlignRight);
}

void PrinterSettingPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Null when the constructor stopped early; there is then nothing to arrange.
    if (!halves_) return;
    // A square page counts as landscape, because the height must be greater than the width.
    const bool portrait = e->size().height() > e->size().width();
    // As many switches to a row as the layout form's width takes.
    const int formWidth = portrait ? e->size().width() : e->size().width() / 2;
    // A landscape page 800 wide gives the form 400, and 400 / 210 is 1 column; in portrait 600
    // wide gives 2. The clamp keeps a very narrow page from yielding 0 and a wide one from going
    // past 3.
    placeSwitches(std::clamp(formWidth / 210, 1, 3));
    // In portrait the layout form comes first, above the printer form.
    halves_->setDirection(portrait ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight);
    // The rule is a vertical line, which divides the forms only while they stand side by side.
    rule_->setVisible(!portrait);
}

// Steps made here go straight to the state, so closing the card does not take them back, unlike
// the category dialog with its Cancel. Only one overlay can be open at a time, as overlay_ is
// shared by both dialogs.
void PrinterSettingPage::openFontDialog() {
    if (!state_ || overlay_) return;
    overlay_ = new OverlayCard(this, QStringLiteral("Font Size Settings"), true, 560);
    overlay_->setObjectName(QStringLiteral("fontDialog"));
    struct Row {
        const char* label;
        Size size;
    };
    const Row rows[] = {{"FONT SIZE", Size::Font},
                        {"FONT SIZE Customer-W", Size::CustomerW},
                        {"FONT SIZE Customer-H", Size::CustomerH},
                        {"FONT SIZE Dep-W", Size::DepartmentW},
                        {"FONT SIZE Dep-H", Size::DepartmentH},
                        {"FONT SIZE Product-W", Size::ItemW},
                        {"FONT SIZE Product-H", Size::ItemH},
                        {"FONT SIZE Modifier-W", Size::SubItemW},
                        {"FONT SIZE S-H", Size::SubItemH}};
    auto* grid = new QGridLayout;
    int i = 0;
    sizes_.clear();
    for (const Row& r : rows) {
        auto* c = new CounterBox(QString::fromUtf8(r.label));
        const Size size = r.size;
        c->setValue(state_->form.size(size));
        // The value is read back from the form instead of adding d here, so the box shows whatever
        // step() made of it.
        connect(c, &CounterBox::stepped, this, [this, c, size](int d) {
            state_->step(size, d);
            c->setValue(state_->form.size(size));
        });
        sizes_.push_back({c, size});
        // Two boxes to a row: the ninth, i = 8, stands alone in row 4, column 0.
        grid->addWidget(c, i / 2, i % 2);
        ++i;
    }
    overlay_->body()->addLayout(grid);
    // sizes_ holds plain pointers to boxes on this card, so it is emptied together with overlay_
    // when the card closes.
    connect(overlay_, &OverlayCard::closed, this, [this]() {
        overlay_ = nullptr;
        sizes_.clear();
    });
}

void PrinterSettingPage::openCategoryDialog() {
    if (!state_ || overlay_) return;
    // A working copy of the selection, shared by the handlers of the boxes and the OK button. The
    // state is changed only by OK; with Cancel the copy is simply dropped.
    auto choice = std::make_shared<CategoryChoice>(state_->categoriesForDialog());
    overlay_ = new OverlayCard(this, QStringLiteral("Select Categories"), true, 480);
    overlay_->setObjectName(QStringLiteral("categoryDialog"));
    for (const CategoryObject& c : state_->categories()) {
        auto* box = new QCheckBox(QString::fromStdString(c.catName));
        box->setMinimumHeight(44);
        // A long name is cut short in its middle, so its end still tells it apart (whole in the tooltip): the
        // list does not scroll sideways.
        box->ensurePolished();
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // With a maximum card width of 480 this leaves 480 - 104 = 376 pixels for the name. The
        // limit of 80 below keeps some of it readable on a very small card.
        const int room = overlay_->card()->maximumWidth() - 40 - 24 - 40;
        const QString full = box->text();
        box->setText(box->fontMetrics().elidedText(full, Qt::ElideMiddle, std::max(80, room)));
        if (box->text() != full) box->setToolTip(full);
        // Set before the handler is connected, so showing the present choice does not count as a
        // change by the user.
        box->setChecked(choice->isOn(c.catId));
        const int64_t id = c.catId;
        connect(box, &QCheckBox::toggled, box, [choice, id](bool on) { choice->set(id, on); });
        overlay_->body()->addWidget(box);
    }
    if (state_->categories().empty())
        overlay_->body()->addWidget(new QLabel(QStringLiteral("No categories are stored on this terminal yet.")));
    overlay_->body()->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ok"));
    for (QPushButton* b : {cancel, ok}) {
        b->setMinimumSize(96, 44);
        buttons->addWidget(b);
    }
    static_cast<QVBoxLayout*>(overlay_->card()->layout())->addLayout(buttons);
    OverlayCard* card = overlay_;
    connect(cancel, &QPushButton::clicked, card, [card]() { card->close(); });
    // Hands the whole choice to the state before the card closes; closing then clears overlay_
    // through the closed handler below.
    connect(ok, &QPushButton::clicked, card, [this, card, choice]() {
        state_->setCategories(choice->chosen());
        card->close();
    });
    connect(overlay_, &OverlayCard::closed, this, [this]() { overlay_ = nullptr; });
}

// Sends the present products and categories to the product page and waits for its answer. The form
// is not changed until pickedProducts() gets the result.
void PrinterSettingPage::openProductPicker() {
    if (!state_) return;
    Json args = Json::object();
    args["chosen"] = Json(state_->form.productIds);
    args["categories"] = Json(state_->form.categoryIds);
    QPointer<PrinterSettingPage> self(this);
    Navigator* nav = &s_.nav;
    [](Navigator* nav, Json args, QPointer<PrinterSettingPage> page) -> QCoro::Task<void> {
        const QString route = routes::kPrinterProducts;
        RouteResult r = co_await nav->push(route, std::move(args));
        if (!page || !page->state_) co_return;
        // No value means the page gave no list of ids, while an empty list means it answered with
        // none chosen; pickedProducts() is told which. A reply of {"ids": [4, "x", 9]} gives 4 and
        // 9, as entries that are not integers are skipped.
        std::optional<std::vector<int64_t>> ids;
        if (r && r->is_object() && r->contains("ids") && r->at("ids").is_array()) {
            ids.emplace();
            for (const Json& v : r->at("ids"))
                if (v.is_number_integer()) ids->push_back(v.get<int64_t>());
        }
        page->state_->pickedProducts(std::move(ids));
    }(nav, std::move(args), self);
}

void PrinterSettingPage::chooseLogo(bool top) {
    // open() returns at once, so the dialog has to outlive this method: it is made on the heap and
    // deletes itself when closed.
    auto* d = new QFileDialog(this, top ? QStringLiteral("Top logo") : QStringLiteral("Bottom logo"));
    d->setFileMode(QFileDialog::ExistingFile);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &QFileDialog::fileSelected, this, [this, top](const QString& file) {
        // The state returns a text only when it refuses the file, and that text is shown as an
        // alert. Without a dialog service the refusal stays silent.
        if (auto refused = state_->chooseLogo(top, file); refused && s_.dialogs)
            [](Dialogs* d, std::string text) -> QCoro::Task<void> {
                const std::string title = "Alert";
                co_await d->showAlert(std::move(text), title);
            }(s_.dialogs, refused->toStdString());
    });
    d->open();
}

void PrinterSettingPage::save() {
    if (!state_) return;
    PrinterSettingState::Saved r = state_->save();
    // The page stays open with the user's entries, and the reason is shown both as a toast and in
    // the notice, which remains readable after the toast.
    if (!r.stored) {
        if (s_.dialogs) s_.dialogs->toast(r.message.toStdString(), 3);
        notice_->setText(r.message);
        notice_->show();
        return;
    }
    // The result true tells the page that opened this one that the printer was stored.
    s_.nav.close(routeId_, Json(true));
}

// Runs one test at a time: testing_ is set before the wait, and further clicks return until the
// result is in.
void PrinterSettingPage::test() {
    if (!state_ || testing_) return;
    testing_ = true;
    [](QPointer<PrinterSettingPage> self, PrinterSettingState* state, Dialogs* dialogs) -> QCoro::Task<void> {
        PrinterSettingState::Tested t = co_await state->test();
        if (!self) co_return;
        // Cleared as soon as the result is in and before the alert is awaited, so no return below
        // can leave the button dead.
        self->testing_ = false;
        // Three outcomes are told apart in this order: a title means there is something to show as
        // an alert, a failed save is reported as in save(), and otherwise an old notice is just
        // hidden.
        if (!t.title.isEmpty()) {
            self->notice_->hide();
            if (dialogs) {
                std::string text = t.message.toStdString(), title = t.title.toStdString();
                co_await dialogs->showAlert(std::move(text), std::move(title));
            }
            co_return;
        }
        if (!t.saved.stored) {
            if (dialogs) dialogs->toast(t.saved.message.toStdString(), 3);
            self->notice_->setText(t.saved.message);
            self->notice_->show();
            co_return;
        }
        self->notice_->hide();
    }(QPointer<PrinterSettingPage>(this), state_.get(), s_.dialogs);
}

}  // namespace vorn::ui
