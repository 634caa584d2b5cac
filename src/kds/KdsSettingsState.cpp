/*
 * Reads, checks and writes the kitchen display's settings for a page that keeps no values of its
 * own. Getters go to the preference store on each call, and typed numbers are checked before they
 * are stored, so a refused entry leaves the old value in force. The category dialog works on a
 * plain vector of ids: initialSelection() fills it from the stored text, toggle() edits it in
 * memory, and nothing is kept until saveSelection() writes it back. The list it chooses from comes
 * from fetchCategories(), which hands the reply to parseCategories().
 */
#include "kds/KdsSettingsState.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

#include "base/Config.h"
#include "base/NetworkUtil.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "core/ParseInteger.h"
#include "kds/KdsCard.h"
#include "kds/KdsSettings.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {
// The venue's categories: names and ids.
constexpr size_t kCategoryListBytes = 8 * 1024 * 1024;

std::string oneDecimal(double v) { return QString::number(v, 'f', 1).toStdString(); }

// Sizes a card can be drawn at: below 1 nothing shows, above 200 one word fills the screen.
constexpr double kLeastSize = 1;
constexpr double kMostSize = 200;

}  // namespace

// Each item name plus "size" forms the stored key, "product" giving "productsize", so renaming an
// item here loses the size already stored for it.
const std::vector<KdsSettingsState::SizeRow>& KdsSettingsState::sizeRows() {
    static const std::vector<SizeRow> rows = {
        {"ticketType", 22},          {"customerName", 22}, {"shortId", 22},     {"tableName", 22}, {"TimeDiff", 10}, {"product", 20},
        {"kitchen_note", 10},        {"size", 10},         {"item_height", 10}, {"modifier", 10},  {"combo", 20},    {"TIME_SIZE", 15},
        {"done_button_height_", 55},
    };
    return rows;
}

// The page shows its own row default while nothing is stored; the cards read theirs (key::kdsSize).
std::string KdsSettingsState::sizeText(const SizeRow& row) const {
    // The contains() check is needed because the setting carries the card's default, not the
    // page's: with nothing stored, customerName shows "22.0" here while kdsSize() holds "18.0" for
    // it.
    const ComposedSetting<std::string> s = key::kdsSize(row.item);
    return pref_.contains(s.key) ? pref_.get(s) : oneDecimal(row.rowDefault);
}

bool KdsSettingsState::stepSize(const SizeRow& row, int delta) {
    bool ok = false;
    const double v = QString::fromStdString(sizeText(row)).trimmed().toDouble(&ok);
    // Checked on the result, not the starting value: 1.5 with a delta of -1 would give 0.5, so it
    // is refused and nothing is written.
    if (!ok || v + delta < kLeastSize) return false;
    return pref_.set(key::kdsSize(row.item), oneDecimal(v + delta)).ok();
}

Status KdsSettingsState::setSizeText(const SizeRow& row, const std::string& text) {
    bool ok = false;
    const double v = QString::fromStdString(text).trimmed().toDouble(&ok);
    if (!ok || v < kLeastSize || v > kMostSize)
        return fail("a size is a number from 1 to 200, such as " + oneDecimal(row.rowDefault) + "; the size stays " + sizeText(row),
                    Error::Code::Invalid);
    // Stores the text as typed apart from outer spaces, so " 22 " becomes "22", whereas stepSize()
    // always writes one decimal.
    return pref_.set(key::kdsSize(row.item), QString::fromStdString(text).trimmed().toStdString());
}

Status KdsSettingsState::setWholeText(const Setting<std::string>& s, const std::string& value, int least, const char* unit) {
    const std::string trimmed = QString::fromStdString(value).trimmed().toStdString();
    const std::optional<int64_t> n = parseInteger(trimmed);
    // The upper limit of 100000 applies to every setting that passes through here; `least` is the
    // caller's choice.
    if (!n || *n < least || *n > 100000)
        return fail("type a whole number of " + std::string(unit) + " of at least " + std::to_string(least) + "; it stays " + pref_.get(s),
                    Error::Code::Invalid);
    return pref_.set(s, trimmed);
}

std::string KdsSettingsState::text(const Setting<std::string>& s) const { return pref_.get(s); }
void KdsSettingsState::setText(const Setting<std::string>& s, const std::string& value) { (void)pref_.set(s, value); }
bool KdsSettingsState::flag(const Setting<bool>& s) const { return pref_.get(s); }
void KdsSettingsState::setFlag(const Setting<bool>& s, bool on) { (void)pref_.set(s, on); }

bool KdsSettingsState::relayButtonsShown() const { return !pref_.get(key::ORDER_RELAY).empty(); }

Result<std::vector<KdsSettingsState::Category>> KdsSettingsState::parseCategories(const std::string& body) {
    const Json j = rec::parseJsonText(body, kCategoryListBytes);
    if (j.is_discarded() || !j.is_object()) return fail("the category list is not a JSON object", Error::Code::Decode);
    auto it = j.find("data");
    if (it == j.end() || !it->is_array()) return fail("the category list holds no \"data\" list", Error::Code::Decode);
    std::vector<Category> out;
    // Entries that are not objects are dropped, but an object without a usable id or name is kept
    // with id 0 or an empty name. An id may come as a number or as text, so 12 and "12" give the
    // same category.
    for (const auto& c : *it) {
        if (!c.is_object()) continue;
        Category cat;
        if (auto id = c.find("cat_id"); id != c.end()) {
            if (id->is_number_integer()) cat.id = id->get<int64_t>();
            else if (id->is_string()) cat.id = parseInteger(id->get<std::string>()).value_or(0);
        }
        if (auto name = c.find("cat_name"); name != c.end() && name->is_string()) cat.name = name->get<std::string>();
        out.push_back(std::move(cat));
    }
    return out;
}

QCoro::Task<Result<std::vector<KdsSettingsState::Category>>> KdsSettingsState::fetchCategories(const Pref& pref) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("verification_code"), QString::fromStdString(pref.get(key::kds_category_code)));
    query.addQueryItem(QStringLiteral("kiosk_owner"), QString::fromStdString(pref.get(key::USER_ID)));
    QString url = Config::endPoint() + QStringLiteral("kds/category?") + query.toString(QUrl::FullyEncoded);
    NetworkUtil client(pref);
    // The client is a local of the coroutine, so it stays alive until the reply is in. A transport
    // error is passed on as it is; an empty body counts as a network error instead of reaching the
    // parser.
    Result<std::string> body = co_await client.getString(std::move(url));
    if (!body) co_return body.error();
    if (body->empty()) co_return fail("the back office did not answer the category list", Error::Code::Network);
    co_return parseCategories(*body);
}

// Every piece between commas yields one id, so positions are kept: "3,,7" gives 3, 0, 7. The loop
// adds before it tests for the end, which is why an empty setting still gives one 0.
std::vector<int64_t> KdsSettingsState::initialSelection() const {
    const std::string s = pref_.get(key::exclusion_categories);
    std::vector<int64_t> out;
    size_t start = 0;
    while (true) {
        const size_t comma = s.find(',', start);
        out.push_back(parseInteger(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)).value_or(0));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

void KdsSettingsState::toggle(std::vector<int64_t>& selection, int64_t id, bool on) {
    if (on) {
        selection.push_back(id);
        return;
    }
    if (auto it = std::find(selection.begin(), selection.end(), id); it != selection.end()) selection.erase(it);
}

// Joins without spaces, 5 and 12 giving "5,12". An empty selection is stored as empty text, which
// initialSelection() reads back as the single id 0, not as an empty list.
void KdsSettingsState::saveSelection(const std::vector<int64_t>& selection) {
    std::string out;
    for (size_t i = 0; i < selection.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(selection[i]);
    }
    (void)pref_.set(key::exclusion_categories, out);
}

}  // namespace vorn
