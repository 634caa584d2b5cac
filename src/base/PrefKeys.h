/*
 * Keeps the names of stored settings in four X-macro lists, one row per setting, and expands them
 * into arrays and constants that code can loop over or name. Flag, text and own-text rows give
 * only a string in an array, while a last-sync row gives both a typed constant and an entry in an
 * array. A hand-written list names the settings bound to one terminal, and `isLocalOnly` searches
 * it; `isSynced` is declared here as the wider question of what travels. The helper macros exist
 * only between their definitions and the `#undef` lines, so every expansion has to sit between the
 * two. The last functions build keys from a terminal id or a date and return them with their
 * default.
 */
#pragma once
// The catalogue of the settings keys as names, for the settings sync's allow-list, and the last-sync times
// of the record kinds. Each setting itself (its default and label) is declared in its area
// (`<area>/<Area>Settings.h`, see base/Setting.h); this list only says which names travel.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// Flags.
#define VORN_PREF_FLAG_KEYS(X)                                                                \
    X(ALERT_ON_DECLINED_PAYMENTS, "ALERT_ON_DECLINED_PAYMENTS")                               \
    X(ALERT_ON_FASTCASH, "ALERT_ON_FASTCASH")                                                 \
    X(AlertOnSuccessfullPayments, "AlertOnSuccessfullPayments")                               \
    X(ALLOW_VOID_IN_PAID_TICKET, "ALLOW_VOID_IN_PAID_TICKET")                                 \
    X(alt_table_option, "alt_table_option")                                                   \
    X(ALTERNATIVECOUNT, "ALTERNATIVECOUNT")                                                   \
    X(AUTO_ACCEPT_ORDER, "AUTO_ACCEPT_ORDER")                                                 \
    X(AUTO_ACCEPT_TABLE_ORDER, "AUTO_ACCEPT_TABLE_ORDER")                                     \
    X(AUTO_BACK_NAV_SELFKIOSK, "AUTO_BACK_NAV_SELFKIOSK")                                     \
    X(AUTO_LOCK_SCREEN, "AUTO_LOCK_SCREEN")                                                   \
    X(AUTO_LOGOUT, "AUTO_LOGOUT")                                                             \
    X(AUTO_MODIFIER, "AUTO_MODIFIER")                                                         \
    X(AUTO_PRICE_TAG_POPUP, "AUTO_PRICE_TAG_POPUP")                                           \
    X(AUTO_PRINT_RECEIPT, "AUTO_PRINT_RECEIPT")                                               \
    X(AutoReTryForkitchenPrint, "AutoReTryForkitchenPrint")                                   \
    X(bar_mode, "bar_mode")                                                                   \
    X(BIG_ORDER_PRINT, "BIG_ORDER_PRINT")                                                     \
    X(CAN_PROCESS_ZERO_ORDER, "CAN_PROCESS_ZERO_ORDER")                                       \
    X(CAS_BARCODE, "CAS_BARCODE")                                                             \
    X(CASH_DRAWER_VIA_RECEIPT_PRINTER, "CASH_DRAWER_VIA_RECEIPT_PRINTER")                     \
    X(CASH_IN_VISIBILITY, "CASH_IN_VISIBILITY")                                               \
    X(CASH_OUT_ENABLED, "CASH_OUT_ENABLED")                                                   \
    X(CASH_OUT_WINDCAVE, "CASH_OUT_WINDCAVE")                                                 \
    X(CENTER_ALIGN_CATEGORY_NAME, "CENTER_ALIGN_CATEGORY_NAME")                               \
    X(CENTRAL_SHORT_ID, "CENTRAL_SHORT_ID")                                                   \
    X(checkDrawerOnEftPosPayment, "checkDrawerOnEftPosPayment")                               \
    X(CLUSTER_HEAD, "CLUSTER_HEAD")                                                           \
    X(ColorAletForUnprintedOrderInTableButton, "ColorAletForUnprintedOrderInTableButton")     \
    X(COMBO_VISIBILITY, "COMBO_VISIBILITY")                                                   \
    X(COMPLETE_DATA_DOWNSYNC, "COMPLETE_DATA_DOWNSYNC")                                       \
    X(CONTAINS_CHINEESE, "CONTAINS_CHINEESE")                                                 \
    X(CUSTOMER_DISPLAY, "CUSTOMER_DISPLAY")                                                   \
    X(CustomerPaylaterPaidTransactionVisibility, "CustomerPaylaterPaidTransactionVisibility") \
    X(CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS, "CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS")               \
    X(DARK_THEME, "DARK_THEME")                                                               \
    X(DEPARTMENT_NAME_IN_BOTTOM, "DEPARTMENT_NAME_IN_BOTTOM")                                 \
    X(DISABLE_CUSTOMER_SEARCH_ON_ADD_CUSTOMER, "DISABLE_CUSTOMER_SEARCH_ON_ADD_CUSTOMER")     \
    X(DISABLE_TABLE_COVER, "DISABLE_TABLE_COVER")                                             \
    X(DISCOUNT_SHOWN_IN_COMBBO, "DISCOUNT_SHOWN_IN_COMBBO")                                   \
    X(DoNotPrintVoidOrderInReceipt, "DoNotPrintVoidOrderInReceipt")                           \
    X(DONT_SHOW_TABLES, "DONT_SHOW_TABLES")                                                   \
    X(DRAWER_TYPE, "DRAWER_TYPE")                                                             \
    X(DRAWER_USB, "DRAWER_USB")                                                               \
    X(DynamicTableView, "DynamicTableView")                                                   \
    X(EFTPOS_ON_KIOSK, "EFTPOS_ON_KIOSK")                                                     \
    X(EFTPOSENABLE, "EFTPOSENABLE")                                                           \
    X(ENABLE_BAR, "ENABLE_BAR")                                                               \
    X(ENABLE_DELIVERY, "ENABLE_DELIVERY")                                                     \
    X(ENABLE_ONLINE_ORDER, "ENABLE_ONLINE_ORDER")                                             \
    X(ENABLE_PICKUP, "ENABLE_PICKUP")                                                         \
    X(ENABLE_TABLE, "ENABLE_TABLE")                                                           \
    X(ENABLE_TAKEOUT, "ENABLE_TAKEOUT")                                                       \
    X(ENLARDED_SUB_CATEGORY, "ENLARDED_SUB_CATEGORY")                                         \
    X(FAST_CASH, "FAST_CASH")                                                                 \
    X(firebase_push, "firebase_push")                                                         \
    X(FIRST_LOGIN, "FIRST_LOGIN")                                                             \
    X(FORCE_RESPONSIVE, "FORCE_RESPONSIVE")                                                   \
    X(GAP_AFTER_PRODUCT_PRINT_IN_GROUP, "GAP_AFTER_PRODUCT_PRINT_IN_GROUP")                   \
    X(GRIDSTYLECATEGORY, "GRIDSTYLECATEGORY")                                                 \
    X(GROUP_CATEGORY, "GROUP_CATEGORY")                                                       \
    X(hide_dine_in_from_home, "hide_dine_in_from_home")                                       \
    X(HIDE_SUBCATEGORY_ALL, "HIDE_SUBCATEGORY_ALL")                                           \
    X(Hold_Visibility, "Hold_Visibility")                                                     \
    X(IMIN_CASH, "IMIN_CASH")                                                                 \
    X(IMIN_CASH_V2, "IMIN_CASH_V2")                                                           \
    X(INHIBIT_MODIFIER_ADDED, "INHIBIT_MODIFIER_ADDED")                                       \
    X(IS_SELF_KIOS, "IS_SELF_KIOS")                                                           \
    X(KIOSK_BUFFER_TIME_USAGE, "KIOSK_BUFFER_TIME_USAGE")                                     \
    X(KIOSK_PRODUCT_TITLE_IN_THREE_LINE, "KIOSK_PRODUCT_TITLE_IN_THREE_LINE")                 \
    X(KITCHEN_PRINT_IN_CATEGORY_ORDER, "KITCHEN_PRINT_IN_CATEGORY_ORDER")                     \
    X(KITCHENPRINTCASH, "KITCHENPRINTCASH")                                                   \
    X(KOT_DISPLAY, "KOT_DISPLAY")                                                             \
    X(laterSynced, "laterSynced")                                                             \
    X(Line_Below_Category_Print, "Line_Below_Category_Print")                                 \
    X(LOCAL_SYNC, "LOCAL_SYNC")                                                               \
    X(MARK_AS_MAIN_TERMINAL, "MARK_AS_MAIN_TERMINAL")                                         \
    X(MERGE_ORDER, "MERGE_ORDER")                                                             \
    X(MINI_MODE, "MINI_MODE")                                                                 \
    X(MODIFIER_FORCE_SELECTION, "MODIFIER_FORCE_SELECTION")                                   \
    X(MODIFIER_VALIDATION, "MODIFIER_VALIDATION")                                             \
    X(NEW_ORDER_ON_KIOSK_NOTIFICATION, "NEW_ORDER_ON_KIOSK_NOTIFICATION")                     \
    X(NewProductView, "NewProductView")                                                       \
    X(NO_FOOTER_SPACING, "NO_FOOTER_SPACING")                                                 \
    X(ONLINE_ORDER_ACCEPT_PROMPT, "ONLINE_ORDER_ACCEPT_PROMPT")                               \
    X(ONLINE_ORDER_PEDING_ALERT, "ONLINE_ORDER_PEDING_ALERT")                                 \
    X(ONLINE_ORDER_STATUS_CONTROL, "ONLINE_ORDER_STATUS_CONTROL")                             \
    X(PAGER_ON_KIOSK, "PAGER_ON_KIOSK")                                                       \
    X(PAGER_ON_POS, "PAGER_ON_POS")                                                           \
    X(PAY_AT_COUNTER, "PAY_AT_COUNTER")                                                       \
    X(PAY_LATER_VISIBILITY, "PAY_LATER_VISIBILITY")                                           \
    X(PaylaterTicketsVisibilityInTerminalReport, "PaylaterTicketsVisibilityInTerminalReport") \
    X(PAYMENT_STATUS_IN_KIOSK_PRINT, "PAYMENT_STATUS_IN_KIOSK_PRINT")                         \
    X(PIN_ENABLE, "PIN_ENABLE")                                                               \
    X(PREVENT_MANUAL_DISCOUNT, "PREVENT_MANUAL_DISCOUNT")                                     \
    X(PRINT_BILL_ON_UNPAID_SCREEN, "PRINT_BILL_ON_UNPAID_SCREEN")                             \
    X(PRINT_CASHUP_ON_START_SHIFT, "PRINT_CASHUP_ON_START_SHIFT")                             \
    X(PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER, "PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER")         \
    X(print_short_id, "print_short_id")                                                       \
    X(PRINT_VOID_ORDER, "PRINT_VOID_ORDER")                                                   \
    X(PROMO_AUTO_APPLY_OFF, "PROMO_AUTO_APPLY_OFF")                                           \
    X(Reduced, "Reduced")                                                                     \
    X(RELAY_PRINT_TO_SUB_POS, "RELAY_PRINT_TO_SUB_POS")                                       \
    X(REVERSE_ORDER_SORTING, "REVERSE_ORDER_SORTING")                                         \
    X(SCALE, "SCALE")                                                                         \
    X(SHIFT_OPTION, "SHIFT_OPTION")                                                           \
    X(SHORT_NAME_IN_KITCHENPRINT, "SHORT_NAME_IN_KITCHENPRINT")                               \
    X(SHOW_ELAPSED_ONLINE_ORDER_DIALOG, "SHOW_ELAPSED_ONLINE_ORDER_DIALOG")                   \
    X(SHOW_IMAGES, "SHOW_IMAGES")                                                             \
    X(SHOW_LOGOUT_BUTTON, "SHOW_LOGOUT_BUTTON")                                               \
    X(SHOW_PRODUCT_PRICING_KIOSK, "SHOW_PRODUCT_PRICING_KIOSK")                               \
    X(SHOW_PRODUCT_SHORT_NAME, "SHOW_PRODUCT_SHORT_NAME")                                     \
    X(SHOW_PROMO_CHECK, "SHOW_PROMO_CHECK")                                                   \
    X(ShowFloorButtons, "ShowFloorButtons")                                                   \
    X(ShowTotalNoOfItemsInKitchenPrint, "ShowTotalNoOfItemsInKitchenPrint")                   \
    X(smart_pay_receipt, "smart_pay_receipt")                                                 \
    X(STAY_ON_ORDER, "STAY_ON_ORDER")                                                         \
    X(SUB_CATEGORY_PRINT, "SUB_CATEGORY_PRINT")                                               \
    X(SUB_CATEGORY_TWO_LINE, "SUB_CATEGORY_TWO_LINE")                                         \
    X(SUBMITTED_ORDER_EDITABLE, "SUBMITTED_ORDER_EDITABLE")                                   \
    X(SURCHARGE_ENABLE, "SURCHARGE_ENABLE")                                                   \
    X(TABLE_VISIBILITY, "TABLE_VISIBILITY")                                                   \
    X(TERMINAL_LOGGED, "TERMINAL_LOGGED")                                                     \
    X(TIME_SHEET_VISIBILITY, "TIME_SHEET_VISIBILITY")                                         \
    X(TRAINING_MODE, "TRAINING_MODE")                                                         \
    X(ULTRA_BIG_ORDER_PRINT, "ULTRA_BIG_ORDER_PRINT")                                         \
    X(UnprintedOrderListInTableScreen, "UnprintedOrderListInTableScreen")                     \
    X(use_delete_combo_items, "use_delete_combo_items")                                       \
    X(USER_LOGGED, "USER_LOGGED")                                                             \
    X(VARIABLE_TAX, "VARIABLE_TAX")                                                           \
    X(VERY_BIG_ORDER_PRINT, "VERY_BIG_ORDER_PRINT")                                           \
    X(VOID_REASON_MANDATORY, "VOID_REASON_MANDATORY")                                         \
    X(WINDOWS_PRINT_LIBRARY_FOR_IP_PRINTING, "WINDOWS_PRINT_LIBRARY_FOR_IP_PRINTING")         \
    X(PREFDOWN, "PREFDOWN")

// Texts.
#define VORN_PREF_TEXT_KEYS(X)                                                              \
    X(ALERT_DURATION, "ALERT_DURATION")                                                     \
    X(AUTO_BACK_NAV_SELFKIOSK_DURATION, "AUTO_BACK_NAV_SELFKIOSK_DURATION")                 \
    X(AUTO_LOCK_DURATION, "AUTO_LOCK_DURATION")                                             \
    X(AUTOMATIC_DISCOUNT, "AUTOMATIC_DISCOUNT")                                             \
    X(BALANCE, "BALANCE")                                                                   \
    X(BAR_CATEGORY, "BAR_CATEGORY")                                                         \
    X(CASHUP_SKIP_TERMINALS, "CASHUP_SKIP_TERMINALS")                                       \
    X(CATEGORY_BUTTON_HEIGHT, "CATEGORY_BUTTON_HEIGHT")                                     \
    X(CATEGORY_NAME, "CATEGORY_NAME")                                                       \
    X(COMBO_NAME, "COMBO_NAME")                                                             \
    X(CONTROLLER, "CONTROLLER")                                                             \
    X(CUS_DIS_ID, "CUS_DIS_ID")                                                             \
    X(DELIVERY_CATEGORY, "DELIVERY_CATEGORY")                                               \
    X(DEVICE_ID, "DEVICE_ID")                                                               \
    X(DINE_IN_CATEGORY, "DINE-IN_CATEGORY")                                                 \
    X(DISCAILMER_BODY, "DISCAILMER_BODY")                                                   \
    X(DISCAILMER_HEADING, "DISCAILMER_HEADING")                                             \
    X(DRAWER_IP, "DRAWER_IP")                                                               \
    X(DRAWER_PORT, "DRAWER_PORT")                                                           \
    X(ENLARDED_SUB_CATEGORY_DOUBLE_HEIGHT, "ENLARDED_SUB_CATEGORY_DOUBLE_HEIGHT")           \
    X(ENLARDED_SUB_CATEGORY_SINGLE_HEIGHT, "ENLARDED_SUB_CATEGORY_SINGLE_HEIGHT")           \
    X(exclusion_categories, "exclusion_categories")                                         \
    X(HR_CHARACHTER, "HR_CHARACHTER")                                                       \
    X(HR_LENGTH, "HR_LENGTH")                                                               \
    X(INVOICE_NO, "INVOICE_NO")                                                             \
    X(IP, "IP")                                                                             \
    X(ITEM_COUNT_CHARACHTER, "ITEM_COUNT_CHARACHTER")                                       \
    X(KDS_TYPE, "KDS_TYPE")                                                                 \
    X(KEY, "KEY")                                                                           \
    X(KIOSK_BUFFER_LABEL, "KIOSK_BUFFER_LABEL")                                             \
    X(KIOSK_BUFFER_TIM, "KIOSK_BUFFER_TIM")                                                 \
    X(KIOSK_CATEGORY_HEIGHT, "KIOSK_CATEGORY_HEIGHT")                                       \
    X(KIOSK_IMAGES, "KIOSK_IMAGES")                                                         \
    X(KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP, "KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP") \
    X(KIOSK_SELECTED_PRODUCTS, "KIOSK_SELECTED_PRODUCTS")                                   \
    X(LABEL_PRINT_SIZE, "LABEL_PRINT_SIZE")                                                 \
    X(last_refresh, "last_refresh")                                                         \
    X(LAST_SELECTED_TABLE, "LAST_SELECTED_TABLE")                                           \
    X(LAST_UPDATED, "LAST_UPDATED")                                                         \
    X(local_sync_endpoint, "local_sync_endpoint")                                           \
    X(MAIN_TERMINAL, "MAIN_TERMINAL")                                                       \
    X(MANUAL_IP, "MANUAL_IP")                                                               \
    X(MASTER_ID, "MASTER_ID")                                                               \
    X(MERCHAT_ID, "MERCHAT_ID")                                                             \
    X(MODIFIER_COLUMNS, "MODIFIER_COLUMNS")                                                 \
    X(ORDER_HOLD_STATUS, "ORDER_HOLD_STATUS")                                               \
    X(ORDER_RELAY, "ORDER_RELAY")                                                           \
    X(PAGER_ON_KIOSK_LABEL, "PAGER_ON_KIOSK_LABEL")                                         \
    X(PAID, "PAID")                                                                         \
    X(PAPER_CUT_COMMAND, "PAPER_CUT_COMMAND")                                               \
    X(PAYING, "PAYING")                                                                     \
    X(PAYMENT_INCOMPLETE_ID, "PAYMENT_INCOMPLETE_ID")                                       \
    X(PAYMENT_STATUS, "PAYMENT_STATUS")                                                     \
    X(PAYMENT_TYPE, "PAYMENT_TYPE")                                                         \
    X(PIN_MERCHANT, "PIN_MERCHANT")                                                         \
    X(PORT, "PORT")                                                                         \
    X(PRINT_LETTER_FORMAT, "PRINT_LETTER_FORMAT")                                           \
    X(PRINTER_RELAY, "PRINTER_RELAY")                                                       \
    X(PRINTER_RELAY_IP, "PRINTER_RELAY_IP")                                                 \
    X(PRODUCT_COLUMNS, "PRODUCT_COLUMNS")                                                   \
    X(PRODUCT_NAME, "PRODUCT_NAME")                                                         \
    X(PROMO_EXCLUSIONS, "PROMO_EXCLUSIONS")                                                 \
    X(SELECTED_EXCLUSION_TERMINALS, "SELECTED_EXCLUSION_TERMINALS")                         \
    X(SELECTED_FLAVOR, "SELECTED_FLAVOR")                                                   \
    X(SELF_KIOSK_LINE_ONE, "SELF_KIOSK_LINE_ONE")                                           \
    X(SELF_KIOSK_LINE_THREE_TEXT, "SELF_KIOSK_LINE_THREE_TEXT")                             \
    X(SELF_KIOSK_LINE_TWO_TEXT, "SELF_KIOSK_LINE_TWO_TEXT")                                 \
    X(SIZES_TO_HIDE, "SIZES_TO_HIDE")                                                       \
    X(smartConnectApiUUid, "smartConnectApiUUid")                                           \
    X(STAFF_ID, "STAFF_ID")                                                                 \
    X(STATION, "STATION")                                                                   \
    X(SYNC_DURATION, "SYNC_DURATION")                                                       \
    X(TABLE_COLUMNS, "TABLE_COLUMNS")                                                       \
    X(TAKEOUT_CATEGORY, "TAKEOUT_CATEGORY")                                                 \
    X(TAX_PERCENT, "TAX_PERCENT")                                                           \
    X(TERMINAL_DATA, "TERMINAL_DATA")                                                       \
    X(TERMINAL_ID, "TERMINAL_ID")                                                           \
    X(terminal_short_code, "terminal_short_code")                                           \
    X(termoinal_name, "termoinal_name")                                                     \
    X(TOKEN, "TOKEN")                                                                       \
    X(TYPE, "TYPE")                                                                         \
    X(USER, "USER")                                                                         \
    X(USER_DATA, "USER_DATA")                                                               \
    X(USER_ID, "USER_ID")                                                                   \
    X(USER_NAME, "USER_NAME")

// Last-sync times of the record kinds (text, "0" when absent) and the settings sync's own checksum.
#define VORN_PREF_SYNC_TIME_KEYS(X)                                               \
    X(ALL_DOWN_SYNC_TIME, "ALL_DOWN_SYNC_TIME")                                   \
    X(ATTENDACE_TIME, "ATTENDACE_TIME")                                           \
    X(CATEGORY_AVAILABILITY_TIME, "CATEGORY_AVAILABILITY_TIME")                   \
    X(CATEGORY_TIME, "CATEGORY_TIME")                                             \
    X(COMBO_CATEGARY_TIME, "COMBO_CATEGARY_TIME")                                 \
    X(COMBO_CATEGORY_GROUPING_TIME, "COMBO_CATEGORY_GROUPING_TIME")               \
    X(COMBO_CORE_TIME, "COMBO_CORE_TIME")                                         \
    X(COMBO_GROUP_PRODUCTS_TIME, "COMBO_GROUP_PRODUCTS_TIME")                     \
    X(COMBO_GROUP_TIME, "COMBO_GROUP_TIME")                                       \
    X(COMBO_PROD_TIME, "COMBO_PROD_TIME")                                         \
    X(CUSTOMER_PROMO_TIME, "CUSTOMER_PROMO_TIME")                                 \
    X(CUSTOMER_TIME, "CUSTOMER_TIME")                                             \
    X(DATA_EXCLUSION_TIME, "DATA_EXCLUSION_TIME")                                 \
    X(DISCOUNT_TIME, "DISCOUNT_TIME")                                             \
    X(EXLCUDED_SIZE_TIME, "EXLCUDED_SIZE_TIME")                                   \
    X(FILES_TIME, "FILES_TIME")                                                   \
    X(MODCATNEW_TIME, "MODCATNEW_TIME")                                           \
    X(MODIFIER_TIME, "MODIFIER_TIME")                                             \
    X(MODIFIERCATEGORY_TIME, "MODIFIERCATEGORY_TIME")                             \
    X(ORDER_TIME, "ORDER_TIME")                                                   \
    X(ORDERMODIFIER_TIME, "ORDERMODIFIER_TIME")                                   \
    X(PAYMENTRECORD_TIME, "PAYMENTRECORD_TIME")                                   \
    X(PAYMENTTYPE_TIME, "PAYMENTTYPE_TIME")                                       \
    X(PREF_TIME, "PREF_TIME")                                                     \
    X(PREFERENCE_TIME, "PREFERENCE_TIME")                                         \
    X(PRICETAG_TIME, "PRICETAG_TIME")                                             \
    X(PRINTER_TIME, "PRINTER_TIME")                                               \
    X(PRODUC_MODIFIER_DIRECT_MAPPING_TIME, "PRODUC_MODIFIER_DIRECT_MAPPING_TIME") \
    X(PRODUCT_COMBO_MAPPING_TIME, "PRODUCT_COMBO_MAPPING_TIME")                   \
    X(PRODUCT_TAG_TIME, "PRODUCT_TAG_TIME")                                       \
    X(PRODUCT_TIME, "PRODUCT_TIME")                                               \
    X(PRODUCTMODIFIER_TIME, "PRODUCTMODIFIER_TIME")                               \
    X(PRODUCTPRICETAG_TIME, "PRODUCTPRICETAG_TIME")                               \
    X(PRODUCTSIZE_TIME, "PRODUCTSIZE_TIME")                                       \
    X(PROMO_TIME, "PROMO_TIME")                                                   \
    X(PROMOS_RULES_TIME, "PROMOS_RULES_TIME")                                     \
    X(QUIKNOTE_TIME, "QUIKNOTE_TIME")                                             \
    X(ROLE_TIME, "ROLE_TIME")                                                     \
    X(STAFF_TIME, "STAFF_TIME")                                                   \
    X(SUBCATEGORY_TIME, "SUBCATEGORY_TIME")                                       \
    X(SURCHARGE_TIME, "SURCHARGE_TIME")                                           \
    X(TABLE_BOOKING_SYNC_TIME, "TABLE_BOOKING_SYNC_TIME")                         \
    X(TABLE_TIME, "TABLE_TIME")                                                   \
    X(TABLEGROUP_TIME, "TABLEGROUP_TIME")                                         \
    X(TICKET_TIME, "TICKET_TIME")                                                 \
    X(VOIDREASON_TIME, "VOIDREASON_TIME")                                         \
    X(WALLET_POINT_TIME, "WALLET_POINT_TIME")                                     \
    X(prefCheckSum_TIME, "prefCheckSum_TIME")

// Settings of this program that hold values other builds had fixed in code.
#define VORN_PREF_OWN_TEXT_KEYS(X)                            \
    X(NODE_DELETE_AUTH, "NODE_DELETE_AUTH")                   \
    X(DEMO_LOGIN_EMAIL, "DEMO_LOGIN_EMAIL")                   \
    X(DEMO_LOGIN_PASSWORD, "DEMO_LOGIN_PASSWORD")             \
    X(WINDCAVE_URL, "WINDCAVE_URL")                           \
    X(WINDCAVE_AUTHORIZATION, "WINDCAVE_AUTHORIZATION")       \
    X(SMART_CONNECT_URL, "SMART_CONNECT_URL")                 \
    X(CLUSTER_KEY, "CLUSTER_KEY")                             \
    X(ADMIN_TOOLS_ACCESS_CODE, "ADMIN_TOOLS_ACCESS_CODE")     \
    X(kds_category_code, "kds_category_code")                 \
    X(PLACES_API_KEY, "PLACES_API_KEY")                       \
    X(PLACES_URL, "PLACES_URL")                               \
    X(VOUCHER_PENDING_CREATIONS, "VOUCHER_PENDING_CREATIONS") \
    X(VOUCHER_PENDING_CLAIMS, "VOUCHER_PENDING_CLAIMS")       \
    X(UNCONFIRMED_CARD_REFUNDS, "UNCONFIRMED_CARD_REFUNDS")   \
    X(RAZORPAY_KEY_ID, "RAZORPAY_KEY_ID")                     \
    X(RAZORPAY_ACCOUNT, "RAZORPAY_ACCOUNT")                   \
    X(RAZORPAY_LOGO, "RAZORPAY_LOGO")                         \
    X(RAZORPAY_EMAIL, "RAZORPAY_EMAIL")                       \
    X(RAZORPAY_CONTACT, "RAZORPAY_CONTACT")                   \
    X(RAZORPAY_OPEN_ORDERS, "RAZORPAY_OPEN_ORDERS")

namespace vorn::key {

// Turns one catalogue row into one array element: the stored name and the comma that separates it
// from the next. The identifier is dropped, so the lists expanded with this macro declare no
// constants here, and an area is free to declare a constant of the same name for its setting. The
// text is what counts, and it can differ from the identifier: X(DINE_IN_CATEGORY,
// "DINE-IN_CATEGORY") becomes "DINE-IN_CATEGORY", with a hyphen that a C++ identifier could not
// hold.
#define VORN_NAME_OF_KEY(id, text) text,
// Turns one row into a full constant whose key and label are both the stored name and whose
// default is the empty string. X(ORDER_TIME, "ORDER_TIME") becomes a constant `ORDER_TIME` holding
// {"ORDER_TIME", "", "ORDER_TIME"}. The identifier therefore has to be a valid C++ name and unique
// within `vorn::key`, or the header stops compiling. `constexpr` works because
// `Setting<std::string>` stores only `const char*` members, and `inline` lets many source files
// include the definition and share one object. The semicolon belongs to the macro, since the rows
// of a list have nothing between them.
#define VORN_DECLARE_SYNC_TIME(id, text) inline constexpr Setting<std::string> id{text, "", text};
// Turns one row into the bare identifier and a comma, so that the same list which declared the
// constants can also gather them in an array. The identifier must already name a constant, which
// is why the declaring expansion has to come before the listing one. The array elements are copies
// of the constants, but each copy is just three pointers to the same string literals, so key,
// default and label stay equal to those of the named constant.
#define VORN_LIST_SYNC_TIME(id, text) id,
// The names of the flag list in list order, from "ALERT_ON_DECLINED_PAYMENTS" to "PREFDOWN". The
// compiler counts the elements, so a new row in the macro is enough to extend the array, and the
// comma left after the last element is allowed in a braced list. Being in this array does not mean
// that a setting travels: "CLUSTER_HEAD", "TERMINAL_LOGGED" and "PREFDOWN", for example, are here
// and in `localOnlyKeys` too. Code that builds an allow-list from these names has to take the
// local-only ones out again.
inline constexpr const char* flagNames[] = {VORN_PREF_FLAG_KEYS(VORN_NAME_OF_KEY)};
// The names of the text list, from "ALERT_DURATION" to "USER_NAME", with local-only ones such as
// "TOKEN" and "TERMINAL_ID" among them. The spellings are the stored keys themselves, so odd ones
// like "termoinal_name" and "MERCHAT_ID" must stay as they are: values saved under the old
// spelling would no longer be found under a new one. `localOnlyKeys` repeats some of these strings
// by hand, and the compiler does not compare the two lists. A name changed in just one of them
// would make `isLocalOnly` answer false for that setting.
inline constexpr const char* textNames[] = {VORN_PREF_TEXT_KEYS(VORN_NAME_OF_KEY)};
// Kept apart from `textNames` so that the rule for what travels can tell the two groups apart.
// Some of these names, such as "CLUSTER_KEY", "PLACES_API_KEY" and "RAZORPAY_OPEN_ORDERS", are
// also in `localOnlyKeys`, but others, such as "WINDCAVE_AUTHORIZATION" and "DEMO_LOGIN_PASSWORD",
// are not. For those, `isLocalOnly` returns false, and it is their absence from the allow-list
// described at `isSynced` that has to keep them here. Moving a row from this list to the text list
// would therefore change more than its grouping: it would make the name a candidate for the sync.
inline constexpr const char* ownTextNames[] = {VORN_PREF_OWN_TEXT_KEYS(VORN_NAME_OF_KEY)};
// A last-sync time reads "" when absent; the sync's own reader turns that into "0".
VORN_PREF_SYNC_TIME_KEYS(VORN_DECLARE_SYNC_TIME)
inline constexpr Setting<std::string> syncTimeKeys[] = {VORN_PREF_SYNC_TIME_KEYS(VORN_LIST_SYNC_TIME)};
// Settings that never leave this terminal: the settings sync neither uploads them nor takes them from a
// download. The venue's cluster key is a secret; the switches and the head's address say how this one
// machine takes part in the cluster. The rest is this terminal's own state (who it is, who is logged in,
// an interrupted card payment, what the downloads have reached) and the credentials of the payment
// services, none of which another copy of the settings may replace.
inline constexpr const char* localOnlyKeys[] = {
    // the cluster
    "CLUSTER_KEY", "CLUSTER_HEAD", "LOCAL_SYNC", "local_sync_endpoint", "last_refresh", "MARK_AS_MAIN_TERMINAL",
    // this terminal and its login
    "TERMINAL_ID", "TERMINAL_DATA", "termoinal_name", "terminal_short_code", "TERMINAL_LOGGED", "USER_LOGGED", "USER_DATA", "USER_ID",
    "USER_NAME", "MASTER_ID", "STAFF_ID", "FIRST_LOGIN", "SELECTED_FLAVOR", "TOKEN", "CUS_DIS_ID", "LAST_SELECTED_TABLE",
    // an interrupted card payment
    "PAYMENT_STATUS", "PAYMENT_INCOMPLETE_ID", "INVOICE_NO", "PAYING", "CONTROLLER", "PAID", "BALANCE", "TYPE",
    // the payment services' credentials
    "USER", "KEY", "STATION", "DEVICE_ID", "smartConnectApiUUid", "PIN_MERCHANT", "MERCHAT_ID",
    // what the downloads have reached, and their caches
    "PREFDOWN", "laterSynced", "COMPLETE_DATA_DOWNSYNC", "KIOSK_IMAGES", "KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP",
    // the place search's key, paid vouchers this terminal still has to create, voucher claims waiting
    // for the back office's word and card refunds the terminal did not confirm
    "PLACES_API_KEY", "VOUCHER_PENDING_CREATIONS", "VOUCHER_PENDING_CLAIMS", "UNCONFIRMED_CARD_REFUNDS",
    // Razorpay orders whose checkout closed before they were seen paid
    "RAZORPAY_OPEN_ORDERS"};
// Tells whether a stored key is one of the names in `localOnlyKeys`. It answers only that
// question, so false does not mean that the key may travel: a last-sync name such as "ORDER_TIME"
// also gives false, and so does a name that no list knows. Ask `isSynced` when deciding what to
// upload or accept. The argument is the stored text and not the C++ identifier, which matters
// where the two differ. The view is read during the call and not kept, so a temporary string can
// be passed.
inline bool isLocalOnly(std::string_view name) {
    // Walks the list from the front and stops at the first match, so the order of the entries
    // affects only how many comparisons are made, and a name listed twice would do no harm.
    // "TERMINAL_ID" is compared with the six cluster entries and found as the seventh. The
    // comparison is between a view and a C string, so it looks at the characters and not at the
    // pointers, and every entry must be a real string: a null pointer in the list would be
    // undefined behaviour. The whole name has to match, including case: "KEY" is found by its own
    // entry and not through "CLUSTER_KEY", and "local_sync" does not match "LOCAL_SYNC".
    for (const char* k : localOnlyKeys)
        if (name == k) return true;
    // Reached when no entry matched, which includes an empty name and keys composed at run time:
    // "FLOAT_CASHUP" followed by a terminal id is not listed, so it ends here even though it
    // belongs to one terminal. The list holds whole names and has no notion of a prefix. A new
    // flag or text setting also ends here until its name is added to `localOnlyKeys`, and by the
    // rule given for `isSynced` it then counts as venue configuration that travels. So a setting
    // that describes a single machine needs an entry there as well as its row in the catalogue.
    return false;
}

// Whether a settings key travels with the settings sync: the allow-list of the venue's configuration.
// It holds the flag and text settings of this catalogue that are not local-only, "PICKUPCATEGORY", and the
// composed configuration families (customer details per ticket type, pagers, default price tags, kiosk
// hiding, kitchen-display sizes, the free table layout). Everything else stays here: last-sync times, the
// day counters, the floats of a shift, kitchen-display completions, this program's own secrets, and any
// key the catalogue does not know.
bool isSynced(std::string_view name);

#undef VORN_NAME_OF_KEY
#undef VORN_DECLARE_SYNC_TIME
#undef VORN_LIST_SYNC_TIME

// The composed families that no area reads yet; the others are built by their areas' functions
// (customerInfoMandatory, pagerOnPos, priceTagDefault, kioskHide, orderLineDone, tableEdge, kdsSize). The
// parts are joined with no separator.

// "FLOAT_CASHUP" + terminal id: the float counted at shift start on that terminal.
inline ComposedSetting<std::string> floatCashup(std::string_view terminalId) { return {"FLOAT_CASHUP" + std::string(terminalId), "0"}; }
// The local date as "dd-MM-yyyy": that day's counter of Pref::getBatchId.
inline ComposedSetting<double> batchCounter(std::string_view ddMMyyyy) { return {std::string(ddMMyyyy), 0}; }

}  // namespace vorn::key
