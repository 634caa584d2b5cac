/*
 * Reads a product in two steps: first every member into a result of its own, then, once none has
 * failed, into the Menu. A caller thus gets a whole product or an error, never one filled in by
 * half. Only sale_price has to be there.
 */
#include "customerdisplay/Menu.h"

#include "customerdisplay/LineRead.h"

namespace vorn::customerdisplay {

Result<Menu> Menu::fromJson(const Json& j) {
    if (!j.is_object()) return fail("\"menu\" is not an object", Error::Code::Decode);
    Menu m;
    auto id = read::optionalInt(j, "id");
    auto category = read::optionalInt(j, "category_id");
    auto user = read::optionalInt(j, "user_id");
    auto name = read::optionalText(j, "name");
    auto description = read::optionalText(j, "description");
    auto sale = read::number(j, "sale_price");
    auto photo = read::optionalText(j, "photo");
    auto cost = read::numberOrZero(j, "cost");  // the terminal leaves it out for a product without one
    // The first failure in this order is returned. Past the loop every result holds a value, which
    // the dereferences below rely on.
    for (const Error* e : {id ? nullptr : &id.error(), category ? nullptr : &category.error(), user ? nullptr : &user.error(),
                           name ? nullptr : &name.error(), description ? nullptr : &description.error(), sale ? nullptr : &sale.error(),
                           photo ? nullptr : &photo.error(), cost ? nullptr : &cost.error()})
        if (e) return *e;
    m.id = *id;
    m.categoryId = *category;
    m.userId = *user;
    m.name = *name;
    m.description = *description;
    m.salePrice = *sale;
    m.photo = *photo;
    m.cost = *cost;
    return m;
}

}  // namespace vorn::customerdisplay
