#include "customerdisplay/Modifier.h"

#include "customerdisplay/LineRead.h"

namespace vorn::customerdisplay {

Result<Modifier> Modifier::fromJson(const Json& j) {
    if (!j.is_object()) return fail("a modifier is not an object", Error::Code::Decode);
    Modifier m;
    read::Members r(j);
    m.id = r.optionalInt("id");
    m.quantity = r.optionalInt("quantity");
    m.name = r.optionalText("name");
    m.price = r.number("price");
    if (r.failure()) return *r.failure();
    return m;
}

}  // namespace vorn::customerdisplay
