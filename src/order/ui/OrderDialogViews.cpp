/*
 * Builds the order screen's dialogs as cards and puts the matching one on the window when the
 * navigator opens a dialog route. orderDialogTable() maps a dialog kind to a factory;
 * OrderDialogHost::sync() looks up the current route's kind, builds the view and raises it. A view
 * reads its input from the route's JSON arguments, and some also from the database. Many keep
 * their rules in a separate state object and only mirror its text in their fields. A view ends by
 * calling answer() with a JSON value or dismiss() without one.
 */
#include "order/ui/OrderDialogViews.h"

#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QToolButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "base/ui/ButtonText.h"
#include "base/Pref.h"
#include "base/ui/FlowRows.h"
#include "core/Clock.h"
#include "base/ShownMoney.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/TicketQueries.h"
#include "data/VenueLists.h"
#include "order/SearchProductState.h"
#include "order/ProductSearchState.h"
#include "venue/TableModelObject.h"
#include "venue/VoidReasonObject.h"
#include "shared/GuestKeypad.h"
#include "shared/ui/AdjustmentDialogViews.h"
#include "shared/ui/Keypads.h"
#include "shared/ui/OrderFormat.h"
#include "shared/ui/OrderIcons.h"
#include "shared/ui/OrderTheme.h"
#include "shared/ui/TileButton.h"

namespace vorn::ui {

namespace {

// The quick-note chips of the note dialog.
constexpr int kTouchChip = 50;

// The input method hint only selects an on-screen keyboard and does not filter what a real
// keyboard types. Whoever reads the field must therefore expect text that is not a number.
QLineEdit* numberField(const QString& name, const QString& hint) {
    auto* f = new QLineEdit;
    f->setObjectName(name);
    f->setPlaceholderText(hint);
    f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    f->setMinimumHeight(56);
    return f;
}

QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("font-size: 15px; color: #666;"));
    return l;
}

// The price keypads' keys: 7 8 9 / 4 5 6 / 1 2 3 / 0 . on the left, "<" above "Ok" on the right.
QWidget* priceKeys(const std::function<void(const QString&)>& pressed) {
    // The eleven keys fill rows of three, so "0" at index 9 lands in row 3, column 0 and "."
    // beside it. "<" and "Ok" share column 3, two rows each.
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(6);
    const QStringList keys = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", "."};
    for (int i = 0; i < keys.size(); ++i) {
        auto* b = new AskPriceButton(keys[i]);
        // The keys refuse focus so that the cursor stays in the text field and typing can go on
        // between taps.
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &AskPriceButton::pressedText, w, pressed);
        g->addWidget(b, i / 3, i % 3);
    }
    auto* back = new AskPriceButton(QStringLiteral("<"));
    auto* ok = new AskPriceButton(QStringLiteral("Ok"));
    ok->setObjectName(QStringLiteral("confirm"));
    for (auto* b : {back, ok}) {
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &AskPriceButton::pressedText, w, pressed);
    }
    g->addWidget(back, 0, 3, 2, 1);
    g->addWidget(ok, 2, 3, 2, 1);
    return w;
}

// Asks for whatever a product still needs before it is added: price, quantity, weight, or a mix of
// them. AskPriceState decides which fields appear and computes the answer; the view builds only
// those fields, so the pointers of the others stay null and are tested before use.
class AskPriceView : public OrderDialogView {
public:
    AskPriceView(Navigator& nav, const RouteEntry& e, QWidget* window, ScaleChannel* scale)
        : OrderDialogView(nav, e, window), state_(product(e.args), e.args.value("scale", false)), scale_(scale) {
        // The bar and the keypad's "Ok" give the same answer, taken from the state and not from
        // the fields. A field that did not pass its text to the state would be ignored.
        addBar([this]() { answer(state_.result()); });
        if (state_.showsPrice()) {
            body()->addWidget(caption(QStringLiteral("price")));
            price_ = numberField(QStringLiteral("price"), QStringLiteral("price"));
            // textEdited fires for the user's typing but not for setText(). That lets key() write
            // the state's text back into the field without sending it round again.
            connect(price_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.price.setText(t.toStdString()); });
            body()->addWidget(price_);
            // The keypad sits inside the price branch because its keys edit the price alone;
            // quantity and weight are typed into their own fields.
            if (state_.showsKeypad()) body()->addWidget(priceKeys([this](const QString& k) { key(k); }), 1);
        }
        if (state_.showsQuantity()) {
            body()->addWidget(caption(QStringLiteral("quantity")));
            quantity_ = numberField(QStringLiteral("quantity"), QStringLiteral("quantity"));
            connect(quantity_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.quantity.setText(t.toStdString()); });
            body()->addWidget(quantity_);
        }
        if (state_.showsWeight()) {
            body()->addWidget(caption(QStringLiteral("weight")));
            weight_ = numberField(QStringLiteral("weight"), QStringLiteral("weight"));
            connect(weight_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.weight.setText(t.toStdString()); });
            body()->addWidget(weight_);
        }
        if (state_.showsReadWeight()) {
            auto* read = new QPushButton(QStringLiteral("Read Weight"));
            read->setObjectName(QStringLiteral("readWeight"));
            read->setMinimumHeight(48);
            connect(read, &QPushButton::clicked, this, [this]() { readWeight(); });
            body()->addWidget(read);
            scaleNote_ = new QLabel;
            scaleNote_->setObjectName(QStringLiteral("scaleNote"));
            scaleNote_->setWordWrap(true);
            scaleNote_->hide();
            body()->addWidget(scaleNote_);
        }
        // Focus goes to the first field that exists, in the order price, quantity, weight. The
        // zero timer waits for the event loop, after the constructor has returned, and having the
        // field as its context cancels the call if the field is gone by then.
        QLineEdit* first = price_ ? price_ : quantity_ ? quantity_ : weight_;
        if (first) QTimer::singleShot(0, first, [first]() { first->setFocus(); });
    }

private:
    // Rebuilds just the product members listed here from the arguments; the rest of the object
    // keeps its defaults. value() supplies the fallback only for a missing member, so one that is
    // present must have the expected type.
    static ProductObject product(const Json& args) {
        ProductObject p;
        const Json pj = args.value("product", Json::object());
        p.id = pj.value("id", int64_t{0});
        p.name = pj.value("name", std::string());
        p.askprice = pj.value("askprice", int64_t{0});
        p.askqty = pj.value("askqty", int64_t{0});
        p.weight = pj.value("weight", int64_t{0});
        return p;
    }
    void key(const QString& k) {
        if (k == QLatin1String("Ok")) {
            answer(state_.result());
            return;
        }
        // Erasing an empty price is merely logged; the key still goes to the state like any other.
        if (k == QLatin1String("<") && state_.price.text().empty()) Log::debug(QStringLiteral("order"), QStringLiteral("nothing to erase"));
        state_.press(k.toStdString());
        if (price_) price_->setText(QString::fromStdString(state_.price.text()));
    }
    // Asks the scale's channel without blocking the dialog; the answer lands in the weight field, and
    // a channel that is not there says so instead.
    void readWeight() {
        // Stands in when no channel was given, so the request below has one path for both cases.
        // It is static because the coroutine may still use it after this function has returned.
        static UnavailableScaleChannel none;
        ScaleChannel* channel = scale_ ? scale_ : &none;
        // The lambda takes its values as parameters and captures nothing. Parameters are copied
        // into the coroutine's frame, whereas captures live in the lambda object, which is
        // destroyed at the end of this statement while the coroutine may still be waiting.
        [](ScaleChannel* c, QPointer<AskPriceView> view) -> QCoro::Task<void> {
            // A named string in the coroutine's frame, so it stays alive for the whole wait even
            // if invoke() keeps a reference to it.
            std::string method = "GET_WEIGHT";
            ScaleCall r = co_await c->invoke(method);
            // The user may close the dialog before the scale replies. The QPointer is then null
            // and the answer is dropped.
            if (!view) co_return;
            view->scaleAnswered(r);
        }(channel, QPointer<AskPriceView>(this));
    }
    // Without a channel the message appears and the weight stays as it was. With one, the note is
    // hidden again and the answer goes to both the state and the field. The label always exists
    // here, because only the button created together with it starts a reading.
    void scaleAnswered(const ScaleCall& r) {
        scaleNote_->setText(QString::fromStdString(r.available ? std::string() : r.message));
        scaleNote_->setVisible(!r.available);
        if (!r.available) return;
        state_.weightRead(r.answer);
        if (weight_) weight_->setText(QString::fromStdString(r.answer));
    }
    AskPriceState state_;
    // Not owned, and may be null; readWeight() then falls back to the unavailable channel.
    ScaleChannel* scale_;
    QLineEdit* price_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QLineEdit* weight_ = nullptr;
    QLabel* scaleNote_ = nullptr;
};

// One view serves both price and quantity changes. The kind handed to AmountEntryState sets the
// hint and the result, and the widgets are the same for both.
class AmountView : public OrderDialogView {
public:
    AmountView(Navigator& nav, const RouteEntry& e, QWidget* window, AmountEntryState::Kind k)
        : OrderDialogView(nav, e, window), state_(k) {
        addBar([this]() { answer(state_.result()); });
        field_ = numberField(QStringLiteral("amount"), QString::fromStdString(state_.hint()));
        field_->addAction(icons::icon(icons::Kind::Refund, QColor(0x9E, 0x9E, 0x9E), 20), QLineEdit::LeadingPosition);
        // Typing goes from the field to the state, while the keypad goes from the state to the
        // field. Both paths must end with equal texts, since the answer is read from the state.
        connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.field.setText(t.toStdString()); });
        body()->addWidget(field_);
        body()->addWidget(priceKeys([this](const QString& key) {
                              if (key == QLatin1String("Ok")) {
                                  answer(state_.result());
                                  return;
                              }
                              state_.press(key.toStdString());
                              field_->setText(QString::fromStdString(state_.field.text()));
                          }),
                          1);
        QTimer::singleShot(0, field_, [f = field_]() { f->setFocus(); });
    }

private:
    AmountEntryState state_;
    QLineEdit* field_;
};

// A count entered by keypad alone. GuestKeypad holds the digits, the field just displays them, and
// "Ok" answers the count as a number rather than text.
class SeatCountView : public OrderDialogView {
public:
    SeatCountView(Navigator& nav, const RouteEntry& e, QWidget* window) : OrderDialogView(nav, e, window) {
        field_ = numberField(QStringLiteral("count"), QString::fromStdString(state_.hint()));
        // Read-only because nothing carries typed text into the state: a digit from a real
        // keyboard would be displayed but not counted.
        field_->setReadOnly(true);
        body()->addWidget(field_);
        auto* keys = new QWidget;
        keys->setFixedWidth(400);
        auto* g = new QGridLayout(keys);
        g->setSpacing(8);
        // Twelve labels in rows of three put "Clear", "0" and "Ok" in the last row. The label is
        // also the key's meaning: it is passed to press() as it stands, apart from "Ok".
        const QStringList labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "Clear", "0", "Ok"};
        for (int i = 0; i < labels.size(); ++i) {
            auto* b = new QPushButton;
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumHeight(64);
            b->setText(labels[i]);
            QFont f = b->font();
            f.setPixelSize(20);
            f.setBold(true);  // the ButtonText face
            b->setFont(f);
            if (labels[i] == QLatin1String("Ok")) b->setStyleSheet(QStringLiteral("background: #ff8100; color: white; border: none;"));
            const QString k = labels[i];
            connect(b, &QPushButton::clicked, this, [this, k]() {
                if (k == QLatin1String("Ok")) {
                    answer(Json(state_.count()));
                    return;
                }
                state_.press(k.toStdString());
                field_->setText(QString::fromStdString(state_.text()));
            });
            g->addWidget(b, i / 3, i % 3);
        }
        body()->addWidget(keys, 0, Qt::AlignCenter);
    }

private:
    GuestKeypad state_;
    QLineEdit* field_;
};

// Offers the sizes from the route's arguments as tiles. One tap answers the size's amount, id and
// name, so there is no confirm button.
class SizeView : public OrderDialogView {
public:
    SizeView(Navigator& nav, const RouteEntry& e, QWidget* window) : OrderDialogView(nav, e, window) {
        // The tile height below follows from the card's width. A card of 600 pixels gives (600 -
        // 60) / 3 = 180 for a tile's width and 180 * 10 / 19 = 94 for its height. On a card of 336
        // pixels the same sum gives 48, and the minimum of 56 applies.
        card()->setFixedWidth(std::min(600, window->width() - 24));
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* grid = new QWidget;
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(20, 20, 20, 20);
        g->setSpacing(10);
        int i = 0;
        for (const Json& s : e.args.value("sizes", Json::array())) {
            const QString name = QString::fromStdString(s.value("name", std::string()));
            const double amount = s.value("amount", 0.0);
            auto* b = new TileButton(name);
            b->setCornerText(shownMoney(amount));
            b->setFontPx(15);
            b->setMaxLines(3);
            // Three to a row, about twice as wide as high.
            b->setFixedHeight(std::max(56, (card()->width() - 60) / 3 * 10 / 19));
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setFace(QColor(0xF2, 0xF2, 0xF4), QColor(0x1D, 0x1D, 0x1F), QColor(0, 0, 0, 38));
            // Copied into the handler, because the JSON element and the loop's variables no longer
            // exist when the tile is tapped.
            const Json choice = {{"amount", amount}, {"id", s.value("id", int64_t{0})}, {"name", name.toStdString()}};
            connect(b, &TileButton::clicked, this, [this, choice]() { answer(choice); });
            g->addWidget(b, i / 3, i % 3);
            ++i;
        }
        // Equal stretch on all three columns keeps the tiles in their thirds even when there are
        // only one or two sizes.
        for (int c = 0; c < 3; ++c) g->setColumnStretch(c, 1);
        scroll->setWidget(grid);
        // The row after the last tile takes the spare height, so the tiles stay together at the
        // top.
        g->setRowStretch(g->rowCount(), 1);
        scroll->setMinimumHeight(std::min(260, window->height() - 80));
        body()->addWidget(scroll, 1);
    }
};

// Every stored price tag as a button; "Reset" answers 0, "Cancel" and a tap outside nothing.
class PriceTagView : public OrderDialogView {
public:
    PriceTagView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data) : OrderDialogView(nav, e, window) {
        card()->setFixedWidth(std::min(440, window->width() - 24));
        auto* title = new QLabel(QStringLiteral("Price Tag"));
        title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
        body()->addWidget(title);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("tags"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* grid = new QWidget;
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(10);
        int i = 0;
        // Without a database the list is empty, but the dialog still opens with "Reset" and
        // "Cancel".
        const std::vector<PriceTagObject> tags = data ? data->menu().getPriceTags() : std::vector<PriceTagObject>{};
        for (const PriceTagObject& t : tags) {
            // A tag without an id could not be named in the answer. It is skipped before the
            // counter moves, so it leaves no gap in the grid.
            if (!t.id) continue;
            auto* b = new QPushButton(asShown(QString::fromStdString(t.tagName)));
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(130, 60);
            b->setStyleSheet(
                QStringLiteral("QPushButton { background: #f2f2f4; border: 1px solid #d0d0d4; border-radius: 8px; font-size: 15px; }"));
            // A tag answers an object with id and name, whereas "Reset" answers the plain number
            // 0; the receiver can tell them apart by type.
            const Json pick = {{"id", *t.id}, {"tagName", t.tagName}};
            connect(b, &QPushButton::clicked, this, [this, pick]() { answer(pick); });
            g->addWidget(b, i / 3, i % 3, Qt::AlignCenter);
            ++i;
        }
        g->setRowStretch(g->rowCount(), 1);
        scroll->setWidget(grid);
        // Takes 40 percent of the window but leaves 200 pixels for the rest of the card, and never
        // goes below 140. A window 768 high gives 307. One 320 high gives the smaller of 128 and
        // 120, which is then raised to 140.
        scroll->setFixedHeight(std::max(140, std::min(static_cast<int>(window->height() * 0.4), window->height() - 200)));
        body()->addWidget(scroll, 1);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        for (const QString& label : {QStringLiteral("Reset"), QStringLiteral("Cancel")}) {
            auto* b = new QPushButton(label);
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumHeight(50);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setStyleSheet(
                QStringLiteral("QPushButton { background: #ff8100; color: white; border: none; border-radius: 8px; "
                               "font-size: 17px; font-weight: 700; }"));
            const bool reset = label == QLatin1String("Reset");
            connect(b, &QPushButton::clicked, this, [this, reset]() {
                if (reset) answer(Json(0));
                else dismiss();
            });
            row->addWidget(b);
        }
        body()->addLayout(row);
    }
};

// "Please Select Promo To Apply" and one button per offered promotion.
class PromoChoiceView : public OrderDialogView {
public:
    PromoChoiceView(Navigator& nav, const RouteEntry& e, QWidget* window) : OrderDialogView(nav, e, window) {
        card()->setFixedWidth(std::min(520, window->width() - 24));
        // The background rule names the card's object, so the labels inside, which are QFrames as
        // well, get only the white text.
        card()->setStyleSheet(
            QStringLiteral("QFrame#orderCard { background: #303030; border-radius: 16px; } QFrame#orderCard QLabel { color: white; }"));
        auto* title = new QLabel(QStringLiteral("Please Select Promo To Apply"));
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
        body()->addWidget(title);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the dark card show through the scroll area and its list; the buttons bring their
        // own sheet.
        scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        auto* list = new QWidget;
        auto* v = new QVBoxLayout(list);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        for (const Json& p : e.args.value("promotions", Json::array())) {
            auto* b = new QPushButton(asShown(QString::fromStdString(p.value("name", std::string()))));
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumHeight(56);
            b->setStyleSheet(
                QStringLiteral("QPushButton { background: transparent; color: white; border: 2px solid white; "
                               "border-radius: 8px; font-size: 21px; padding: 4px 10px; }"));
            // The answer is the bare id, 0 if the promotion carries none. The name serves for
            // display only.
            const int64_t id = p.value("id", int64_t{0});
            connect(b, &QPushButton::clicked, this, [this, id]() { answer(Json(id)); });
            v->addWidget(b);
        }
        v->addStretch(1);
        scroll->setWidget(list);
        // A maximum rather than a fixed height: a few promotions keep the card small, while a long
        // list scrolls inside the window.
        scroll->setMaximumHeight(window->height() - 140);
        body()->addWidget(scroll, 1);
    }
};

// Edits the order's note as one line of text, with chips and a pick-up list that rewrite that same
// line. The answer is taken from the fields at the moment of confirming, as text for both note and
// price.
class NoteView : public OrderDialogView {
public:
    NoteView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data) : OrderDialogView(nav, e, window) {
        const int cardWidth = std::min(640, window->width() - 24);
        card()->setFixedWidth(cardWidth);
        // note_ and price_ are created further down, which works because the handler reads them
        // only when the bar is tapped. Without a price field the answer still has a price member,
        // holding an empty string.
        addBar([this]() { answer(Json{{"note", note_->text().toStdString()}, {"price", price_ ? price_->text().toStdString() : ""}}); });
        // The quick notes wrap onto lines, each chip as wide as its note ("Takeaway cup"); past three lines
        // they scroll.
        auto* quick = new QScrollArea;
        quick->setFrameShape(QFrame::NoFrame);
        quick->setWidgetResizable(true);
        quick->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* row = new QWidget;
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        std::vector<QAbstractButton*> chips;
        // Chips are collected here and not laid out yet, because flowButtons() needs the whole set
        // to break it into lines. The action is copied into the connection, so it outlives this
        // local helper.
        auto quickButton = [&](const QString& text, std::function<void()> act) {
            auto* b = new QPushButton(text);
            b->setObjectName(QStringLiteral("quickNote"));
            b->setFocusPolicy(Qt::NoFocus);
            b->setStyleSheet(
                QStringLiteral("QPushButton { min-height: %1px; max-height: %1px; font-size: 16px; padding: 0 12px; }").arg(kTouchChip));
            connect(b, &QPushButton::clicked, this, act);
            chips.push_back(b);
        };
        // Empties the whole note, typed text and pick-up time included, not just what the chips
        // added.
        quickButton(QStringLiteral("Clear"), [this]() { note_->clear(); });
        if (data)
            for (const QuickNoteRoot& q : data->menu().getquickNote()) {
                // A quick note without text is still offered: it appends the separator alone.
                const QString text = QString::fromStdString(q.note.value_or(""));
                // The separator comes before the chip's text. With "No onion" in the field, a chip
                // reading "Extra hot" leaves "No onion, Extra hot".
                quickButton(text, [this, text]() { note_->setText(note_->text() + QStringLiteral(", ") + text); });
            }
        // The same 16 pixels as in the chips' style sheet. The widths are measured with this font,
        // so the two sizes have to change together.
        QFont chipFont = font();
        chipFont.setPixelSize(16);
        // The card's margins and a scroll bar's room; a chip's padding, border and a little air.
        const int count = flowButtons(lines, chips, cardWidth - 40 - 20, chipFont, 2 * 12 + 2 + 10, 100);
        // At most three lines are visible, which makes the area 3 * 50 + 2 * 8 = 166 pixels high.
        // One line takes 50, and the inner max() keeps the gaps from going negative.
        const int shown = std::min(count, 3);
        quick->setFixedHeight(shown * kTouchChip + std::max(0, shown - 1) * 8);
        quick->setWidget(row);
        body()->addWidget(quick);
        body()->addWidget(caption(QStringLiteral("Order Note")));
        note_ = new QLineEdit(QString::fromStdString(e.args.value("note", std::string())));
        note_->setObjectName(QStringLiteral("note"));
        note_->setPlaceholderText(QStringLiteral("Order Note"));
        body()->addWidget(note_);
        auto* pickup = new QComboBox;
        pickup->setObjectName(QStringLiteral("pickup"));
        pickup->addItem(QString());
        // Six entries from 10 to 60 minutes. The label has the unit, while the item's data is the
        // bare number handed to withPickUp().
        for (int m = 10; m <= 60; m += 10) pickup->addItem(QStringLiteral("%1 min").arg(m), QString::number(m));
        // activated fires for the user's choice even when the entry is the one already shown.
        // Choosing "20 min" again therefore works the note out anew from the present time.
        connect(pickup, &QComboBox::activated, this, [this, pickup](int index) {
            // The empty entry too: it writes the pick-up segment with the present time.
            const std::string entry = pickup->itemData(index).toString().toStdString();
            note_->setText(QString::fromStdString(vorn::withPickUp(note_->text().toStdString(), entry, Clock::instance().now())));
        });
        body()->addWidget(caption(QStringLiteral("Pick-Up")));
        body()->addWidget(pickup);
        // The price field is built only on request. Its absence is what price_ being null means to
        // the bar's handler.
        if (e.args.value("showPrice", false)) {
            body()->addWidget(caption(QStringLiteral("Price")));
            price_ = numberField(QStringLiteral("price"), QStringLiteral("Price"));
            price_->setText(QString::fromStdString(e.args.value("price", std::string())));
            body()->addWidget(price_);
        }
        QTimer::singleShot(0, note_, [n = note_]() { n->setFocus(); });
    }

private:
    QLineEdit* note_ = nullptr;
    QLineEdit* price_ = nullptr;
};

// Takes a weight by hand, with no state object: the text is parsed once, on confirming.
class WeightView : public OrderDialogView {
public:
    WeightView(Navigator& nav, const RouteEntry& e, QWidget* window) : OrderDialogView(nav, e, window) {
        addBar([this]() { done(); });
        auto* t = new QLabel(QStringLiteral("Weight"));
        t->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700;"));
        body()->addWidget(t);
        auto* hint = new QLabel(QStringLiteral("No scale answers on this terminal: enter the weight in kg."));
        hint->setWordWrap(true);
        body()->addWidget(hint);
        field_ = numberField(QStringLiteral("weight"), QStringLiteral("kg"));
        body()->addWidget(field_);
        QTimer::singleShot(0, field_, [f = field_]() { f->setFocus(); });
    }

private:
    void done() {
        bool ok = false;
        const double kg = field_->text().trimmed().toDouble(&ok);
        if (!ok) dismiss();  // no weight: nothing is added
        else answer(Json(kg));
    }
    QLineEdit* field_;
};

// The rows of a product list: the name and, at the right, the price; a tap answers the product's id.
class ProductRows : public QScrollArea {
public:
    // Starts with nothing but a stretch in the layout. setProducts() inserts rows ahead of it, so
    // the stretch stays last and short lists sit at the top.
    explicit ProductRows(int height) {
        setObjectName(QStringLiteral("productRows"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedHeight(height);
        auto* inner = new QWidget;
        list_ = new QVBoxLayout(inner);
        list_->setContentsMargins(0, 0, 0, 0);
        list_->setSpacing(4);
        list_->addStretch(1);
        setWidget(inner);
    }
    void setProducts(const std::vector<ProductObject>& products, bool firstSelected, const std::function<void(int)>& tapped) {
        // A tap on a row can lead back here through the owner's redraw, while that row is still
        // handling its click. Old rows therefore go through retire() and must not be deleted
        // directly at this point.
        for (QWidget* w : rows_) retire(w);
        rows_.clear();
        for (size_t i = 0; i < products.size(); ++i) {
            const ProductObject& p = products[i];
            auto* b = new TileButton(QString::fromStdString(p.name));
            b->setObjectName(QStringLiteral("productRow"));
            b->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            b->setMaxLines(1);
            b->setFixedHeight(48);
            b->setCornerText(shownMoney(p.salePrice));
            b->setToolTip(QString::fromStdString(p.name));
            b->setFace(QColor(0xF5, 0xF5, 0xF7), QColor(0x1D, 0x1D, 0x1F), QColor(0, 0, 0, 30));
            b->setSelectedFace(QColor(0xFE, 0xBF, 0x01, 150), QColor(0x1D, 0x1D, 0x1F));
            // Only the first row can be marked, and only if the caller asks: the keyboard search
            // does, the toolbar picker does not.
            b->setSelected(firstSelected && i == 0);
            // The callback gets the row's position, not the product. Positions refer to the list
            // passed in the latest call, so the owner must not change its list without filling the
            // rows again.
            const int row = static_cast<int>(i);
            QObject::connect(b, &TileButton::clicked, this, [tapped, row]() { tapped(row); });
            // count() - 1 is the stretch's index; inserting there puts the new row after the
            // earlier rows and before the stretch.
            list_->insertWidget(list_->count() - 1, b);
            rows_.push_back(b);
        }
    }
    const std::vector<TileButton*>& rows() const { return rows_; }

private:
    QVBoxLayout* list_;
    std::vector<TileButton*> rows_;
};

// The close button shared by the two product searches. Its style rule is tied to the object name
// set here.
QToolButton* closeIcon() {
    auto* close = new QToolButton;
    close->setText(QStringLiteral("✕"));
    close->setAccessibleName(QStringLiteral("close"));
    close->setObjectName(QStringLiteral("closeIcon"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setFixedSize(48, 48);
    close->setStyleSheet(QStringLiteral("QToolButton#closeIcon { font-size: 24px; font-weight: 700; color: #e53935; border: none; }"));
    return close;
}

// The keyboard search: every key-down goes to the search; the framed box shows what has been typed.
class ProductSearchView : public OrderDialogView {
public:
    ProductSearchView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data) : OrderDialogView(nav, e, window) {
        card()->setFixedWidth(std::min(640, window->width() - 24));
        // There is no edit field to catch the typing, so the view itself has to be able to hold
        // the keyboard focus.
        setFocusPolicy(Qt::StrongFocus);
        auto* head = new QHBoxLayout;
        auto* title = new QLabel(QStringLiteral("Search"));
        title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
        QToolButton* close = closeIcon();
        // An outcome that closes without a product means cancel; finish() turns it into dismiss().
        connect(close, &QToolButton::clicked, this, [this]() { finish({true, std::nullopt}); });
        head->addWidget(title, 1);
        head->addWidget(close);
        body()->addLayout(head);
        box_ = new QLabel;
        box_->setObjectName(QStringLiteral("searchText"));
        box_->setMinimumHeight(52);
        box_->setStyleSheet(
            QStringLiteral("QLabel#searchText { font-size: 22px; padding: 6px 12px; border: 2px solid #9e9e9e; "
                           "border-radius: 8px; }"));
        body()->addWidget(box_);
        rows_ = new ProductRows(std::max(120, window->height() * 40 / 100));
        body()->addWidget(rows_);
        if (data) {
            // The search starts from the text in the arguments, if there is any. Without a
            // database there is no state; the box and the list then stay empty and only closing
            // works.
            state_ = std::make_unique<ProductSearchState>(data->menu(), e.args.value("text", std::string()));
            // The outcome of the starting text is acted on through a zero timer, not here. The
            // host registers the view after its factory returns, so answering inside the
            // constructor would close a dialog that the host does not know yet.
            const ProductSearchState::Outcome first = state_->start();
            // A scanned code that names one product adds it before the dialog is seen.
            if (first.close) QTimer::singleShot(0, this, [this, first]() { finish(first); });
        }
        redraw();
        QTimer::singleShot(0, this, [this]() { setFocus(); });
    }
    const ProductSearchState* state() const { return state_.get(); }

protected:
    // Escape is handled before the state is tested, so it closes the dialog even without a
    // database. Other keys go to the search with both key code and text, and are not passed on to
    // the base class.
    void keyPressEvent(QKeyEvent* k) override {
        if (k->key() == Qt::Key_Escape) {
            finish({true, std::nullopt});
            return;
        }
        if (!state_) return;
        finish(state_->key(k->key(), k->text()));
    }

private:
    // Keys, row taps, the close button and the first outcome all end here. An outcome that does
    // not close redraws the list. The first that closes sets done_, and whatever arrives after
    // that is ignored, so the route is answered once.
    void finish(const ProductSearchState::Outcome& o) {
        if (done_) return;
        if (!o.close) {
            redraw();
            return;
        }
        done_ = true;
        if (o.product) answer(Json(o.product->id));
        else dismiss();
    }
    // Rebuilds the text box and all rows from the state. Keep it after each change of the state,
    // because the rows report positions in the results they were built from.
    void redraw() {
        box_->setText(state_ ? QString::fromStdString(state_->text()) : QString());
        const std::vector<ProductObject> none;
        rows_->setProducts(state_ ? state_->results() : none, true, [this](int row) {
            if (state_) finish(state_->pick(row));
        });
    }
    std::unique_ptr<ProductSearchState> state_;
    QLabel* box_;
    ProductRows* rows_;
    // Set by the first closing outcome. It matters because the queued first outcome and a key
    // press can both arrive before the view is gone.
    bool done_ = false;
};

// The toolbar's product picker: a search field answered per keystroke.
class SearchProductView : public OrderDialogView {
public:
    SearchProductView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data) : OrderDialogView(nav, e, window) {
        card()->setFixedWidth(std::min(640, window->width() - 24));
        auto* head = new QHBoxLayout;
        field_ = new QLineEdit;
        field_->setObjectName(QStringLiteral("search"));
        field_->setPlaceholderText(QStringLiteral("Select Products"));
        field_->setMinimumHeight(52);
        field_->addAction(icons::icon(icons::Kind::Search, QColor(0x75, 0x75, 0x75), 24), QLineEdit::TrailingPosition);
        QToolButton* close = closeIcon();
        connect(close, &QToolButton::clicked, this, [this]() { dismiss(); });
        head->addWidget(field_, 1);
        head->addWidget(close);
        body()->addLayout(head);
        rows_ = new ProductRows(std::max(120, window->height() * 40 / 100));
        body()->addWidget(rows_);
        if (data) {
            state_ = std::make_unique<SearchProductState>(data->menu());
            // Loaded before the first redraw(), so products can be listed before anything is
            // typed.
            state_->loadData();
        }
        // textChanged also reports changes made by the program, unlike the textEdited used in the
        // entry dialogs above. Any change of the field's text therefore updates the list.
        connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) {
            if (!state_) return;
            state_->check(t.toStdString());
            redraw();
        });
        redraw();
        QTimer::singleShot(0, field_, [f = field_]() { f->setFocus(); });
    }
    const SearchProductState* state() const { return state_.get(); }

private:
    void redraw() {
        const std::vector<ProductObject> none;
        const std::vector<ProductObject>& shown = state_ ? state_->products() : none;
        rows_->setProducts(shown, false, [this](int row) {
            // The product is looked up when the row is tapped, so the position is checked against
            // the list as it is then; a row past its end does nothing.
            if (!state_ || row >= static_cast<int>(state_->products().size())) return;
            answer(Json(state_->products()[static_cast<size_t>(row)].id));
        });
    }
    std::unique_ptr<SearchProductState> state_;
    QLineEdit* field_;
    ProductRows* rows_;
};

// Enters a cash amount as text. The keypad edits text_ directly, refresh() shows it with the
// currency symbol, and "Save" answers the text without the symbol.
class CashKeypadView : public OrderDialogView {
public:
    CashKeypadView(Navigator& nav, const RouteEntry& e, QWidget* window) : OrderDialogView(nav, e, window) {
        card()->setFixedWidth(std::min(420, window->width() - 24));
        // The amount offered by the caller. Tapping "Save" straight away answers it unchanged.
        text_ = QString::fromStdString(e.args.value("amount", std::string()));
        auto* row = new QHBoxLayout;
        auto* title = new QLabel(QString::fromStdString(e.args.value("type", std::string("Cash"))));
        title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700;"));
        auto* close = new QPushButton(QStringLiteral("✕"));
        close->setAccessibleName(QStringLiteral("close"));
        close->setFocusPolicy(Qt::NoFocus);
        close->setFixedWidth(56);
        connect(close, &QPushButton::clicked, this, [this]() { dismiss(); });
        row->addWidget(title, 1);
        row->addWidget(close);
        body()->addLayout(row);
        shown_ = new QLabel;
        shown_->setObjectName(QStringLiteral("cashAmount"));
        shown_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        shown_->setStyleSheet(
            QStringLiteral("font-size: 34px; font-weight: 700; padding: 6px 10px; background: #f5f5f7; border-radius: 8px;"));
        body()->addWidget(shown_);
        auto* pad = new KeyPad(false);
        pad->setMinimumHeight(std::min(330, window->height() - 200));
        connect(pad, &KeyPad::keyPressed, this, [this](const QString& k) { key(k); });
        body()->addWidget(pad, 1);
        refresh();
    }

private:
    // With "12.50" offered, the keys "5" and "0" give "5" and then "50". If "<" comes first, the
    // text becomes "12.5" and later digits are appended to it, because every key except "Save"
    // ends the fresh state. chop() on an empty text leaves it empty.
    void key(const QString& k) {
        if (k == QLatin1String("Save")) {
            answer(Json(text_.toStdString()));
            return;
        }
        if (k == QLatin1String("Clear")) text_.clear();
        else if (k == QLatin1String("<")) text_.chop(1);
        else text_ = (fresh_ ? QString() : text_) + k;  // the first key replaces the amount offered
        fresh_ = false;
        refresh();
    }
    void refresh() { shown_->setText(currencySymbol() + text_); }
    QString text_;
    // True until the first key other than "Save"; only then does a digit replace the text instead
    // of extending it.
    bool fresh_ = true;
    QLabel* shown_;
};

// Includes the grey disabled look, which the ticket move dialog relies on until a ticket has been
// picked.
QPushButton* cardButton(const QString& text, const QString& background, int height = 50) {
    auto* b = new QPushButton(text);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(height);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; font-size: 17px; "
                                    "font-weight: 700; } QPushButton:disabled { background: #c8c8cc; }")
                         .arg(background));
    return b;
}

// A row of a chooser list: a long name is cut with an ellipsis and shown whole as the tooltip.
QPushButton* listRow(const QString& text, int width, bool checkable = false) {
    auto* b = new QPushButton;
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(48);
    b->setCheckable(checkable);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = b->font();
    f.setPixelSize(16);
    b->setFont(f);
    // The 28 pixels cover the padding of 12 and the border of 2 that a checked row has, on both
    // sides: 2 * (12 + 2). The text is cut once, so the caller must pass the row's actual width;
    // it does not adapt later.
    b->setText(QFontMetrics(f).elidedText(text, Qt::ElideRight, std::max(80, width - 28)));
    b->setToolTip(text);
    b->setAccessibleName(text);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: #f2f2f4; border: 1px solid #d0d0d4; border-radius: 8px; text-align: left; "
                       "padding: 0 12px; } QPushButton:checked { background: #ffe2c4; border: 2px solid #ff8100; }"));
    return b;
}

QLabel* titleLabel(const QString& text) {
    auto* t = new QLabel(text);
    t->setWordWrap(true);
    t->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    return t;
}

// The scroll area takes ownership of the content. Give the content its layout before calling, as
// QScrollArea requires for the content to show.
QScrollArea* scrollList(QWidget* content, int height) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->setFixedHeight(height);
    return scroll;
}

// A share of the window's height, limited so that 260 pixels remain for the rest of the card, but
// at least 120. A share of 0.3 gives 230 in a window 768 high. A share of 0.45 in one 360 high
// gives the smaller of 162 and 100, raised to 120.
int listHeight(QWidget* window, double share) {
    return std::max(120, std::min(static_cast<int>(window->height() * share), window->height() - 260));
}

// The tables with their open tickets, as the table chooser will list them.
std::vector<TableDialogState::Table> tablesOf(DatabaseController* data) {
    std::vector<TableDialogState::Table> out;
    // Without a database there are no tables, and the move dialog then leaves its list out
    // altogether.
    if (!data) return out;
    for (const TableModelObject& t : data->venue().getAllTables()) {
        // Tables flagged as deleted are left out here, which covers both dialogs that list tables.
        if (t.isDelete != 0) continue;
        // Runs one ticket query per table, and keeps only the number of unpaid tickets.
        out.push_back({t.id, t.name, t.totalSeatCount, data->tickets().getUnpaidTicketsbyTable(t.id).size()});
    }
    return out;
}

// A table with two unpaid tickets reads "Patio 3  (2 open)"; one without any shows its name alone.
QString tableRowText(const TableDialogState::Table& t) {
    return t.openTickets == 0 ? QString::fromStdString(t.name)
                              : QStringLiteral("%1  (%2 open)").arg(QString::fromStdString(t.name)).arg(t.openTickets);
}

// "Select Void Reason": a typed reason, or one of the stored reasons (a tap replaces the text).
class VoidReasonView : public OrderDialogView {
public:
    VoidReasonView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data) : OrderDialogView(nav, e, window) {
        const int width = std::min(420, window->width() - 24);
        card()->setFixedWidth(width);
        body()->addWidget(titleLabel(QStringLiteral("Void reason")));
        field_ = new QLineEdit;
        field_->setObjectName(QStringLiteral("reason"));
        field_->setPlaceholderText(QStringLiteral("Select Void Reason"));
        field_->setMinimumHeight(56);
        // Typed text goes straight into the state. A picked reason takes the other way, from the
        // state into the field, and setText() does not trigger this handler.
        connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.text = t.toStdString(); });
        body()->addWidget(field_);
        auto* list = new QWidget;
        auto* l = new QVBoxLayout(list);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        if (data)
            for (const VoidReasonObject& r : data->venue().getVoidReasons()) {
                // Kept optional on its way to pick(), so the state can tell a stored reason
                // without a name from one with an empty name. Its row appears blank.
                const std::optional<std::string> name = r.name;
                auto* b = listRow(QString::fromStdString(name.value_or("")), width - 24);
                connect(b, &QPushButton::clicked, this, [this, name]() {
                    state_.pick(name);
                    field_->setText(QString::fromStdString(state_.text));
                });
                l->addWidget(b);
            }
        l->addStretch(1);
        body()->addWidget(scrollList(list, listHeight(window, 0.3)));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* cancel = cardButton(QStringLiteral("Cancel"), QStringLiteral("#8a8a90"), 56);
        auto* confirm = cardButton(QStringLiteral("Confirm"), QStringLiteral("#ff8100"), 56);
        connect(cancel, &QPushButton::clicked, this, [this]() { dismiss(); });
        connect(confirm, &QPushButton::clicked, this, [this]() { answer(state_.result()); });
        row->addWidget(cancel);
        row->addWidget(confirm);
        body()->addLayout(row);
        QTimer::singleShot(0, field_, [f = field_]() { f->setFocus(); });
    }

private:
    VoidReasonState state_;
    QLineEdit* field_ = nullptr;
};

// "Table Move/Merge": a table picked from the list, the guest count, and Move or Merge by what the table holds.
class TableDialogView : public OrderDialogView {
public:
    // TableDialogState holds the chosen table and guest count and decides whether Move or Merge is
    // offered. The widgets change the state and then call rebuild(), which derives the label, the
    // seat list and the buttons from it again.
    TableDialogView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data)
        : OrderDialogView(nav, e, window),
          state_(optionalInt(e.args, "tableId"), optionalInt(e.args, "guest"), e.args.value("allowMerge", false)) {
        width_ = std::min(460, window->width() - 24);
        card()->setFixedWidth(width_);
        // Must come before the widgets: the rows are built from the state's own list, and
        // rebuild() reads the limits that belong to it.
        state_.setTables(tablesOf(data));
        body()->addWidget(titleLabel(QStringLiteral("Table Move/Merge")));
        chosen_ = new QLabel;
        chosen_->setObjectName(QStringLiteral("table"));
        chosen_->setStyleSheet(QStringLiteral("font-size: 16px;"));
        body()->addWidget(chosen_);
        if (!state_.tables().empty()) {
            auto* list = new QWidget;
            auto* l = new QVBoxLayout(list);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(6);
            for (const auto& t : state_.tables()) {
                auto* b = listRow(tableRowText(t), width_ - 24, true);
                // Makes the rows behave like radio buttons among siblings of one parent, so one
                // table at a time is highlighted.
                b->setAutoExclusive(true);
                const int64_t id = t.id;
                connect(b, &QPushButton::clicked, this, [this, id]() {
                    state_.pick(id);
                    rebuild();
                });
                l->addWidget(b);
            }
            l->addStretch(1);
            body()->addWidget(scrollList(list, listHeight(window, 0.35)));
        }
        auto* seatRow = new QHBoxLayout;
        auto* seatCaption = caption(QStringLiteral("Seat count"));
        seatRow->addWidget(seatCaption);
        seats_ = new QComboBox;
        seats_->setObjectName(QStringLiteral("seats"));
        seats_->setMinimumSize(150, 48);
        // activated reports only the user's choice. rebuild() clears and refills this box, and
        // with currentIndexChanged that would overwrite the guest count and call rebuild() again.
        connect(seats_, &QComboBox::activated, this, [this](int index) {
            state_.setGuest(seats_->itemData(index).toLongLong());
            rebuild();
        });
        seatRow->addWidget(seats_, 1);
        body()->addLayout(seatRow);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* cancel = cardButton(QStringLiteral("Cancel"), QStringLiteral("#8a8a90"));
        move_ = cardButton(QStringLiteral("Move"), QStringLiteral("#ff8100"));
        merge_ = cardButton(QStringLiteral("Merge"), QStringLiteral("#2e7d32"));
        connect(cancel, &QPushButton::clicked, this, [this]() { dismiss(); });
        // Both buttons answer the same state; the flag alone says whether to merge.
        connect(move_, &QPushButton::clicked, this, [this]() { answer(state_.result(false)); });
        connect(merge_, &QPushButton::clicked, this, [this]() { answer(state_.result(true)); });
        row->addWidget(cancel);
        row->addWidget(move_);
        row->addWidget(merge_);
        body()->addLayout(row);
        rebuild();
    }

private:
    // Missing, null and non-integer members all become "none". A fraction such as 2.0 counts as
    // not an integer here.
    static std::optional<int64_t> optionalInt(const Json& args, const char* member) {
        auto it = args.find(member);
        if (it == args.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<int64_t>();
    }
    // Safe to repeat, since it only reads the state. For a table of 4 and a guest count of 6 the
    // box lists 1 to 4 and then 6, with 6 selected. With no count, index -1 shows the "Seat"
    // placeholder instead of a number nobody chose.
    void rebuild() {
        const QString name = QString::fromStdString(state_.tableText());
        chosen_->setText(QFontMetrics(chosen_->font()).elidedText(QStringLiteral("Table: ") + name, Qt::ElideRight, width_ - 40));
        chosen_->setToolTip(name);
        // The range depends on the picked table, so the old entries go before the new ones are
        // added.
        seats_->clear();
        const int64_t most = state_.getGuestCount();
        for (int64_t n = 1; n <= most; ++n) seats_->addItem(QString::number(n), QVariant::fromValue<qlonglong>(n));
        const std::optional<int64_t> g = state_.guest();
        // A count above what the table seats stays chosen and shows as it is: the order screen refuses it.
        if (g && *g > most) seats_->addItem(QString::number(*g), QVariant::fromValue<qlonglong>(*g));
        if (g) seats_->setCurrentIndex(seats_->findData(QVariant::fromValue<qlonglong>(*g)));
        else seats_->setCurrentIndex(-1);
        seats_->setPlaceholderText(QStringLiteral("Seat"));
        move_->setVisible(state_.showsMove());
        merge_->setVisible(state_.showsMerge());
    }
    TableDialogState state_;
    int width_ = 400;
    QLabel* chosen_ = nullptr;
    QComboBox* seats_ = nullptr;
    QPushButton* move_ = nullptr;
    QPushButton* merge_ = nullptr;
};

// "Would you like to move the following orders to another ticket ?": the lines on the left, the other open
// tickets on the right; the button answers the picked ticket once.
class OrderMoveView : public OrderDialogView {
public:
    OrderMoveView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data) : OrderDialogView(nav, e, window) {
        const int width = std::min(720, window->width() - 24);
        card()->setFixedWidth(width);
        body()->addWidget(titleLabel(QStringLiteral("Would you like to move the following orders to another ticket ?")));
        auto* sides = new QHBoxLayout;
        sides->setSpacing(10);
        auto* lines = new QWidget;
        auto* ll = new QVBoxLayout(lines);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(4);
        // The text widths follow the 3 to 4 stretch of the two lists. A card of 720 gives 308 - 20
        // = 288 pixels for the lines and 411 - 20 = 391 for the tickets. Change the stretch and
        // these fractions together.
        const int leftWidth = width * 3 / 7 - 20;
        for (const Json& j : e.args.value("lines", Json::array())) {
            const QString name = QString::fromStdString(j.value("menu", Json::object()).value("name", std::string()));
            // Formatted with QString's default number format, so 2.0 reads "2 x" and 1.5 reads
            // "1.5 x".
            const double count = j.value("count", 0.0);
            auto* row = new QLabel;
            row->setStyleSheet(QStringLiteral("font-size: 15px; padding: 6px; background: #f7f7f9; border-radius: 6px;"));
            row->setText(
                QFontMetrics(row->font()).elidedText(QStringLiteral("%1 x %2").arg(count).arg(name), Qt::ElideRight, leftWidth - 12));
            row->setToolTip(name);
            ll->addWidget(row);
        }
        ll->addStretch(1);
        // Both lists get the same height: 280 pixels are kept for the rest, with a limit of 450
        // and a floor of 120. A window 768 high leaves 488, which is cut to 450.
        const int height = std::max(120, std::min(450, window->height() - 280));
        sides->addWidget(scrollList(lines, height), 3);
        auto* tickets = new QWidget;
        auto* tl = new QVBoxLayout(tickets);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(5);
        const std::string source = e.args.value("ticketId", std::string());
        if (data)
            for (const TicketsObject& t : data->tickets().getAllUnpaidTickets()) {
                // The ticket the lines come from is not offered as their destination.
                if (t.ticketId == source) continue;
                const QString label =
                    QStringLiteral("%1   %2").arg(QString::fromStdString(t.shortId.value_or(t.ticketId)), shownMoney(t.subtotal));
                auto* b = listRow(label, width * 4 / 7 - 20, true);
                b->setAutoExclusive(true);
                b->setObjectName(QString::fromStdString(t.ticketId));
                const std::string id = t.ticketId;
                connect(b, &QPushButton::clicked, this, [this, id]() {
                    state_.pick(id);
                    move_->setEnabled(true);
                });
                tl->addWidget(b);
            }
        tl->addStretch(1);
        sides->addWidget(scrollList(tickets, height), 4);
        body()->addLayout(sides);
        move_ = cardButton(QStringLiteral("Move to selected ticket"), QStringLiteral("#ff8100"));
        // Disabled until a ticket is picked, so the button's look matches what press() would
        // accept.
        move_->setEnabled(false);
        connect(move_, &QPushButton::clicked, this, [this]() {
            // press() yields nothing when there is no answer to give, and the tap then has no
            // effect. Otherwise the button is disabled before answer() starts closing the dialog,
            // so a quick second tap does not reach this handler.
            std::optional<Json> a = state_.press();
            if (!a) return;
            move_->setEnabled(false);
            answer(*a);
        });
        body()->addWidget(move_);
    }

private:
    OrderMoveState state_;
    QPushButton* move_ = nullptr;
};

// "Select the order type": one button per offered type; "Dining" lists the tables to choose from first.
class OrderTypeView : public OrderDialogView {
public:
    // Works in two steps on one card. A type other than "dining" answers at once, with table and
    // ticket null. "dining" swaps the buttons for the table list, and the answer then names the
    // table and its open ticket.
    OrderTypeView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data)
        : OrderDialogView(nav, e, window), data_(data) {
        width_ = std::min(460, window->width() - 24);
        card()->setFixedWidth(width_);
        title_ = titleLabel(QStringLiteral("Select the order type"));
        body()->addWidget(title_);
        types_ = new QWidget;
        auto* tl = new QVBoxLayout(types_);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(8);
        for (const Json& j : e.args.value("types", Json::array())) {
            // Entries that are not strings are skipped, because get() would throw on them.
            if (!j.is_string()) continue;
            const std::string type = j.get<std::string>();
            // The label is for display; the answer carries the type string exactly as it came in
            // the arguments.
            auto* b = cardButton(QString::fromStdString(orderTypeLabel(type)), QStringLiteral("#ff8100"), 56);
            connect(b, &QPushButton::clicked, this, [this, type]() {
                if (type == "dining") showTables();
                else answer(Json{{"type", type}, {"table", nullptr}, {"ticket_id", nullptr}});
            });
            tl->addWidget(b);
        }
        body()->addWidget(types_);
    }

private:
    // Runs at most once per dialog, because it hides the buttons that lead to it. Tables are read
    // now and not in the constructor, so the open counts are those at the time of the tap.
    void showTables() {
        types_->hide();
        title_->setText(QStringLiteral("Select Table"));
        auto* list = new QWidget;
        auto* l = new QVBoxLayout(list);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        for (const auto& t : tablesOf(data_)) {
            auto* b = listRow(tableRowText(t), width_ - 24);
            const int64_t id = t.id;
            connect(b, &QPushButton::clicked, this, [this, id]() {
                // The ticket is looked up when the table is tapped, not when the list was drawn.
                // With several open tickets the first one returned is taken; with none the member
                // stays null.
                Json ticket = nullptr;
                if (data_) {
                    const auto open = data_->tickets().getUnpaidTicketsbyTable(id);
                    if (!open.empty()) ticket = open.front().ticketId;
                }
                answer(Json{{"type", "dining"}, {"table", id}, {"ticket_id", ticket}});
            });
            l->addWidget(b);
        }
        l->addStretch(1);
        // window() is the widget's own method here, since the constructor's parameter of that name
        // is out of reach in this method.
        body()->addWidget(scrollList(list, listHeight(window(), 0.45)));
        // No table chosen is still the dine-in type, without a table.
        auto* none = cardButton(QStringLiteral("Cancel"), QStringLiteral("#8a8a90"));
        connect(none, &QPushButton::clicked, this, [this]() {
            answer(Json{{"type", "dining"}, {"table", nullptr}, {"ticket_id", nullptr}});
        });
        body()->addWidget(none);
    }
    // Kept for the second step, which runs long after the constructor. May be null; the list is
    // then empty and only the button below it remains.
    DatabaseController* data_;
    int width_ = 400;
    QLabel* title_ = nullptr;
    QWidget* types_ = nullptr;
};

}  // namespace

// Builds the table from dialog kind to factory. The factories keep the raw data and scale
// pointers, so both must outlive the table; either may be null, and the views check for that. A
// new dialog needs an entry here, or the host will not build it.
DialogTable orderDialogTable(DatabaseController* data, ScaleChannel* scale) {
    DialogTable t;
    auto kind = [](const char* k) { return QString::fromLatin1(k); };
    t.add(kind(dialogkind::kAskPrice),
          [scale](Navigator& nav, const RouteEntry& e, QWidget* w) { return new AskPriceView(nav, e, w, scale); });
    // Price and quantity share AmountView and differ only in the kind given to it.
    t.add(kind(dialogkind::kChangePrice),
          [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new AmountView(nav, e, w, AmountEntryState::Kind::Price); });
    t.add(kind(dialogkind::kChangeQuantity),
          [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new AmountView(nav, e, w, AmountEntryState::Kind::Quantity); });
    t.add(kind(dialogkind::kSeatCount), [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new SeatCountView(nav, e, w); });
    t.add(kind(dialogkind::kProductSize), [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new SizeView(nav, e, w); });
    t.add(kind(dialogkind::kNote), [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new NoteView(nav, e, w, data); });
    t.add(kind(dialogkind::kWeight), [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new WeightView(nav, e, w); });
    t.add(kind(kProductSearch), [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new ProductSearchView(nav, e, w, data); });
    t.add(kind(kSearchProduct), [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new SearchProductView(nav, e, w, data); });
    t.add(kind(kCashKeypad), [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new CashKeypadView(nav, e, w); });
    t.add(kind(dialogkind::kPriceTag),
          [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new PriceTagView(nav, e, w, data); });
    t.add(kind(dialogkind::kPromoChoice), [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new PromoChoiceView(nav, e, w); });
    t.add(kind(dialogkind::kVoidReason),
          [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new VoidReasonView(nav, e, w, data); });
    t.add(kind(dialogkind::kTableDialog),
          [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new TableDialogView(nav, e, w, data); });
    t.add(kind(dialogkind::kOrderMove),
          [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new OrderMoveView(nav, e, w, data); });
    t.add(kind(dialogkind::kOrderType),
          [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new OrderTypeView(nav, e, w, data); });
    addAdjustmentDialogs(t, data);
    return t;
}

// Being a child of the page, the host is destroyed with it. The constructor builds no dialog; that
// waits for the navigator's next change.
OrderDialogHost::OrderDialogHost(Navigator& nav, QWidget* page, DatabaseController* data, ScaleChannel* scale,
                                 const std::function<void(DialogTable&)>& more)
    : QObject(page), nav_(nav), page_(page), dialogs_(orderDialogTable(data, scale)) {
    // Runs after the standard kinds are in the table and before the navigator is connected, so the
    // caller's additions are in place by the first sync().
    if (more) more(dialogs_);
    connect(&nav_, &Navigator::changed, this, &OrderDialogHost::sync);
}

// Looks up the view for the navigator's current route and gives null when the host has none for
// it, for example when the current route is not a dialog.
OrderDialogView* OrderDialogHost::top() const {
    const int id = nav_.currentId();
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->data();
}

// Brings the views in line with the navigator after a change. It builds at most one view, for the
// current route, and returns early if that route is no dialog or already has one, so repeated
// signals do no harm.
void OrderDialogHost::sync() {
    if (!page_) return;
    QWidget* window = page_->window();
    // Existing views are settled first, so the check for the current id below works on an
    // up-to-date map.
    settleDialogViews(nav_, views_);
    const int id = nav_.currentId();
    const RouteEntry* e = nav_.entry(id);
    if (!e || !isDialogRoute(e->name) || views_.contains(id)) return;
    const QString kind = QString::fromStdString(e->args.value("kind", std::string()));
    // A kind that is not in the table returns before anything is hidden, so the window's generic
    // card stays visible for it.
    const DialogFactory* make = dialogs_.find(kind);
    if (!make) return;
    // The window's generic card for this route stands beneath; ours replaces it.
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property("dialogKind").toString() == kind && !qobject_cast<DialogCard*>(w)) w->hide();
    // The parent is the window rather than the page, so the card can cover all of it. The factory
    // gets the entry by reference, which is why the views copy what their handlers need later.
    auto* v = qobject_cast<DialogCard*>((*make)(nav_, *e, window));
    if (!v) return;
    // Registered before it is shown, so a further sync() for the same id finds it and does not
    // build a second one.
    views_.insert(id, v);
    v->show();
    v->raise();
}

}  // namespace vorn::ui
