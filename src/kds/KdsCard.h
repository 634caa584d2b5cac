#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kds/KdsController.h"

namespace vorn {

class DatabaseController;
class Pref;

// The settings a ticket card is drawn with, read once for a whole repaint of the grid. A size, height or
// alert time that is no number, and a size or height of 0 or less, take the card's default: the settings
// page stores any text typed into it.
struct KdsCardLook {
    double shortId = 22, tableName = 22, customerName = 18, product = 20, combo = 20, kitchenNote = 16, modifier = 14;
    double buttonHeight = 55;
    double alertMinutes = 10;
    bool mini = false, reduced = false, alternativeCount = false, dark = true;
    std::string me;  // this terminal's id as text: the completion mark

    static KdsCardLook read(const Pref& pref, bool dark);
    static double number(const std::string& text, double fallback, bool positive);
};

struct KdsCardLine {
    std::string lineId;
    std::string heading;  // a combo's heading, at the first line of its batch
    bool indented = false;
    std::string text;
    bool italic = false;
    bool done = false;  // ticked off on this display
    bool voided = false;
    std::string size;
    std::string note;
    std::vector<std::string> modifiers;
};

// What one card shows, worked out without drawing.
struct KdsCardModel {
    std::string ticketId;
    std::string header;  // short number, three blanks, the first price tag
    std::string age;     // MM:SS, from one hour HH:MM:SS
    bool overdue = false;
    std::string type;  // "Online take away"
    std::string table;
    std::string customer;
    std::string pager;
    std::string deliveryTime;
    std::string scheduled;
    std::vector<KdsCardLine> lines;
    bool showLines = true;
    int minLineHeight = 170;
    std::string note;
    bool completedHere = false;
    std::string button;  // "Done" / "Move To Pending"
    bool voidStamp = false, holdStamp = false;
};

enum class KdsCardKind { Grid, Whole };

// Whether a line is ticked off on this display.
using KdsDoneLookup = std::function<bool(const std::string& lineId)>;

KdsCardModel buildKdsCard(const KdsTicket& ticket, const KdsCardLook& look, int64_t nowMs, KdsCardKind kind, DatabaseController& data,
                          const KdsDoneLookup& done);

namespace kdscard {
std::string typeText(const std::string& ticketType);
std::string wrappedCustomerName(const std::string& name);
std::string firstPriceTag(const std::vector<OrderModel>& lines);
// "" when `timeMs` falls on the same local day as `nowMs`, else "dd-MMM ".
std::string ifnotToday(int64_t timeMs, int64_t nowMs);
bool completedHere(const TicketsObject& t, const std::string& me);
}  // namespace kdscard

}  // namespace vorn
