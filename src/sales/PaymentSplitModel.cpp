/*
 * Gives the parts of a split bill their JSON keys and their stored form through one schema.
 */
#include "sales/PaymentSplitModel.h"

namespace vorn {

using S = PaymentSplitModel;

// The index on ticket_id is a plain one because several parts share a ticket; a unique one would
// refuse the second part. A part read without a paid key counts as unpaid.
const rec::Schema<PaymentSplitModel>& PaymentSplitModel::schema() {
    static const rec::Schema<S> s("PaymentSplitModel", "id", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(S, id).json("id"),
                                      VORN_FIELD(S, total_value).json("total_value"),
                                      VORN_FIELD(S, splitted_value).json("splitted_value"),
                                      VORN_FIELD(S, split_count).json("split_count"),
                                      VORN_FIELD(S, paid).json("paid").orDefault(false),
                                      VORN_FIELD(S, ticket_id).json("ticket_id"),
                                      VORN_FIELD(S, selected).json("selected"),
                                  },
                                  {rec::plainIndex({"ticket_id"})});
    return s;
}

}  // namespace vorn
