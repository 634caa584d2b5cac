/*
 * Lets the user tick products for a printer and closes the route with their ids. The route's
 * "chosen" and "categories" lists seed a ProductPickerState, which holds the selection and the
 * filters. Each control writes to that state, and redraw() then rebuilds the category cards, the
 * chips and the tick list from it, so the widgets hold nothing that must be read back. The arrow,
 * the tick icon and the Save button all end in answer(). Without a data service or categories the
 * page shows just a message and a Back button.
 */
#include "devices/ui/ProductPickerPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "base/ui/AppStyle.h"
#include "base/ui/TouchRows.h"
#include "data/DatabaseController.h"
#include "devices/DevicePorts.h"
#include "devices/LabelPrintController.h"
#include "devices/ProductPickerState.h"
#include "devices/ui/PrinterWidgets.h"

namespace vorn::ui {

namespace {

// The picker prints nothing: its product list is all it takes from the label controller.
class NoLabels : public LabelPrinter {
public:
    bool hasPrinter(bool) override { return false; }
    void send(QByteArray, bool) override {}
};

// A missing key or a value that is not an array gives an empty list, and entries that are not
// integers are skipped: [3, "x", 4.5, 7] gives 3 and 7. Order and duplicates are kept.
std::vector<int64_t> idsOf(const Json& args, const char* key) {
    std::vector<int64_t> out;
    if (auto it = args.find(key); it != args.end() && it->is_array())
        for (const Json& v : *it)
            if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}

// Empties a layout so it can be filled again; the layout itself stays. takeAt() only hands the
// item over, so item and widget must both be deleted here. A nested row, as the chips use, is
// emptied first, because deleting a layout does not delete the widgets it arranged.
void clear(QLayout* l) {
    while (QLayoutItem* it = l->takeAt(0)) {
        if (QWidget* w = it->widget()) w->deleteLater();
        if (QLayout* inner = it->layout()) clear(inner);
        delete it;
    }
}

QLabel* heading(const QString& t) {
    auto* l = new QLabel(t);
    l->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
    return l;
}

}  // namespace

ProductPickerPage::ProductPickerPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services), routeId_(entry.id) {
    setObjectName(QStringLiteral("productPicker"));
    QVBoxLayout* col = pageLayout(this);
    DatabaseController* data = s_.data ? s_.data() : nullptr;
    // Static, so the reference given to the controller outlives every page.
    static NoLabels none;
    if (data) {
        // Made before state_, which is built on it. The class declares the two in the same order,
        // so state_ is destroyed first.
        products_ = std::make_unique<LabelPrintController>(data->menu(), none, s_.pref);
        state_ =
            std::make_unique<ProductPickerState>(data->menu(), *products_, idsOf(entry.args, "chosen"), idsOf(entry.args, "categories"));
        // Runs before noCategories() and the category box read the state.
        state_->load();
    }
    // Both dead ends share this message. The early return leaves list_ null, and redraw() relies
    // on that to do nothing.
    if (!state_ || state_->noCategories()) {
        auto* box = new QVBoxLayout;
        box->setAlignment(Qt::AlignCenter);
        auto* l = new QLabel(state_ ? QStringLiteral("Please select any categories to continue")
                                    : QStringLiteral("Products cannot be listed yet: the program is still starting."));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 600;"));
        auto* back = new QPushButton(QStringLiteral("Back"));
        back->setObjectName(QStringLiteral("back"));
        back->setMinimumSize(120, 48);
        // Closes without a value, unlike answer(), so the caller can tell this from an empty
        // choice.
        connect(back, &QPushButton::clicked, this, [this]() { s_.nav.close(routeId_); });
        box->addWidget(l);
        box->addWidget(back, 0, Qt::AlignCenter);
        col->addLayout(box, 1);
        return;
    }
    QHBoxLayout* bar = nullptr;
    QFrame* top = topBar(bar);
    auto* back = new QPushButton(QStringLiteral("\u2190"));
    back->setObjectName(QStringLiteral("back"));
    back->setMinimumSize(48, 44);
    connect(back, &QPushButton::clicked, this, &ProductPickerPage::answer);
    bar->addWidget(back);
    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(QStringLiteral("Search products ..."));
    search->setMinimumHeight(44);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& t) {
        state_->setSearch(t);
        redraw();
    });
    bar->addWidget(search, 1);
    auto* saveIcon = new QPushButton(QStringLiteral("\u2714"));
    saveIcon->setObjectName(QStringLiteral("saveIcon"));
    saveIcon->setToolTip(QStringLiteral("Save"));
    saveIcon->setMinimumSize(48, 44);
    connect(saveIcon, &QPushButton::clicked, this, &ProductPickerPage::answer);
    bar->addWidget(saveIcon);
    bar->addSpacing(12);
    col->addWidget(top);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(12, 8, 12, 80);
    b->addWidget(heading(QStringLiteral("Selected categories")));
    categories_ = new QVBoxLayout;
    b->addLayout(categories_);
    b->addWidget(heading(QStringLiteral("Selected Products")));
    chips_ = new QVBoxLayout;
    b->addLayout(chips_);
    auto* filters = new QHBoxLayout;
    category_ = new QComboBox;
    category_->setObjectName(QStringLiteral("category"));
    category_->setPlaceholderText(QStringLiteral("Category"));
    // Filled in the order of categories(), because the row number alone goes back to
    // chooseCategory(). An extra entry such as "All" at the top would shift every choice by one.
    for (const CategoryObject& c : state_->categories()) category_->addItem(QString::fromStdString(c.catName));
    subcategory_ = new QComboBox;
    subcategory_->setObjectName(QStringLiteral("subcategory"));
    subcategory_->setPlaceholderText(QStringLiteral("Subcategory"));
    // Sized for ten characters instead of the longest name, so a long category cannot push the two
    // boxes wider than the page.
    for (QComboBox* c : {category_, subcategory_}) {
        c->setMinimumHeight(44);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(10);
        makeRowsTouchSized(c);
        filters->addWidget(c, 1);
    }
    // activated fires for a user's choice, not for changes made in code. Picking the third entry
    // gives i = 2, the position in categories().
    connect(category_, &QComboBox::activated, this, [this](int i) {
        if (i < 0) return;
        state_->chooseCategory(static_cast<size_t>(i));
        // Refilling changes the box's current index, and the blocker keeps those signals in. The
        // index is then set to -1, so the placeholder shows and no subcategory looks chosen.
        QSignalBlocker block(subcategory_);
        subcategory_->clear();
        for (const SubCategoryObject& s : state_->subcategories()) subcategory_->addItem(QString::fromStdString(s.subName));
        subcategory_->setCurrentIndex(-1);
        redraw();
    });
    // The row is a position in subcategories(), which the category handler used to fill this box.
    // The two must change together.
    connect(subcategory_, &QComboBox::activated, this, [this](int i) {
        if (i < 0) return;
        state_->chooseSubcategory(static_cast<size_t>(i));
        redraw();
    });
    b->addLayout(filters);
    list_ = new QVBoxLayout;
    b->addLayout(list_);
    b->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    // Sits in a row of its own below the scroll area, so it stays in view while the lists scroll.
    auto* fab = new QPushButton(QStringLiteral("\u2714 Save"), this);
    fab->setObjectName(QStringLiteral("save"));
    fab->setMinimumSize(120, 50);
    fab->setStyleSheet(QStringLiteral("background: #febf01; font-size: 18px; font-weight: 700; border-radius: 25px;"));
    connect(fab, &QPushButton::clicked, this, &ProductPickerPage::answer);
    auto* fabRow = new QHBoxLayout;
    fabRow->addStretch(1);
    fabRow->addWidget(fab);
    fabRow->setContentsMargins(12, 4, 12, 8);
    col->addLayout(fabRow);
    // Only now do all three layouts exist for the first fill.
    redraw();
}

// Defined here because the header only forward-declares the two classes held by unique_ptr, and
// deleting them needs their full definitions.
ProductPickerPage::~ProductPickerPage() = default;

// Always answers an array: 4 and 9 chosen give {"ids": [4, 9]}, and nothing chosen gives {"ids":
// []}.
void ProductPickerPage::answer() {
    Json ids = Json::array();
    if (state_)
        for (int64_t id : state_->chosen()) ids.push_back(id);
    s_.nav.close(routeId_, Json{{"ids", ids}});
}

// list_ is the last of the three layouts the constructor makes, so checking it covers categories_
// and chips_ too.
void ProductPickerPage::redraw() {
    if (!state_ || !list_) return;
    clear(categories_);
    for (int64_t id : state_->categoryIds()) {
        auto* card = new QLabel(state_->categoryName(id));
        card->setStyleSheet(QStringLiteral("background: #eeeeee; border-radius: 6px; padding: 10px;"));
        card->setWordWrap(true);
        categories_->addWidget(card);
    }
    clear(chips_);
    // Built from chosen(), not offered(), so every chosen product has a chip to remove it by,
    // whether or not the tick list shows it.
    for (int64_t id : state_->chosen()) {
        auto* row = new QHBoxLayout;
        auto* chip = new QLabel(state_->productName(id));
        chip->setWordWrap(true);
        chip->setStyleSheet(QStringLiteral("background: #fff3c4; border-radius: 14px; padding: 8px 12px;"));
        auto* x = new QToolButton;
        x->setText(QStringLiteral("\u2715"));
        x->setObjectName(QStringLiteral("removeChosen"));
        x->setMinimumSize(44, 44);
        // The redraw deletes the very button that was tapped, so it is queued until the click has
        // been handled. A queued call is dropped if the page is destroyed first.
        connect(x, &QToolButton::clicked, this, [this, id]() {
            state_->setChosen(id, false);
            QMetaObject::invokeMethod(this, &ProductPickerPage::redraw, Qt::QueuedConnection);
        });
        row->addWidget(chip, 1);
        row->addWidget(x);
        chips_->addLayout(row);
    }
    clear(list_);
    for (const ProductObject& p : state_->offered()) {
        auto* box = new QCheckBox(QString::fromStdString(p.name));
        box->setObjectName(QStringLiteral("product"));
        box->setMinimumHeight(48);
        // Set before toggled is connected. The other way round, each ticked product would write
        // itself back and queue another redraw, which would do the same again without end.
        box->setChecked(state_->isChosen(p.id));
        const int64_t id = p.id;
        // Takes the id by value, since `p` does not outlive the loop. Queued for the same reason
        // as the chip's button.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            state_->setChosen(id, on);
            QMetaObject::invokeMethod(this, &ProductPickerPage::redraw, Qt::QueuedConnection);
        });
        list_->addWidget(box);
    }
}

}  // namespace vorn::ui
