/*
 * Opens the dialogs a ticket needs and waits for each answer as a coroutine. An answer of an
 * unexpected shape is treated like no answer, so callers cannot tell it from a dialog that was
 * left.
 */
#include "shared/TicketDialogs.h"

#include "base/Dialogs.h"
#include "shared/DialogKinds.h"

namespace vorn {

QCoro::Task<std::optional<CustomerObject>> TicketDialogs::pickCustomer(std::string orderType) {
    Json args = {{"pickerMode", true}, {"orderType", orderType}};
    const QString route = QString::fromLatin1(kCustomerPicker);
    RouteResult r = co_await dialogs_.navigator().push(route, std::move(args));
    if (!r || !r->is_object()) co_return std::nullopt;
    try {
        co_return CustomerObject::fromJson(*r);
    } catch (const rec::DecodeError&) {
        // Only a decoding failure becomes an empty answer; any other exception reaches the
        // awaiting caller.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<int64_t>> TicketDialogs::pickTable() {
    DialogForm form;
    form.kind = dialogkind::kTableSelector;
    form.title = "Select Table";
    form.dismissible = false;
    RouteResult r = co_await dialogs_.ask(std::move(form));
    // A bare id is tried first, then the "id" member of an object; an id held as text or as a
    // fraction is refused.
    if (r && r->is_number_integer()) co_return r->get<int64_t>();
    if (r && r->is_object()) {
        auto id = r->find("id");
        if (id != r->end() && id->is_number_integer()) co_return id->get<int64_t>();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<int64_t>> TicketDialogs::askGuests() {
    DialogForm form;
    form.kind = dialogkind::kSeatCount;
    form.title = "Number of guests";
    RouteResult r = co_await dialogs_.ask(std::move(form));
    if (r && r->is_number_integer()) co_return r->get<int64_t>();
    co_return std::nullopt;
}

QCoro::Task<void> TicketDialogs::alert(std::string title, std::string text) {
    co_await dialogs_.showAlert(std::move(text), std::move(title));
}

void TicketDialogs::closeOpenDialog() {
    // Without this test, the pop would close the screen itself when no dialog is on top.
    if (isDialogRoute(dialogs_.navigator().currentName())) dialogs_.navigator().pop();
}

}  // namespace vorn
