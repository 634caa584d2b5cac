#pragma once
// What one cart line's row shows, built from the line and the caller's settings, so the list view only
// paints it and a test can read it. A list of rows is built in list order: the combo headers and the
// combos' combined prices depend on the neighbours.
//
//   CartRowOptions o = CartRowOptions::unsent(inhibitModifierAdded, selectedId);
//   std::vector<CartRowView> rows = buildCartRows(cart, o, names);
#include <QColor>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/OrderModel.h"

namespace vorn::ui {

// The names a row looks up: the combo and the promotion of a line, the staff member of a batch. A build
// asks each id once.
class CartNames {
public:
    virtual ~CartNames() = default;
    virtual QString comboName(const std::string& comboId) = 0;
    virtual QString promoName(const std::string& promoId) = 0;
    virtual QString staffName(int64_t staffId) = 0;
};

// How the caller builds its rows (one set per list kind).
struct CartRowOptions {
    QString keyPrefix = QStringLiteral("un");
    bool italic = false;
    bool showAddRemove = true;                            // the minus sign, the plus button and the delete cell
    bool inhibitWithModifiers = false;                    // ...except on lines that carry modifiers
    bool showDelete = true;                               // the delete icon in the delete cell
    bool sentRules = false;                               // taps only on lines neither voided nor fully paid
    bool hasLongPress = true;                             // a long press does something (and the combo header's edit button)
    std::function<bool(const OrderModel&)> selected;      // highlighted
    std::function<int(const OrderModel&)> selectedCount;  // "n x " before the name
    int productNameSize = 16;                             // the setting "PRODUCT_NAME"
    bool dark = false;

    // The order screen's unsent and sent lists.
    static CartRowOptions unsent(bool inhibitModifierAdded, std::optional<std::string> selectedId);
    static CartRowOptions sent(std::function<bool(const OrderModel&)> selected, std::function<int(const OrderModel&)> selectedCount);
    // Lines that only display (ticket cards, the move dialog).
    static CartRowOptions display(bool italic = false);
};

struct CartSubRow {
    QString text;
    QString amount;
    bool dim = false;
    bool italic = false;
};

struct CartRowView {
    size_t line = 0;  // the line's index in the list given
    QString key;      // prefix + index
    // The combo header above the first line of a combo.
    bool comboHeader = false;
    QString comboName;
    QString comboPrice;
    // The main row.
    QString quantity;
    bool showRemove = false;  // minus sign and delete cell
    bool showDeleteIcon = false;
    bool showAdd = false;
    int selectedCount = 0;
    QString name;
    QString tagName;        // drawn as " ( name ) "
    int64_t paidCount = 0;  // "(n)" after the name when above 0
    bool voided = false;
    QString amount;  // empty for combo lines
    enum class Print { None, Printed, NotPrinted } print = Print::None;
    bool italic = false;
    bool tapEnabled = true;
    bool hasLongPress = true;
    bool selected = false;
    std::vector<CartSubRow> subRows;
    QColor background;
    int nameSize = 16;
};

std::vector<CartRowView> buildCartRows(const std::vector<OrderModel>& lines, const CartRowOptions& options, CartNames* names);
// The combined price of each combo line's combo: the lines of the same combo batch, unit price × count
// less their discount (modifiers and notes left out). Lines without a combo batch get none.
std::vector<std::optional<double>> comboCombinedPrices(const std::vector<OrderModel>& lines);
// The tint of a combo: the low 24 bits of the number the batch's digits spell, at 20 %.
QColor comboTint(const std::string& comboBatch);

// The sent lines grouped by send: batches in order of first appearance, lines in list order.
struct BatchGroup {
    std::string batch;
    std::vector<OrderModel> lines;
};
std::vector<BatchGroup> groupByBatch(const std::vector<OrderModel>& sent);

}  // namespace vorn::ui
