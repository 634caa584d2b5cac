/*
 * Shows the label dialog of one product as a dimmed page with a fixed card in its middle. The
 * constructor looks the product up and either builds the form with its controller and state, or
 * shows a message and a "Close" button. Edits stay in the widgets until take() copies them all
 * into the state, which happens before each print or close of that state. Closing by button, by a
 * tap beside the card or by destruction hands over the typed price, and closed_ keeps that from
 * happening twice.
 */
#include "devices/ui/LabelDialogPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "data/DatabaseController.h"
#include "devices/DevicePorts.h"

namespace vorn::ui {

namespace {

// Takes the printer's place when the shell has none, so the controller can be built on a reference
// either way. It reports no printer for both values of the flag and drops whatever is sent.
class NoPrinter : public LabelPrinter {
public:
    bool hasPrinter(bool) override { return false; }
    void send(QByteArray, bool) override {}
};

// Long names are elided: the card keeps its 400 dots whatever the product is called.
QCheckBox* switchRow(const QString& text, bool on) {
    auto* c = new QCheckBox;
    // 300 dots of text and the 28-dot indicator fit into the 380 dots the card's content may take;
    // the tooltip keeps the full text.
    c->setText(c->fontMetrics().elidedText(text, Qt::ElideRight, 300));
    c->setToolTip(text);
    c->setChecked(on);
    c->setMinimumHeight(44);
    return c;
}

}  // namespace

LabelDialogPage::LabelDialogPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services), routeId_(entry.id) {
    setObjectName(QStringLiteral("labelDialog"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute,
    // and the dimming would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#labelDialog { background: rgba(0,0,0,140); } #labelCard { background: #44464B; border-radius: 8px; }"
                       "QLabel, QCheckBox { color: white; font-size: 16px; } QLineEdit, QComboBox { min-height: 44px; font-size: 16px; "
                       "background: white; color: black; }"
                       "QCheckBox::indicator { width: 28px; height: 28px; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    // Two things can be absent: the function itself, or the service it returns while the program
    // is not running yet.
    DatabaseController* data = s_.data ? s_.data() : nullptr;
    std::optional<ProductObject> product;
    // An entry without a productId looks up 0. Without the database the product stays empty and
    // the message below is shown.
    if (data) product = data->menu().getFoodById(entry.args.value("productId", int64_t{0}));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("labelCard"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedSize(400, 500);
    card_ = scroll;
    auto* inner = new QWidget;
    inner->setStyleSheet(QStringLiteral("background: #44464B;"));
    auto* col = new QVBoxLayout(inner);
    inner->setMaximumWidth(380);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    if (!product) {
        auto* l = new QLabel(QStringLiteral("This product is no longer stored: go back and pick another."));
        l->setWordWrap(true);
        col->addWidget(l);
        auto* b = new QPushButton(QStringLiteral("Close"));
        connect(b, &QPushButton::clicked, this, &LabelDialogPage::close);
        col->addWidget(b);
        // From here on state_, controller_ and the input fields stay null, which is why print(),
        // close() and the destructor test state_ first. Past this point data is known to be
        // non-null, as a product was found through it.
        return;
    }
    // Static, so that it outlives the controller that may be built on it.
    static NoPrinter none;
    LabelPrinter* printer = s_.printer ? s_.printer() : nullptr;
    // The controller comes first because the state is built on it. The header declares them in the
    // same order, so the state is also destroyed before its controller.
    controller_ = std::make_unique<LabelPrintController>(data->menu(), printer ? *printer : none, s_.pref);
    state_ = std::make_unique<ProductLabelState>(*product, data->menu(), *controller_);
    auto* title = new QLabel(QString::fromStdString(product->name));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    col->addWidget(title);
    col->addWidget(new QLabel(QStringLiteral("Price")));
    price_ = new QLineEdit(state_->priceText);
    price_->setObjectName(QStringLiteral("price"));
    col->addWidget(price_);
    col->addWidget(new QLabel(QStringLiteral("Name")));
    name_ = switchRow(QString::fromStdString(product->name), state_->printName);
    name_->setObjectName(QStringLiteral("printName"));
    col->addWidget(name_);
    col->addWidget(new QLabel(QStringLiteral("Price")));
    // Up to 12 significant digits without trailing zeros: 2.50 shows as "2.5" and 3.00 as "3".
    priceSwitch_ = switchRow(QString::number(product->salePrice, 'g', 12), state_->printPrice);
    priceSwitch_->setObjectName(QStringLiteral("printPrice"));
    col->addWidget(priceSwitch_);
    col->addWidget(new QLabel(QStringLiteral("Barcode")));
    barcode_ = switchRow(QString::fromStdString(product->code.value_or(std::string())), state_->printBarcode);
    barcode_->setObjectName(QStringLiteral("printBarcode"));
    col->addWidget(barcode_);
    col->addWidget(new QLabel(QStringLiteral("Select unit")));
    unit_ = new QComboBox;
    unit_->setObjectName(QStringLiteral("unit"));
    unit_->addItems(ProductLabelState::units());
    unit_->setPlaceholderText(QStringLiteral("unit"));
    col->addWidget(unit_);
    receipt_ = switchRow(QStringLiteral("Print via Receipt printer"), false);
    receipt_->setObjectName(QStringLiteral("viaReceipt"));
    col->addWidget(receipt_);
    col->addWidget(new QLabel(QStringLiteral("No of copies")));
    copies_ = new QLineEdit(state_->copiesText);
    copies_->setObjectName(QStringLiteral("copies"));
    col->addWidget(copies_);
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("note"));
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: #ffcc80;"));
    note_->hide();
    col->addWidget(note_);
    auto* buttons = new QHBoxLayout;
    auto* closeButton = new QPushButton(QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("close"));
    closeButton->setMinimumHeight(48);
    connect(closeButton, &QPushButton::clicked, this, &LabelDialogPage::close);
    auto* printButton = new QPushButton(QStringLiteral("Print"));
    printButton->setObjectName(QStringLiteral("print"));
    printButton->setMinimumHeight(48);
    printButton->setStyleSheet(QStringLiteral("background: #ff9800; color: white; font-size: 18px; font-weight: 700;"));
    connect(printButton, &QPushButton::clicked, this, &LabelDialogPage::print);
    buttons->addWidget(closeButton);
    buttons->addWidget(printButton, 1);
    col->addLayout(buttons);
}

LabelDialogPage::~LabelDialogPage() {
    // However the dialog went, a typed price is kept (the state refuses what is no number).
    if (state_ && !closed_) {
        // The fields can still be read here: Qt deletes child widgets in the base class
        // destructor, after this body.
        take();
        state_->close();
    }
}

// Copies every field into the state; no edit reaches it otherwise. Call it only when state_ is
// set, since the fields are null without a product.
void LabelDialogPage::take() {
    state_->priceText = price_->text();
    state_->copiesText = copies_->text();
    state_->printName = name_->isChecked();
    state_->printPrice = priceSwitch_->isChecked();
    state_->printBarcode = barcode_->isChecked();
    state_->viaReceiptPrinter = receipt_->isChecked();
    state_->selectedUnit = unit_->currentText();
}

void LabelDialogPage::print() {
    if (!state_) return;
    take();
    const QString said = state_->print();
    // Printing may have stored a new price, so the switch's text is taken again from the state's
    // product.
    priceSwitch_->setText(QString::number(state_->product().salePrice, 'g', 12));
    note_->setText(said);
    // An empty answer hides the note of an earlier attempt.
    note_->setVisible(!said.isEmpty());
    // The answer stands under the fold of the card: bring it into view.
    if (auto* scroll = qobject_cast<QScrollArea*>(card_)) scroll->ensureWidgetVisible(note_);
}

void LabelDialogPage::close() {
    // Example: with "abc" as the price, the first call gets an objection, sets warned_ and returns
    // with the dialog open. The second gets the same objection, finds warned_ set and leaves.
    // warned_ is not reset, so one dialog objects once, but a price corrected in between is still
    // handed over.
    if (state_ && !closed_) {
        take();
        const QString said = state_->close();
        if (!said.isEmpty() && !warned_) {
            // Says why the price stays as it was; a second "Close" leaves all the same.
            warned_ = true;
            note_->setText(said + QStringLiteral(" Tap Close again to leave without it."));
            note_->show();
            return;
        }
    }
    // Set before the navigator is asked to close, so that the destructor does not hand the price
    // over a second time.
    closed_ = true;
    s_.nav.close(routeId_);
}

// A press that the card leaves unhandled can travel up to this page, hence the geometry test, with
// both sides in the page's coordinates. A tap outside goes through close(), so a refused price
// holds the dialog open once here as well.
void LabelDialogPage::mousePressEvent(QMouseEvent* e) {
    // A tap beside the card dismisses it, as a dialog.
    if (card_ && !card_->geometry().contains(e->pos())) close();
    QWidget::mousePressEvent(e);
}

}  // namespace vorn::ui
