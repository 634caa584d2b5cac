/*
 * Reads a modifier whole or not at all: the four members are read first and copied only when all
 * of them succeeded. Only price has to be present; the others may be missing or null.
 */
#include "customerdisplay/Modifier.h"

#include "customerdisplay/LineRead.h"

namespace vorn::customerdisplay {

Result<Modifier> Modifier::fromJson(const Json& j) {
    if (!j.is_object()) return fail("a modifier is not an object", Error::Code::Decode);
    Modifier m;
    auto id = read::optionalInt(j, "id");
    auto quantity = read::optionalInt(j, "quantity");
    auto name = read::optionalText(j, "name");
    auto price = read::number(j, "price");
    // These checks must stay ahead of the dereferences below, which need a value in each result.
    if (!id) return id.error();
    if (!quantity) return quantity.error();
    if (!name) return name.error();
    if (!price) return price.error();
    m.id = *id;
    m.quantity = *quantity;
    m.name = *name;
    m.price = *price;
    return m;
}

}  // namespace vorn::customerdisplay
