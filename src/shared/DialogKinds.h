#pragma once
// The dialog kinds that more than one area names: one screen asks, another area's view draws it, or two
// screens ask alike. Each kind is declared once; a kind only its own area names stays in that area's
// `dialogkind` list (order/OrderDialogs.h, shared/AdjustmentDialogs.h, tables/BookingServices.h, …). A
// dialog route is "dialog:<kind>" and its args the dialog form (DialogForm::toJson) plus the members named.
namespace vorn::dialogkind {

// answer: the guest count (integer). Order entry and ticket creation ask it.
inline constexpr const char* kSeatCount = "SeatCount";
// The table screen's chooser, over whichever screen asks. answer: {"id": the table's database id,
// "table": the table, "tickets": its open tickets} (a bare id is read too).
inline constexpr const char* kTableSelector = "TableSelector";
// The scale's weighing, drawn by the devices area. answer: the weight read from the scale (number).
inline constexpr const char* kWeight = "WeightDialog";
// The view loads the stored void reasons itself. answer: the reason text (also empty).
inline constexpr const char* kVoidReason = "VoidReasonDialog";
// The long press of a cart line on the order and payment screens: its buttons answer the option chosen.
inline constexpr const char* kMoreOptions = "MoreOptions";

}  // namespace vorn::dialogkind
