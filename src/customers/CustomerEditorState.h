#pragma once
#include <optional>
#include <string>
#include <vector>

#include "customers/PlaceSearch.h"
#include "record/Value.h"
#include "venue/CustomerObject.h"

namespace vorn {

class DatabaseController;
class Pref;
class Clock;

// The customer form: adds a customer, edits a stored one, or (as a picker) hands the chosen or new
// customer back. Refusals say why and keep the form open with what was typed.
class CustomerEditorState {
public:
    struct Args {
        std::optional<std::string> customerId;
        std::string name;
        bool picker = false;
        std::string orderType;
        static Args fromJson(const Json& j);
    };
    enum class Field { Phone, Name, Address, Notes, Zip, Email, Code };
    struct Fields {
        std::string tel, name, address, notes, zip, email, code;
    };

    // `masterId`: the account's master as "MASTER_ID" holds it.
    CustomerEditorState(DatabaseController& data, Pref& pref, const Clock& clock, Args args, std::string masterId = "NOT_A_CHILD");

    void load();
    Fields& fields() { return f_; }
    const Fields& fields() const { return f_; }
    const std::optional<CustomerObject>& loaded() const { return loaded_; }
    const std::optional<std::string>& idInUse() const { return idInUse_; }
    int64_t freeProducts() const { return freeCount_; }
    const Args& args() const { return args_; }
    std::string mainButtonText() const;

    // Stored customers matching the name or phone typed so far (none for other fields or an empty text),
    // at most `limit`.
    std::vector<CustomerObject> suggestions(Field field, const std::string& text, int64_t limit = 50) const;
    void selectCustomer(const CustomerObject& c);
    // Drops the loaded customer and empties the contact fields; the code and the id in use stay.
    void reset();
    // The chosen place's address and postcode (a place without a postcode keeps the zip as it was).
    void applyPlace(const PlaceDetails& place);

    struct Outcome {
        bool close = false;
        std::optional<Json> result;  // the form's answer when it closes (none: nothing)
        std::string alert;           // why it stays open
    };
    Outcome finalButtonClick();

    // Who owns a new customer: the master account of a child account, else this account.
    static int64_t customerOwnership(const std::string& masterId, const std::string& userId);
    // The phone text has the form of an e-mail address.
    static bool looksLikeEmail(const std::string& text);

private:
    Outcome addCustomer();
    void fill(const CustomerObject& c);
    void loadFreeOrder();
    std::optional<Json> closingResult();

    DatabaseController& data_;
    Pref& pref_;
    const Clock& clock_;
    Args args_;
    std::string masterId_;
    Fields f_;
    std::optional<CustomerObject> loaded_;
    std::optional<std::string> idInUse_;
    int64_t freeCount_ = 0;
};

}  // namespace vorn
