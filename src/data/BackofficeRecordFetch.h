#pragma once
#include "data/RecordFetchPort.h"

namespace vorn {

class Pref;

// The single-record fetches over the back office's REST paths "product_one" and "modifiers_one".
class BackofficeRecordFetch : public RecordFetchPort {
public:
    explicit BackofficeRecordFetch(const Pref& pref) : pref_(pref) {}
    QCoro::Task<std::optional<ProductObject>> singleProduct(std::string id) override;
    QCoro::Task<std::optional<ModifiersObject>> singleModifier(std::string id) override;

private:
    const Pref& pref_;
};

}  // namespace vorn
