#include "tables/ui/TablePage.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ui/DrawnIcons.h"
#include "base/ui/WindowStrip.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/BaseSettings.h"
#include "tables/TablesSettings.h"
#include "data/DatabaseController.h"
#include "tables/TableController.h"
#include "tables/ui/TableGridView.h"

namespace vorn::ui {

namespace {

// A command whose label gives way to its width (a floor's name may be long).
class CommandButton : public QPushButton {
public:
    explicit CommandButton(const QString& label) : QPushButton(label), label_(label) {}

protected:
    void resizeEvent(QResizeEvent* e) override {
        QPushButton::resizeEvent(e);
        setText(fontMetrics().elidedText(label_, Qt::ElideRight, std::max(20, width() - 16)));
    }

private:
    QString label_;
};

const char* kStyle = R"(
QWidget#tablePage { background: #f5f5f7; }
QFrame#tableHeader { background: white; border-bottom: 1px solid #e0e0e5; }
QLabel#tableBrand { font-size: 26px; font-weight: 800; color: #ff8100; }
QLabel#tableFloor { font-size: 22px; font-weight: 700; }
QLabel#tableWho { font-size: 16px; color: #555; }
QLabel#noGroup { font-size: 24px; color: #666; }
QScrollArea#tableGrid, QWidget#tableArea { background: transparent; }
QRadioButton { font-size: 16px; min-height: 44px; spacing: 6px; }
QRadioButton::indicator { width: 22px; height: 22px; }
QFrame#tableBar { background: white; border-radius: 12px; border: 1px solid #e0e0e5; }
QPushButton#tableCommand { min-height: 60px; max-height: 60px; font-size: 18px; font-weight: 600; padding: 0 8px;
                           border-radius: 8px; border: 1px solid #d8d8dc; background: #fafafa; }
QPushButton#tableCommand:pressed { background: #febf01; }
QPushButton#tableMenu { font-size: 16px; font-weight: 600; border-radius: 8px; border: 1px solid #d8d8dc; background: #fafafa; }
QPushButton#tableTile { min-height: 120px; font-size: 22px; font-weight: 700; border-radius: 5px;
                        border: 2px solid #e0e0e0; background: white; }
)";

}  // namespace

TablePage::TablePage(const TableServices& services, TableContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("tablePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    setFocusPolicy(Qt::StrongFocus);

    TableScreenServices s;
    s.nav = &services.nav;
    s.dialogs = &services.dialogs;
    s.gate = &services.gate;
    s.pref = &services.pref;
    s.clock = &services.clock;
    s.data = &context.data;
    s.tables = &context.tables;
    s.hooks = &context.hooks;
    s.platform = &context.platform;
    s.orderRoute = services.orderRoute;
    s.ordersRoute = services.ordersRoute;
    s.shiftsRoute = services.shiftsRoute;
    s.attendanceRoute = services.attendanceRoute;
    s.reportRoute = services.reportRoute;
    s.settingsRoute = services.settingsRoute;
    s.cashRoute = services.cashRoute;
    s.customersRoute = services.customersRoute;
    s.cashModule = services.cashModule;
    s.scale = services.scale;
    state_ = std::make_unique<TableScreenState>(s);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("tableHeader"));
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(kStripReserve, 6, 16, 6);
    hrow->setSpacing(12);
    auto* brand = new QLabel(QString::fromStdString(Config::name()));
    brand->setObjectName(QStringLiteral("tableBrand"));
    hrow->addWidget(brand);
    floor_ = new QLabel;
    floor_->setObjectName(QStringLiteral("tableFloor"));
    floor_->setMinimumWidth(60);
    hrow->addWidget(floor_, 1);
    modeSwitch_ = new QWidget;
    auto* mrow = new QHBoxLayout(modeSwitch_);
    mrow->setContentsMargins(0, 0, 0, 0);
    none_ = new QRadioButton(QStringLiteral("None"));
    adjust_ = new QRadioButton(QStringLiteral("Adjust"));
    auto* modes = new QButtonGroup(modeSwitch_);
    modes->addButton(none_);
    modes->addButton(adjust_);
    none_->setChecked(true);
    mrow->addWidget(none_);
    mrow->addWidget(adjust_);
    connect(none_, &QRadioButton::clicked, this, [this]() { state_->setLayoutMode(TableScreenState::LayoutMode::None); });
    connect(adjust_, &QRadioButton::clicked, this, [this]() { state_->setLayoutMode(TableScreenState::LayoutMode::Move); });
    hrow->addWidget(modeSwitch_);
    who_ = new QLabel;
    who_->setObjectName(QStringLiteral("tableWho"));
    who_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hrow->addWidget(who_);
    auto* menu = new QPushButton(QStringLiteral("Menu"));
    menu->setObjectName(QStringLiteral("tableMenu"));
    menu->setIcon(drawnIcon(Glyph::Menu, QColor(0x33, 0x33, 0x33), 24));
    menu->setMinimumSize(96, 48);
    menu->setFocusPolicy(Qt::NoFocus);
    connect(menu, &QPushButton::clicked, this, [this]() { state_->openMenu(); });
    hrow->addWidget(menu);
    lay->addWidget(header);

    noGroup_ = new QLabel(QStringLiteral("Please Select TableGroup..."));
    noGroup_->setObjectName(QStringLiteral("noGroup"));
    noGroup_->setAlignment(Qt::AlignCenter);
    lay->addWidget(noGroup_, 1);
    grid_ = new TableGridView({context.tables, context.data, services.pref, services.clock, &context.hooks});
    grid_->onTap = [this](const TableDataModel& m) { state_->onTableClicked(m); };
    grid_->onInactiveTap = [dialogs = &services.dialogs](const TableDataModel& m) {
        dialogs->toast("Table " + m.table.name +
                       " is switched off and takes no orders: switch it on at the back office to seat guests there.");
    };
    grid_->onLayoutChanged = [this]() { grid_->rebuild(); };
    lay->addWidget(grid_, 1);
    tiles_ = new QWidget;
    tileRow_ = new QHBoxLayout(tiles_);
    tileRow_->setContentsMargins(40, 40, 40, 40);
    tileRow_->setSpacing(20);
    lay->addWidget(tiles_, 1);

    barHolder_ = new QWidget;
    auto* holderRow = new QHBoxLayout(barHolder_);
    // The shell's own small strip sits at the bottom left corner.
    holderRow->setContentsMargins(130, 6, 10, 6);
    bar_ = new QFrame;
    bar_->setObjectName(QStringLiteral("tableBar"));
    barRow_ = new QHBoxLayout(bar_);
    barRow_->setContentsMargins(5, 5, 5, 5);
    barRow_->setSpacing(5);
    holderRow->addWidget(bar_);
    lay->addWidget(barHolder_);

    connect(state_.get(), &TableScreenState::changed, this, &TablePage::refresh);
    state_->start();
    refresh();
}

TablePage::~TablePage() = default;

QPushButton* TablePage::command(const QString& label, std::function<void()> action) {
    auto* b = new CommandButton(label);
    b->setObjectName(QStringLiteral("tableCommand"));
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(60);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setToolTip(label);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)]() { action(); });
    return b;
}

QPushButton* TablePage::barButton(const QString& label) const {
    for (auto* b : findChildren<QPushButton*>(QStringLiteral("tableCommand")))
        if (b->toolTip() == label && b->isVisibleTo(const_cast<TablePage*>(this))) return b;
    return nullptr;
}

void TablePage::refresh() {
    TableScreenState& s = *state_;
    Pref& pref = *s.services().pref;
    const QString floorName = s.selectedGroup() ? QString::fromStdString(s.selectedGroup()->floorname) : QStringLiteral("floor");
    floorText_ = s.selectedGroup() ? floorName : QString();

    // Who works here: the terminal and the staff member who entered the PIN.
    QString staff;
    if (auto id = parseInteger(pref.get(key::STAFF_ID)))
        if (auto member = context_.data.attendance().getStaffById(*id)) staff = QString::fromStdString(member->name);
    whoText_ = QString::fromStdString(pref.get(key::termoinal_name)) + QStringLiteral(" - ") + staff;
    who_->setToolTip(whoText_);
    elideHeader();

    const bool dynamic = pref.get(key::DynamicTableView);
    modeSwitch_->setVisible(dynamic && s.enableTable());
    none_->setChecked(s.layoutMode() == TableScreenState::LayoutMode::None);
    adjust_->setChecked(s.layoutMode() == TableScreenState::LayoutMode::Move);

    // The commands, rebuilt as the cached settings say.
    for (QLayout* row : {static_cast<QLayout*>(barRow_), static_cast<QLayout*>(tileRow_)})
        while (QLayoutItem* item = row->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // Hidden at once; deleted later, since a tap on it may be what led here.
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
    struct Command {
        QString label;
        bool shown;
        std::function<void()> action;
    };
    TableScreenState* st = state_.get();
    Dialogs* dialogs = s.services().dialogs;
    const std::vector<Command> commands = {
        {floorName, true,
         [st, dialogs]() {
             if (st->enableTable()) st->selectGroup();
             else dialogs->toast("Please enable tables");
         }},
        {QStringLiteral("Delivery"), s.enableDelivery(), [st]() { st->gotoProduct("delivery"); }},
        {QStringLiteral("Take Away"), s.enableTakeout(), [st]() { st->gotoProduct("takeout"); }},
        {QStringLiteral("Bar"), s.enableBar(), [st]() { st->gotoProduct("bar"); }},
        {QStringLiteral("Orders"), true, [st]() { st->gotoOrders(); }},
    };
    if (s.enableTable()) {
        for (const auto& c : commands)
            if (c.shown) barRow_->addWidget(command(c.label, c.action), 1);
    } else {
        // Without tables the order types stand in the middle as large buttons.
        for (size_t i = 1; i < commands.size(); ++i)
            if (commands[i].shown) {
                QPushButton* b = command(commands[i].label, commands[i].action);
                b->setObjectName(QStringLiteral("tableTile"));
                b->setMaximumHeight(300);
                b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                tileRow_->addWidget(b, 1);
            }
    }
    barHolder_->setVisible(s.enableTable());
    tiles_->setVisible(!s.enableTable());
    noGroup_->setVisible(s.enableTable() && !s.selectedGroup());
    grid_->setVisible(s.enableTable() && s.selectedGroup().has_value());
    grid_->setColumnSetting(s.tableColumn());
    grid_->setMode(s.layoutMode());
    grid_->rebuild();
}

void TablePage::elideHeader() {
    // Long names give way: the floor keeps up to half the width, who works here a third.
    floor_->setText(floor_->fontMetrics().elidedText(floorText_, Qt::ElideRight, std::max(60, width() / 2 - 120)));
    who_->setText(who_->fontMetrics().elidedText(whoText_, Qt::ElideRight, std::max(80, width() / 3)));
}

void TablePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    elideHeader();
}

void TablePage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (firstFrameDone_) return;
    firstFrameDone_ = true;
    QTimer::singleShot(0, this, [this]() { state_->afterFirstFrame(); });
}

void TablePage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Back) {
        state_->backPressed();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TablePage::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::BackButton) {
        state_->backPressed();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

}  // namespace vorn::ui
