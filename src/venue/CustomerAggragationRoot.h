#pragma once
#include <vector>

#include "record/Codec.h"
#include "venue/CustomerObject.h"

namespace vorn {

// The reply of the customer-aggregate request: one customer with its payment records and its tickets.
// The sales records name it with their own types (`BasicCustomerAggregation<PaymentRecordObject,
// TicketsObject>`); each element type needs `static fromJson(const Json&)` and `toJson()`.
template <class Payment, class Ticket>
struct BasicCustomerAggregation {
    bool status = false;
    std::vector<Payment> all_transaction;
    std::vector<Ticket> alltickets;
    CustomerObject data;

    // Throws rec::DecodeError: a bad element fails the whole reply.
    static BasicCustomerAggregation fromJson(const Json& j) {
        static const std::string kind = "CustomerAggragationRoot";
        if (!j.is_object()) throw rec::DecodeError(kind, "", "expected an object, got " + rec::jsonTypeName(j));
        BasicCustomerAggregation out;
        auto st = j.find("status");
        if (st == j.end() || !st->is_boolean())
            throw rec::DecodeError(kind, "", "\"status\": expected boolean");
        out.status = st->template get<bool>();
        readList(j, "all_transaction", out.all_transaction);
        readList(j, "alltickets", out.alltickets);
        auto d = j.find("data");
        if (d == j.end() || !d->is_object()) throw rec::DecodeError(kind, "", "\"data\": expected a customer object");
        out.data = CustomerObject::fromJson(*d);
        return out;
    }

    Json toJson() const {
        Json j = Json::object();
        j["status"] = status;
        j["all_transaction"] = listJson(all_transaction);
        j["alltickets"] = listJson(alltickets);
        j["data"] = data.toJson();
        return j;
    }

private:
    template <class E>
    static void readList(const Json& j, const char* key, std::vector<E>& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;  // none: an empty list
        if (!it->is_array())
            throw rec::DecodeError("CustomerAggragationRoot", "", std::string("\"") + key + "\": expected a list");
        for (const auto& e : *it) {
            if (!e.is_object())
                throw rec::DecodeError("CustomerAggragationRoot", "",
                                       std::string("\"") + key + "\": expected objects, got " + rec::jsonTypeName(e));
            out.push_back(E::fromJson(e));
        }
    }
    template <class E>
    static Json listJson(const std::vector<E>& xs) {
        Json arr = Json::array();
        for (const auto& x : xs) arr.push_back(x.toJson());
        return arr;
    }
};

// Parses the reply text; a failure anywhere is logged and fails the whole reply.
template <class Payment, class Ticket>
Result<BasicCustomerAggregation<Payment, Ticket>> customerAggregationFromJson(std::string_view text) {
    auto parsed = rec::parseJson(text);
    if (!parsed) return parsed.error();
    try {
        return BasicCustomerAggregation<Payment, Ticket>::fromJson(*parsed);
    } catch (const rec::DecodeError& e) {
        return rec::logDecodeFailure(e);
    }
}

}  // namespace vorn
