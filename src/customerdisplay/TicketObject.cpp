#include "customerdisplay/TicketObject.h"

#include "customerdisplay/LineRead.h"

namespace vorn::customerdisplay {

Result<TicketObject> TicketObject::fromJson(const Json& j) {
    if (!j.is_object()) return fail("a line is not an object", Error::Code::Decode);
    TicketObject t;
    read::Members r(j);
    t.id = r.optionalText("id");
    t.count = r.number("count");
    t.voidItem = r.optionalInt("voidItem");
    t.kitchenNote = r.optionalText("kitchenNote");
    t.notePrice = r.numberOrZero("notePrice");
    t.rateOfDiscount = r.number("rateOfDiscount");
    t.tempRate = r.number("tempRate");
    t.size = r.optionalText("size");
    t.paidcount = r.optionalInt("paidcount");
    t.comboName = r.optionalText("combo_name");
    std::optional<std::string> batch = r.optionalText("combo_batch_id");
    t.comboCombinedPrice = r.numberOrZero("combo_combined_price", true);
    if (r.failure()) return *r.failure();
    auto menu = j.find("menu");
    if (menu == j.end()) return fail("\"menu\" is missing", Error::Code::Decode);
    auto product = Menu::fromJson(*menu);
    if (!product) return product.error();
    t.menu = std::move(*product);
    auto mods = j.find("modifiers");
    if (mods == j.end() || !mods->is_array()) return fail("\"modifiers\" is not a list", Error::Code::Decode);
    for (const auto& m : *mods) {
        auto mod = Modifier::fromJson(m);
        if (!mod) return mod.error();
        t.modifiers.push_back(std::move(*mod));
    }
    t.voidReason = j.value("voidReason", Json());
    if (batch && !batch->empty()) t.comboBatchId = batch;
    t.tag = j.value("tag", Json());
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
    for (const auto& m : modifiers) a.modifiers.push_back(ModifierAmount{m.price, m.quantity.value_or(0)});
    return a;
}

}  // namespace vorn::customerdisplay
