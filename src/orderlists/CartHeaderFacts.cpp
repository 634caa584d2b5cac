/*
 * Turns a ticket into the finished texts of its card header. cartHeaderFacts reads the ticket and
 * goes to the database for the names behind its ids: the table, the staff and, for the pickup,
 * delivery and online types, the customer. It stores nothing, and parts that do not apply to the
 * ticket stay unset.
 */
#include "orderlists/CartHeaderFacts.h"

#include <QDateTime>
#include <QLocale>
#include <set>

#include "core/Money.h"
#include "data/DatabaseController.h"

namespace vorn {

namespace {
const std::set<std::string> kDeliveryTypes = {"ONLINE_ORDER",     "ONLINE_ORDER_NEW", "ONLINE_PICKUP", "ONLINE_DELIVERY",
                                              "ONLINE_TAKE_AWAY", "PICKUP",           "DELIVERY"};

QString staffName(DatabaseController& data, std::optional<int64_t> id) {
    if (!id) return {};
    auto s = data.attendance().getStaffById(id);
    return s ? QString::fromStdString(s->name) : QString();
}
}  // namespace

QString headerStamp(int64_t epochMs, const QTimeZone& zone) {
    // The AP mark is what makes hh a 12-hour value; the C locale keeps AM and PM the same in
    // whatever language the system runs.
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(epochMs, zone), QStringLiteral("yyyy-MM-dd  hh:mm AP"));
}

CartHeaderFacts cartHeaderFacts(const TicketsObject& t, DatabaseController& data, const QTimeZone& zone) {
    CartHeaderFacts f;
    if (t.ticketType == "dining") {
        // With the table id unset or its record not found, the text is No Table and the guest
        // count is left out.
        const auto table = t.tableId ? data.venue().getTableById(t.tableId) : std::nullopt;
        f.identity = table ? QStringLiteral("Table %1 , %2 guests").arg(QString::fromStdString(table->name)).arg(t.guest.value_or(0))
                           : QStringLiteral("No Table");
    } else {
        f.identity = QString::fromStdString(t.ticketType).toUpper();
    }
    if (t.pagerNo) f.pager = QString::fromStdString(*t.pagerNo);
    f.invoice = QStringLiteral(" #") + QString::fromStdString(t.ticketId);
    f.created = headerStamp(t.createAt, zone);
    if (t.createBy) f.created += QStringLiteral(" , ") + staffName(data, t.createBy);
    if (t.kioskBufferTime) f.kioskPromised = headerStamp(*t.kioskBufferTime, zone);
    if (t.payBy) {
        QString pay = t.payAt ? headerStamp(*t.payAt, zone) : QString();
        f.pay = pay + QStringLiteral(" , ") + staffName(data, t.payBy);
    }
    // Each percentage is taken of the subtotal alone, not of a running sum: 10 on a subtotal of 50
    // gives 10 * 50 / 100 = 5. Zero and negative rates add no row, and rows keep the order of the
    // calls.
    auto adj = [&](const char* label, double pct) {
        if (pct > 0) f.adjustments.emplace_back(QString::fromLatin1(label), QString::fromStdString(moneyText(pct * t.subtotal / 100)));
    };
    adj("Discount : ", t.discount);
    adj("Gratuity : ", t.gratuity);
    adj("Surcharge : ", t.surcharge);
    if (kDeliveryTypes.count(t.ticketType)) {
        std::optional<CustomerObject> stored;
        if (t.customerId) stored = data.customers().getCustomerById(t.customerId);
        const CustomerObject* carried = t.customer.get();
        if (carried || stored) {
            // Chooses field by field: the customer carried on the ticket wins where its text is
            // not empty, and the stored record fills the gaps, so a carried name can stand beside
            // a stored tel. The type branches are there because a member is either a plain string
            // or an optional one.
            auto pick = [&](auto member) -> QString {
                if (carried) {
                    const auto& v = carried->*member;
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                        if (!v.empty()) return QString::fromStdString(v);
                    } else if (v && !v->empty()) {
                        return QString::fromStdString(*v);
                    }
                }
                if (stored) {
                    const auto& v = (*stored).*member;
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return QString::fromStdString(v);
                    else return v ? QString::fromStdString(*v) : QString();
                }
                return {};
            };
            f.customerLine = pick(&CustomerObject::name) + QStringLiteral(" - ") + pick(&CustomerObject::tel) + QStringLiteral(" - ") +
                             pick(&CustomerObject::email);
            f.addressLine = pick(&CustomerObject::addressLine1);
        }
        if (t.deliveryType && !t.deliveryType->empty()) {
            QString d = QString::fromStdString(*t.deliveryType);
            // The time is added for SCHEDULED alone; ASAP stays bare even when a delivery time is
            // set.
            if (*t.deliveryType == "SCHEDULED" && t.deliveryTime)
                d += QStringLiteral(" - ") +
                     QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(*t.deliveryTime, zone), QStringLiteral("dd-MM-yyyy hh:mm AP"));
            f.delivery = d;
        }
    }
    return f;
}

}  // namespace vorn
