/*
 * Holds the customer form's fields and carries them into the store. load() or selectCustomer()
 * fills the fields and loaded_; finalButtonClick() checks the fields, then adds a customer when
 * loaded_ is empty or updates the loaded one. idInUse_ names the customer the form is working
 * with, and it is set before closingResult() builds the answer from it. The constructor does not
 * read the store, so load() has to run before the form shows a stored customer.
 */
#include "customers/CustomerEditorState.h"

#include <QRegularExpression>
#include <cstdlib>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "customers/CustomerSettings.h"
#include "data/DataSettings.h"
#include "data/DatabaseController.h"

namespace vorn {

namespace q = store::q;

namespace {
const QString kArea = QStringLiteral("customers");

// Text that does not start with a number gives 0, and so does an empty text; customerOwnership()
// relies on this to treat such a master id as none.
int64_t asInt(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10); }

constexpr int kLongestName = 100;

// A telephone number holds no letters: "call me" or a name typed in the wrong field is not one.
bool looksLikePhone(const std::string& text) {
    // Only the plain letters a to z and A to Z are refused; digits, spaces, "+" and other signs
    // pass.
    for (char ch : text)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return false;
    return true;
}

std::string describe(const CustomerObject& c) {
    std::string who = c.name.empty() ? std::string("another customer") : c.name;
    return who + " (#" + c.customerId + ")";
}
}  // namespace

// Input that is no object gives the defaults, and a text value of another type is ignored. The
// null default makes a missing key fail is_string(), so j[...] is read only where the key exists.
// One of the three picker keys being true is enough.
CustomerEditorState::Args CustomerEditorState::Args::fromJson(const Json& j) {
    Args a;
    if (!j.is_object()) return a;
    if (j.value("customerId", Json()).is_string()) a.customerId = j["customerId"].get<std::string>();
    if (j.value("name", Json()).is_string()) a.name = j["name"].get<std::string>();
    a.picker =
        j.value("isPicker", Json(false)) == true || j.value("picker", Json(false)) == true || j.value("pickerMode", Json(false)) == true;
    if (j.value("orderType", Json()).is_string()) a.orderType = j["orderType"].get<std::string>();
    return a;
}

CustomerEditorState::CustomerEditorState(DatabaseController& data, Pref& pref, const Clock& clock, Args args, std::string masterId)
    : data_(data), pref_(pref), clock_(clock), args_(std::move(args)), masterId_(std::move(masterId)) {
    // An empty id means the same as none, so the form opens for adding. This has to come before
    // idInUse_ is copied from it.
    if (args_.customerId && args_.customerId->empty()) args_.customerId.reset();
    idInUse_ = args_.customerId;
}

// With user "7", master "42" gives owner 42, while master "0" or "NOT_A_CHILD" gives 7.
int64_t CustomerEditorState::customerOwnership(const std::string& masterId, const std::string& userId) {
    // A master id that was never fetched ("0") or says "no master" leaves the customer with this account.
    if (masterId == "NOT_A_CHILD" || asInt(masterId) <= 0) return asInt(userId);
    return asInt(masterId);
}

bool CustomerEditorState::looksLikeEmail(const std::string& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)"));
    return re.match(QString::fromStdString(text)).hasMatch();
}

void CustomerEditorState::fill(const CustomerObject& c) {
    f_.tel = c.tel;
    f_.name = c.name;
    f_.address = c.addressLine1.value_or("");
    // The notes are kept in addressLine2; both save paths write them back there.
    f_.notes = c.addressLine2.value_or("");
    f_.zip = c.zipCode.value_or("");
    f_.email = c.email;
    // A customer without a code shows the customer id instead, so an edit does not start with an
    // empty code, which finalButtonClick() refuses.
    f_.code = c.customerCode && !c.customerCode->empty() ? *c.customerCode : c.customerId;
}

void CustomerEditorState::load() {
    if (!args_.customerId) {
        f_ = Fields{};
        f_.name = args_.name;
        loaded_.reset();
    } else if (auto c = data_.customers().getCustomerById(args_.customerId)) {
        loaded_ = *c;
        fill(*c);
    } else {
        // The id has no stored record: the form starts empty, and with loaded_ empty
        // finalButtonClick() takes the adding path.
        f_ = Fields{};
        loaded_.reset();
    }
    loadFreeOrder();
}

void CustomerEditorState::loadFreeOrder() {
    // Without an id the count keeps its last value, which is 0 at first.
    if (idInUse_) freeCount_ = data_.deals().getfreeOrdersCount(*idInUse_);
}

std::string CustomerEditorState::mainButtonText() const {
    if (args_.picker) return "Proceed";
    return args_.customerId ? "Update" : "Add";
}

std::vector<CustomerObject> CustomerEditorState::suggestions(Field field, const std::string& text, int64_t limit) const {
    if (text.empty() || pref_.get(key::DISABLE_CUSTOMER_SEARCH_ON_ADD_CUSTOMER)) return {};
    if (field != Field::Name && field != Field::Phone) return {};
    auto query = data_.store().query<CustomerObject>();
    // The typed text is a bound value compared as text, never a pattern.
    if (field == Field::Name) query.where(q::containsFold(&CustomerObject::name, text));
    else query.where(q::contains(&CustomerObject::tel, text));
    // Soft-deleted customers stay in the table, so they have to be filtered out here.
    query.where(q::eq(&CustomerObject::isDelete, int64_t{0}));
    query.limit(limit);
    return query.findAll();
}

void CustomerEditorState::selectCustomer(const CustomerObject& c) {
    loaded_ = c;
    // From here on a picker hands back this customer. args_.customerId is not changed, so the main
    // button keeps its text.
    idInUse_ = c.customerId;
    fill(c);
    loadFreeOrder();
}

void CustomerEditorState::reset() {
    loaded_.reset();
    // The code is saved across the clearing of the fields. As loaded_ is now empty, the next save
    // adds a customer, whose code addCustomer() sets from the new id and not from this field.
    const std::string code = f_.code;
    f_ = Fields{};
    f_.code = code;
}

void CustomerEditorState::applyPlace(const PlaceDetails& place) {
    f_.address = HttpPlaceSearch::shownAddress(place.formattedAddress);
    if (place.postalCode) f_.zip = *place.postalCode;
}

CustomerEditorState::Outcome CustomerEditorState::addCustomer() {
    Outcome out;
    // finalButtonClick has checked the fields. The number is compared on its digits exactly: "*" or "?"
    // typed in it are characters, not wildcards.
    if (!f_.tel.empty()) {
        if (auto other = data_.customers().isCustomerAvailableInThisPhoneNumber(f_.tel)) {
            out.alert = "Already a customer with this number";
            return out;
        }
    }
    if (!f_.email.empty()) {
        if (auto other = data_.customers().findCustomerByEmail(f_.email)) {
            out.alert = "This e-mail address already belongs to " + describe(*other) + ": use another address or pick that customer.";
            return out;
        }
    }
    const int64_t terminal = asInt(pref_.get(key::TERMINAL_ID));
    const int64_t now = clock_.nowMs();
    CustomerObject c;
    // The id is the terminal's number followed by the time in milliseconds: terminal 3 at
    // 1700000000000 gives "31700000000000". It also serves as the first customer code.
    c.customerId = std::to_string(terminal) + std::to_string(now);
    c.customerCode = c.customerId;
    c.userId = customerOwnership(masterId_, pref_.get(key::USER_ID));
    c.terminalId = terminal;
    c.tel = f_.tel;
    c.name = f_.name;
    c.addressLine1 = f_.address;
    c.addressLine2 = f_.notes;
    c.zipCode = f_.zip;
    c.email = f_.email;
    c.isDelete = 0;
    c.credit = 0;
    c.loyalitys = 0.0;
    // 0 marks the record as holding changes not uploaded yet.
    c.isSync = 0;
    c.selected = false;
    c.updateAt = now;
    Result<int64_t> added = data_.customers().addCustomer(c);
    // On failure loaded_ and idInUse_ keep their values and the form stays open, so the button can
    // be pressed again.
    if (!added) {
        Log::error(kArea, QStringLiteral("customer not added: %1").arg(QString::fromStdString(added.error().message)));
        out.alert = "The customer could not be stored: " + added.error().message + ". Try again.";
        return out;
    }
    idInUse_ = c.customerId;
    loaded_ = data_.customers().getCustomerById(c.customerId);
    out.close = true;
    return out;
}

// A picker gets the whole record as JSON, or nothing if it is not stored. Otherwise only a newly
// added customer is answered, by its id; an edit, known by args_.customerId, returns nothing.
std::optional<Json> CustomerEditorState::closingResult() {
    if (args_.picker) {
        auto c = data_.customers().getCustomerById(idInUse_);
        return c ? std::optional<Json>(c->toJson()) : std::nullopt;
    }
    if (!args_.customerId && idInUse_) return Json(*idInUse_);
    return std::nullopt;
}

CustomerEditorState::Outcome CustomerEditorState::finalButtonClick() {
    Outcome out;
    // The mandatory fields depend on the order type, so they are checked only for a picker that
    // was given one.
    if (args_.picker && !args_.orderType.empty()) {
        const std::string& t = args_.orderType;
        if (pref_.get(key::customerInfoMandatory(t, "Name")) && f_.name.empty()) {
            out.alert = "Please select customer Name to forward";
            return out;
        }
        if (pref_.get(key::customerInfoMandatory(t, "Address")) && f_.address.empty()) {
            out.alert = "Please add Customer Address forward";
            return out;
        }
        if (pref_.get(key::customerInfoMandatory(t, "Telephone")) && f_.tel.empty()) {
            out.alert = "Please add Customer Telephone forward";
            return out;
        }
    }
    if (f_.name.empty()) {
        // A new customer's details typed without a name are kept on the form, never dropped unsaid.
        const bool typed = !f_.tel.empty() || !f_.email.empty() || !f_.address.empty() || !f_.notes.empty() || !f_.zip.empty();
        if (!loaded_ && typed) {
            out.alert = "Enter the customer's name: nothing was saved, and what you typed is kept.";
            return out;
        }
        out.close = true;
        out.result = Json(-1);
        return out;
    }
    // Counted in QString's UTF-16 units, not in bytes, so an accented letter such as "é" does not
    // count as two. A name of 100 passes and one of 101 is refused.
    if (const qsizetype length = QString::fromStdString(f_.name).size(); length > kLongestName) {
        out.alert = "A name can be at most " + std::to_string(kLongestName) + " characters (this one has " + std::to_string(length) +
                    "): nothing was saved.";
        return out;
    }
    if (!f_.tel.empty() && (looksLikeEmail(f_.tel) || !looksLikePhone(f_.tel))) {
        out.alert = "Enter a valid Phone no";
        return out;
    }
    if (!f_.email.empty() && !looksLikeEmail(f_.email)) {
        out.alert = "Enter a valid e-mail address, like name@example.com: nothing was saved.";
        return out;
    }
    if (!loaded_) {
        Outcome added = addCustomer();
        // Without `close` the outcome carries the alert that says why nothing was added, so it is
        // passed on as it is.
        if (!added.close) return added;
        out.close = true;
        out.result = closingResult();
        return out;
    }
    if (f_.code.empty()) {
        out.alert = "Enter a customer code: the changes were not saved.";
        return out;
    }
    // Finding the code on this same customer is no clash; otherwise saving with an unchanged code
    // would be refused.
    if (auto holder = data_.customers().getCustomerByCustomerCode(f_.code); holder && holder->customerId != loaded_->customerId) {
        out.alert = "Customer Code already exists";
        return out;
    }
    // The edit keeps the stored record's owner: this terminal's account is not the customer's owner.
    CustomerObject stored = data_.customers().getCustomerById(loaded_->customerId).value_or(*loaded_);
    // Starts from the record as stored now, so what the form does not show, such as the credit,
    // keeps its current value instead of the one from when the form was loaded.
    CustomerObject c = stored;
    c.customerCode = f_.code;
    c.tel = f_.tel;
    c.name = f_.name;
    c.addressLine1 = f_.address;
    c.addressLine2 = f_.notes;
    c.zipCode = f_.zip;
    c.email = f_.email;
    // Marks the edit as waiting for upload; until then CustomerAccount::credit() uses this
    // terminal's balance.
    c.isSync = 0;
    if (Status st = data_.customers().updateCustomer(c.customerId, c); !st) {
        Log::error(kArea, QStringLiteral("customer %1 not saved: %2")
                              .arg(QString::fromStdString(c.customerId), QString::fromStdString(st.error().message)));
        out.alert = "The changes could not be saved: " + st.error().message + ". Try again.";
        return out;
    }
    idInUse_ = c.customerId;
    loaded_ = data_.customers().getCustomerById(c.customerId);
    out.close = true;
    out.result = closingResult();
    return out;
}

}  // namespace vorn
