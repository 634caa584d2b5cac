/*
 * Reads one cart line from JSON and hands it on in the form the amount code takes. Reading goes in
 * two steps: the members are first read into results that may hold errors, and the ticket is
 * filled only once these, the menu and the modifiers have all read. A caller therefore gets a
 * complete line or an error.
 */
#include "customerdisplay/TicketObject.h"

#include "customerdisplay/LineRead.h"

namespace vorn::customerdisplay {

Result<TicketObject> TicketObject::fromJson(const Json& j) {
    if (!j.is_object()) return fail("a line is not an object", Error::Code::Decode);
    TicketObject t;
    auto id = read::optionalText(j, "id");
    auto count = read::number(j, "count");
    auto voidItem = read::optionalInt(j, "voidItem");
    auto note = read::optionalText(j, "kitchenNote");
    auto notePrice = read::numberOrZero(j, "notePrice");
    auto discount = read::number(j, "rateOfDiscount");
    auto rate = read::number(j, "tempRate");
    auto size = read::optionalText(j, "size");
    auto paid = read::optionalInt(j, "paidcount");
    auto comboName = read::optionalText(j, "combo_name");
    auto batch = read::optionalText(j, "combo_batch_id");
    auto comboPrice = read::numberOrZero(j, "combo_combined_price", true);
    // The results are dereferenced further down without another check, so a reader added above
    // needs its entry here too. When several members fail, the first in this list is the one
    // reported.
    for (const Error* e :
         {id ? nullptr : &id.error(), count ? nullptr : &count.error(), voidItem ? nullptr : &voidItem.error(),
          note ? nullptr : &note.error(), notePrice ? nullptr : &notePrice.error(), discount ? nullptr : &discount.error(),
          rate ? nullptr : &rate.error(), size ? nullptr : &size.error(), paid ? nullptr : &paid.error(),
          comboName ? nullptr : &comboName.error(), batch ? nullptr : &batch.error(), comboPrice ? nullptr : &comboPrice.error()})
        if (e) return *e;
    auto menu = j.find("menu");
    if (menu == j.end()) return fail("\"menu\" is missing", Error::Code::Decode);
    auto product = Menu::fromJson(*menu);
    if (!product) return product.error();
    auto mods = j.find("modifiers");
    if (mods == j.end() || !mods->is_array()) return fail("\"modifiers\" is not a list", Error::Code::Decode);
    for (const auto& m : *mods) {
        auto mod = Modifier::fromJson(m);
        if (!mod) return mod.error();
        t.modifiers.push_back(std::move(*mod));
    }
    t.id = *id;
    t.count = *count;
    t.voidItem = *voidItem;
    // An absent reason becomes a null value and its type is not checked, so code that shows it
    // must test for a string first.
    t.voidReason = j.value("voidReason", Json());
    t.kitchenNote = *note;
    t.notePrice = *notePrice;
    t.rateOfDiscount = *discount;
    t.tempRate = *rate;
    t.menu = std::move(*product);
    t.size = *size;
    t.paidcount = *paid;
    t.comboName = *comboName;
    // inCombo() asks only whether a value is present, so storing an empty id would make a plain
    // line draw as part of a combo, without its price.
    if (*batch && !(*batch)->empty()) t.comboBatchId = *batch;
    t.tag = j.value("tag", Json());
    t.comboCombinedPrice = *comboPrice;
    return t;
}

AmountLine TicketObject::amountLine() const {
    AmountLine a;
    a.productName = menu.name.value_or("");
    a.count = count;
    a.voidItem = voidItem.value_or(0);
    a.notePrice = notePrice;
    a.rateOfDiscount = rateOfDiscount;
    a.tempRate = tempRate;
    // A modifier without a quantity counts as 0, as it does where the line is drawn.
    for (const auto& m : modifiers) a.modifiers.push_back(ModifierAmount{m.price, m.quantity.value_or(0)});
    return a;
}

}  // namespace vorn::customerdisplay
