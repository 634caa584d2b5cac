#include "customerdisplay/Menu.h"

#include "customerdisplay/LineRead.h"

namespace vorn::customerdisplay {

Result<Menu> Menu::fromJson(const Json& j) {
    if (!j.is_object()) return fail("\"menu\" is not an object", Error::Code::Decode);
    Menu m;
    read::Members r(j);
    m.id = r.optionalInt("id");
    m.categoryId = r.optionalInt("category_id");
    m.userId = r.optionalInt("user_id");
    m.name = r.optionalText("name");
    m.description = r.optionalText("description");
    m.salePrice = r.number("sale_price");
    m.photo = r.optionalText("photo");
    m.cost = r.numberOrZero("cost");  // the terminal leaves it out for a product without one
    if (r.failure()) return *r.failure();
    return m;
}

}  // namespace vorn::customerdisplay
