/*
 * Lets the user find and pick one customer and closes its route with that customer as JSON, or
 * with no result from the close icon. Typing, tapping and loading change the picker state, and
 * redraw() then rebuilds the rows from it. The check icon returns the selection or, without one,
 * starts the form for a new customer, as the plus does. That form is awaited in a coroutine which
 * may outlive the page, so it works on its own copies and checks that the page still exists.
 */
#include "order/ui/CustomerSelectPage.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "customers/CustomerRoutes.h"
#include "data/DatabaseController.h"
#include "shared/ui/TileButton.h"

namespace vorn::ui {

namespace {

// The name also becomes the object name, which style sheet selectors such as QToolButton#add rely
// on; renaming a button here means changing its selector too.
QToolButton* icon(const QString& text, const QString& name, const QString& colour) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setObjectName(name);
    b->setFixedSize(48, 48);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(
        QStringLiteral("QToolButton { font-size: 26px; font-weight: 700; color: %1; border: none; background: transparent; }").arg(colour));
    return b;
}

// One customer: the letter circle, the name over the first address line, the number at the right.
class CustomerRow : public TileButton {
public:
    // The row keeps its own copy of the customer, so it can repaint after the state's list has
    // changed.
    CustomerRow(const CustomerObject& c, bool selected) : c_(c) {
        setFixedHeight(64);
        setFace(QColor(0xF5, 0xF5, 0xF7), QColor(0x1D, 0x1D, 0x1F), QColor(0, 0, 0, 30));
        setSelectedFace(QColor(0xFE, 0xBF, 0x01, 150), QColor(0x1D, 0x1D, 0x1F));
        setSelected(selected);
        setToolTip(QString::fromStdString(c.name));
    }

protected:
    // Replaces the base class's painting entirely, so the selected and normal backgrounds are
    // drawn here with the same colours the constructor sets. A change of colour has to be made in
    // both places.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0, 0, 0, 30));
        p.setBrush(isSelected() ? QColor(0xFE, 0xBF, 0x01, 150) : QColor(0xF5, 0xF5, 0xF7));
        p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 6, 6);
        int x = 10;
        if (const auto letter = CustomerPickerState::letter(c_)) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x90, 0xA4, 0xAE));
            p.drawEllipse(QRect(x, (height() - 40) / 2, 40, 40));
            p.setPen(Qt::white);
            QFont f = font();
            f.setPixelSize(18);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRect(x, (height() - 40) / 2, 40, 40), Qt::AlignCenter, *letter);
        }
        // The text moves right even when there is no letter circle, so the names of all rows line
        // up at x = 60.
        x += 50;
        const QString tel = QString::fromStdString(c_.tel);
        QFont small = font();
        small.setPixelSize(14);
        // The number is measured first and keeps its full width; the name and address get the rest
        // and are cut with an ellipsis. In a row 520 wide with a number measuring 90, telWidth is
        // 102 and the text gets 520 - 60 - 102 - 8 = 350.
        const int telWidth = QFontMetrics(small).horizontalAdvance(tel) + 12;
        const int textWidth = std::max(20, width() - x - telWidth - 8);
        QFont big = font();
        big.setPixelSize(17);
        big.setBold(true);
        p.setPen(QColor(0x1D, 0x1D, 0x1F));
        p.setFont(big);
        p.drawText(QRect(x, 8, textWidth, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(big).elidedText(QString::fromStdString(c_.name), Qt::ElideRight, textWidth));
        p.setFont(small);
        p.setPen(QColor(0x61, 0x61, 0x61));
        p.drawText(QRect(x, 34, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(small).elidedText(QString::fromStdString(c_.addressLine1.value_or("")), Qt::ElideRight, textWidth));
        p.drawText(QRect(width() - telWidth - 4, 0, telWidth, height()), Qt::AlignRight | Qt::AlignVCenter, tel);
    }

private:
    CustomerObject c_;
};

}  // namespace

CustomerSelectPage::CustomerSelectPage(Navigator& nav, DatabaseController& data, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), nav_(nav), data_(data), id_(entry.id), state_(std::make_unique<CustomerPickerState>(data.customers())) {
    setObjectName(QStringLiteral("customerSelect"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the grey behind the card would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#customerSelect { background: #5f5f62; }"
                       "QFrame#customerCard { background: white; border-radius: 16px; }"
                       "QFrame#customerCard QLabel { color: #1d1d1f; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("customerCard"));
    card->setFixedWidth(560);
    card->setMaximumWidth(560);
    card->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    outer->addWidget(card, 0, Qt::AlignCenter);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(8);

    auto* title = new QHBoxLayout;
    auto* t = new QLabel(QStringLiteral("Customer"));
    t->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    close_ = icon(QStringLiteral("✕"), QStringLiteral("close"), QStringLiteral("#e53935"));
    check_ = icon(QStringLiteral("✓"), QStringLiteral("check"), QStringLiteral("#43a047"));
    markBackKey(close_);
    title->addWidget(t, 1);
    title->addWidget(close_);
    title->addWidget(check_);
    col->addLayout(title);

    auto* row = new QHBoxLayout;
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(QStringLiteral("Search Customer"));
    search_->setMinimumHeight(48);
    add_ = icon(QStringLiteral("+"), QStringLiteral("add"), QStringLiteral("white"));
    add_->setFixedSize(48, 48);
    // This replaces the style sheet set in icon(), since a widget holds only one; the radius of 24
    // is half the button's 48, which makes it round.
    add_->setStyleSheet(
        QStringLiteral("QToolButton#add { font-size: 28px; font-weight: 700; color: white; background: #fb8c00; "
                       "border-radius: 24px; border: none; }"));
    row->addWidget(search_, 1);
    row->addWidget(add_);
    col->addLayout(row);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(300);
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    auto* inner = new QWidget;
    list_ = new QVBoxLayout(inner);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(4);
    // The stretch stays the last item and pushes a short list to the top. redraw() counts on it
    // when it inserts rows at count() - 1.
    list_->addStretch(1);
    scroll->setWidget(inner);
    col->addWidget(scroll);

    // Closing with the id alone passes no customer back, unlike confirm().
    connect(close_, &QToolButton::clicked, this, [this]() { nav_.close(id_); });
    connect(check_, &QToolButton::clicked, this, &CustomerSelectPage::confirm);
    connect(add_, &QToolButton::clicked, this, &CustomerSelectPage::addCustomer);
    // Only edits that emit textChanged reach the state this way; setSearchText() deliberately goes
    // past this handler.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_->check(text.toStdString());
        redraw();
    });
    state_->loadData();
    redraw();
}

CustomerSelectPage::~CustomerSelectPage() = default;

// With signals blocked, writing a tapped customer's name does not count as typing. Otherwise the
// name would go through check() as a new search and trigger a second redraw in the middle of the
// tap.
void CustomerSelectPage::setSearchText(const QString& text) {
    const QSignalBlocker block(search_);
    search_->setText(text);
}

// A tap calls this from the clicked row's own signal, so the old rows go to retire() and are not
// deleted directly. The selection survives the rebuild because it lives in the state and not in
// the rows.
void CustomerSelectPage::redraw() {
    for (auto& [id, b] : rows_) retire(b);
    rows_.clear();
    for (const CustomerObject& c : state_->customers()) {
        auto* r = new CustomerRow(c, state_->isSelected(c));
        // The handlers need their own copy, as c refers into a list that the state may replace
        // before the click.
        const CustomerObject picked = c;
        connect(r, &TileButton::clicked, this, [this, picked]() {
            state_->tap(picked);
            setSearchText(QString::fromStdString(picked.name));
            redraw();
        });
        // The long press opens the customer's form; nothing is done when it closes.
        connect(r, &TileButton::longPressed, this, [this, picked]() {
            nav_.open(routes::kAddCustomer, Json{{"customerId", picked.customerId}});
        });
        list_->insertWidget(list_->count() - 1, r);
        // Customers without a record id are all filed under 0, so row(0) finds the first of them.
        rows_.push_back({c.id.value_or(0), r});
    }
    add_->setVisible(state_->showsAdd());
}

void CustomerSelectPage::confirm() {
    // The selected customer goes back in the same JSON form that addCustomer() uses for a new one,
    // so the receiver need not tell the two apart.
    if (const auto& c = state_->selected()) {
        nav_.close(id_, c->toJson());
        return;
    }
    addCustomer();
}

void CustomerSelectPage::addCustomer() {
    // The flag is cleared as soon as the form returns, whatever its result, so a cancelled form
    // can be opened again.
    if (adding_) return;  // one form at a time
    adding_ = true;
    // The page may be destroyed while the form is open; the guarded pointer then turns null. The
    // navigator and the database are held as plain pointers and must outlive the wait.
    QPointer<CustomerSelectPage> self(this);
    Navigator* nav = &nav_;
    DatabaseController* data = &data_;
    const int id = id_;
    const std::string name = state_->text();
    // The values are passed as parameters and not captured: a coroutine keeps its parameters in
    // its frame, whereas captures would die with the temporary lambda at the end of this
    // statement, before the form returns.
    [](QPointer<CustomerSelectPage> self, Navigator* nav, DatabaseController* data, int id, std::string name) -> QCoro::Task<void> {
        QString route = routes::kAddCustomer;
        Json args{{"name", name}};
        RouteResult r = co_await nav->push(std::move(route), std::move(args));
        if (self) self->adding_ = false;
        // Ends here if the page is gone, the form gave no result, or the result is not a string
        // and so cannot be a customer id.
        if (!self || !r || !r->is_string()) co_return;
        // Only a stored customer's id closes the picker; anything else leaves it as it was.
        std::optional<CustomerObject> made = data->customers().getCustomerById(r->get<std::string>());
        if (!made) co_return;
        // The page closes by its own id and not as whatever route happens to be on top.
        nav->close(id, made->toJson());
    }(self, nav, data, id, name);
}

// Searches only the rows drawn now; the pointer is good until the next redraw().
TileButton* CustomerSelectPage::row(int64_t id) const {
    for (const auto& [rid, b] : rows_)
        if (rid == id) return b;
    return nullptr;
}

}  // namespace vorn::ui
