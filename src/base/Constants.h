/*
 * Keeps one macro table of endpoints and expands it twice: into a static getter for each name, and
 * into the list that all() returns. Both forms rest on Entry::url(), which picks the REST or the
 * node base by the row's tag and appends the path. A row added to the table therefore shows up as
 * a getter and in the list with no other edit. The table holds only names, tags and paths. The
 * bases are asked of Config at the moment of the call, so a new flavour, a host override or
 * VORN_SERVER takes effect without rebuilding the list.
 */
#pragma once
// The back office's REST addresses: each entry is a base followed, with no separator, by a fixed path.
// Callers add their own query and hand the address to NetworkUtil.
//
//   QString url = Constants::PING_ME() + "?user_id=" + ...;
//   co_await NetworkUtil().get(url);
//
// Entries are composed at every call from the active flavour, so a flavour chosen on the login page
// reaches the very next request (a table fixed at its first use would keep a failed attempt's server).
// A path that begins with "/" gives a double slash after the base, and is sent so.
#include <QString>
#include <vector>

#include "base/Config.h"

// name, base (Api: Config::endPoint, Node: Config::vornNode), path
#define VORN_ENDPOINTS(X)                                                    \
    X(LOGIN_API, Api, "login")                                               \
    X(TERMINAL_API, Api, "terminal")                                         \
    X(ALL_TERMINAL, Api, "getallterminal")                                   \
    X(VERIFYTOKEN, Api, "verify_token")                                      \
    X(PAIRING_TOKEN, Api, "pairing_token")                                   \
    X(REINITIATE_TOKEN, Api, "store_token")                                  \
    X(PING_ME, Api, "ping_me")                                               \
    X(USER_DATA_MASTER, Api, "user_data")                                    \
    X(PREF_UP_SYNC, Api, "pref")                                             \
    X(ALL_DOWN_SYNC_API, Api, "down-sync")                                   \
    X(All_UP_SYNC_API, Api, "up-sync")                                       \
    X(SYNC_REFRESH, Api, "forcepush")                                        \
    X(TICKETS_RELOAD, Api, "ticketsreload")                                  \
    X(FOOD_MENU_API, Api, "product")                                         \
    X(SINGLE_PRODUCT, Api, "product_one")                                    \
    X(CATEGORY_API, Api, "category")                                         \
    X(SUBCATEGORY_API, Api, "subcategory")                                   \
    X(PRODUCTSIZE_API, Api, "productsize")                                   \
    X(MODIFIER_API, Api, "modifiers")                                        \
    X(SINGLE_MODIFIER, Api, "modifiers_one")                                 \
    X(MODIFIER_CATEGORY_API, Api, "modifierscategory")                       \
    X(PRODUCT_MODIFIER_API, Api, "productmodifiersmapping")                  \
    X(PRO_MOD_MAP_NEW, Api, "ProductModcatMappings")                         \
    X(PRICETAG_API, Api, "pricetag")                                         \
    X(PRODUCTPRICETAG_API, Api, "productpricetags")                          \
    X(PRODUCT_TAG, Api, "product_tags_mobile")                               \
    X(QUICK_NOTE, Api, "quicknote")                                          \
    X(FILES_API, Api, "files_get")                                           \
    X(CATEGORY_AVAILABILITY, Api, "cat_availability")                        \
    X(PRODUCT_UP_SYNC, Api, "product_insert")                                \
    X(CATEGORY_UP_SYNC, Api, "category_insert")                              \
    X(MODIFIERS_UP_SYNC, Api, "modifiers_insert")                            \
    X(DOWN_SYNC_COMBO_CORE, Api, "get_combos")                               \
    X(DOWN_SYNC_COMBO_CATEGORY, Api, "get_combo_cat_app")                    \
    X(DOWN_SYNC_COMBO_PROD, Api, "get_combo_prod_map")                       \
    X(DOWN_SYNC_COMBO_PRODUCT_MAPPING, Api, "product_combo_mapping_app")     \
    X(COMBO_GROUP_GET, Api, "combogroups_get_app")                           \
    X(COMBO_GROUP_PRODUCTS_GET, Api, "combogroup_product_mapping_get_app")   \
    X(PROMO_API, Api, "get_promotion_app")                                   \
    X(PROMOS_RULES_API, Api, "get_promotion_rules_app")                      \
    X(COUPON_SYNC, Api, "get_coupons_kiosk")                                 \
    X(DISCOUNT_SYNC, Api, "discount")                                        \
    X(TABLES_API, Api, "table")                                              \
    X(TABLEGROUP_API, Api, "tablegroup")                                     \
    X(STAFFS_API, Api, "staff")                                              \
    X(ROLE_SYNC, Api, "role")                                                \
    X(VOID_REASON_API, Api, "voidreason")                                    \
    X(PRINTER_SYNC, Api, "printer")                                          \
    X(PRINTER_COPY, Api, "printer-copy-pos")                                 \
    X(CUSTOMER_UP_SYNC, Api, "customers")                                    \
    X(CUSTOMER_AGGRAGATE, Api, "get_customer_aggargate")                     \
    X(WALLET_POINT_DOWNSYNC, Api, "downsync_wallet_points_ratio_redumption") \
    X(PAYMENTTYPE_API, Api, "paymenttype")                                   \
    X(TICKET_UP_SYNC, Api, "ticket")                                         \
    X(TICKET_UP_SYNC_SINGLE, Api, "ticket_one")                              \
    X(ORDER_UP_SYNC, Api, "orders")                                          \
    X(ORDERMODIFIER_UP_SYNC, Api, "ordermodifier")                           \
    X(PAYMENTRECORD_API, Api, "paymentrecord")                               \
    X(ATTENDANCE_API, Api, "attendance")                                     \
    X(GET_SHIFT_STATUS, Api, "get_shop_checkout")                            \
    X(POST_SHIFT_STATUS, Api, "create_shop_checkout")                        \
    X(CASH_UP, Api, "add_cash_up")                                           \
    X(GET_LAST_N_CASHUP, Api, "cashup_listing")                              \
    X(POST_ONLINE_ORDER, Api, "get_online_list")                             \
    X(PENDING_ORDER_COUNT, Api, "get_pending_order_count")                   \
    X(POST_ONLINE_ORDER_STATUS, Api, "update_online_status")                 \
    X(FETCH_ONLINE_ORDER_STATE, Api, "getonlineMetadata")                    \
    X(UPDATE_ONLINE_ORDER_STATE, Api, "updateonlineMetadata")                \
    X(MARK_ORDER_STATUS_CHANGE, Api, "outfor")                               \
    X(ORDER_READY, Api, "mark_as_ready")                                     \
    X(ONLINE_STATUS_SET, Api, "setonlinestatus")                             \
    X(SINGLE_ORDER, Node, "customer/get_order_single")                       \
    X(TABLE_BOOKING, Api, "table_reservation_from_pos")                      \
    X(GET_TABLE_BOOKINGS, Api, "getTableBookings")                           \
    X(ACCEPT_OR_REJECT_TABLE_BOOKING, Api, "acceptOrRejectTableBooking")     \
    X(TABLE_BOOKING_DOWN_SYNC_API, Api, "downsync_table_booking")            \
    X(UPSYNC_TABLE_BOOKING, Api, "upsync_table_booking")                     \
    X(KIOSK_BUFFER_TIME, Api, "kiosk_buffer_time")                           \
    X(SELF_KIOSK_IMAGES, Api, "kiosk_images")                                \
    X(RAZORPAY, Api, "razorpay_pos")                                         \
    X(STRIPE_PAYMENT_STATUS, Api, "stripe_order_status_check")               \
    X(IMAGE_UPLOAD, Api, "uploads3")                                         \
    X(ADD_UPLOAD_MAGE, Node, "customer/customerdisplayim")                   \
    X(GET_UPLOADED_MAGE, Node, "customer/getcustomerdisplayimage")           \
    X(DElETE_UPLOADED_MAGE, Node, "customer/deletecustomerdisplayim/")

namespace vorn {

// Has only static members, so no object is needed. Getter names come from the table's first column
// and must be valid identifiers, each used once: a repeated name would not compile. Renaming a row
// breaks its callers at compile time, whereas a changed path shows only when a request is sent.
struct Constants {
    // The spelling of these values is part of the table, because the macros put a row's second
    // column straight after "Base::". url() sends whatever is not Api to the node base, so a third
    // value would also need its own branch there.
    enum class Base { Api, Node };
    // Filled by position as name, base, path, so the order of the fields has to match the braces
    // in both expanding macros. It holds plain pointers and owns no text. Table entries point to
    // string literals, which last as long as the program, so copies of them stay valid.
    struct Entry {
        // The row's identifier turned into text, so it matches the getter's name letter for
        // letter, mixed case included. The address does not depend on it.
        const char* name;
        Base base;
        // Read as Latin-1 and appended unchanged. DElETE_UPLOADED_MAGE ends with "/", so text a
        // caller adds there becomes the next path segment, while the others need a separator or a
        // "?" first.
        const char* path;
        // The parentheses matter: "+" binds tighter than "?:", so without them the path would be
        // added to the node base only. With VORN_SERVER set to S, LOGIN_API gives S + "/api/login"
        // and SINGLE_ORDER gives S + "/node/customer/get_order_single".
        QString url() const { return (base == Base::Api ? Config::endPoint() : Config::vornNode()) + QLatin1String(path); }
    };

    // The same base an Api entry starts with, without a path; it follows the active flavour too.
    static QString END_POINT_V2() { return Config::endPoint(); }
    static QString CURRENCY() {
        // Made once and then reused, unlike the addresses. That works because Config::currency()
        // returns the same text for every flavour; if it came to depend on the flavour, this would
        // go on giving the first answer.
        static const QString symbol = QString::fromStdString(Config::currency());
        return symbol;
    }

// Each getter makes a temporary Entry and returns its address, so it needs neither all() nor an
// earlier call. The returned string is a snapshot: one that is stored does not follow a later
// change of flavour, so ask again for each request.
#define VORN_ENDPOINT_GETTER(NAME, BASE, PATH) \
    static QString NAME() { return Entry{#NAME, Base::BASE, PATH}.url(); }
    // The getter macro is dropped right after this use, but VORN_ENDPOINTS has to stay defined
    // because all() expands it again.
    VORN_ENDPOINTS(VORN_ENDPOINT_GETTER)
#undef VORN_ENDPOINT_GETTER

    // Every entry, in table order.
    static const std::vector<Entry>& all();
};

}  // namespace vorn
