#pragma once
// Settings every tier reads: who this terminal is and who is logged in, how it takes part in the cluster and
// the sync, the program-wide look, and the card terminal with the record of a card payment in progress,
// which the order screen's fast card payment and the payment screen share.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_BASE_SETTINGS(X)                                                                                     \
    /* this terminal and its login */                                                                             \
    X(std::string, TERMINAL_ID, "TERMINAL_ID", "0", "Terminal id")                                                \
    X(std::string, termoinal_name, "termoinal_name", "", "Terminal name")                                         \
    X(std::string, MAIN_TERMINAL, "MAIN_TERMINAL", "0", "Main terminal")                                          \
    X(std::string, USER_ID, "USER_ID", "0", "Account id")                                                         \
    X(std::string, USER_NAME, "USER_NAME", "vorn pos", "Account name")                                            \
    X(std::string, STAFF_ID, "STAFF_ID", "0", "Staff at the terminal")                                            \
    X(std::string, TOKEN, "TOKEN", "", "Back-office token")                                                       \
    X(bool, USER_LOGGED, "USER_LOGGED", false, "Account logged in")                                               \
    X(bool, TERMINAL_LOGGED, "TERMINAL_LOGGED", false, "Terminal registered")                                     \
    X(std::string, MANUAL_IP, "MANUAL_IP", "", "Fixed address of this terminal")                                  \
    X(std::string, NODE_DELETE_AUTH, "NODE_DELETE_AUTH", "plumb", "Node service delete code")                     \
    X(std::string, SELECTED_FLAVOR, "SELECTED_FLAVOR", "VORN", "Terminal flavour")                                \
    X(std::string, ADMIN_TOOLS_ACCESS_CODE, "ADMIN_TOOLS_ACCESS_CODE", "5273", "Administration tools code")       \
    /* the cluster and the sync */                                                                                \
    X(bool, LOCAL_SYNC, "LOCAL_SYNC", false, "Local network sync")                                                \
    X(bool, MARK_AS_MAIN_TERMINAL, "MARK_AS_MAIN_TERMINAL", false, "Main terminal of the venue")                  \
    X(bool, SHIFT_OPTION, "SHIFT_OPTION", false, "Shifts")                                                        \
    X(std::string, CUS_DIS_ID, "CUS_DIS_ID", "", "Paired customer display")                                       \
    X(bool, CLUSTER_HEAD, "CLUSTER_HEAD", false, "Run the local cluster head")                                    \
    X(std::string, SYNC_DURATION, "SYNC_DURATION", "5", "Sync every (minutes)")                                   \
    X(std::string, local_sync_endpoint, "local_sync_endpoint", "", "Cluster head address")                        \
    X(bool, TRAINING_MODE, "TRAINING_MODE", false, "Training mode")                                               \
    /* the look */                                                                                                \
    X(bool, DARK_THEME, "DARK_THEME", true, "Dark theme")                                                         \
    /* the weighing scale (order entry and the table screen) */                                                   \
    X(bool, SCALE, "SCALE", false, "Weighing scale")                                                              \
    /* the card terminal and the record of a card payment in progress */                                          \
    X(std::string, PAYMENT_TYPE, "PAYMENT_TYPE", "CASH", "Card payment integration")                              \
    X(std::string, IP, "IP", "192.168.1.200", "Card terminal address")                                            \
    X(std::string, PORT, "PORT", "20001", "Card terminal port")                                                   \
    X(std::string, PAYMENT_STATUS, "PAYMENT_STATUS", "0", "Card payment status")                                  \
    X(std::string, PAYMENT_INCOMPLETE_ID, "PAYMENT_INCOMPLETE_ID", "0", "Card payment in progress: reference")    \
    X(std::string, INVOICE_NO, "INVOICE_NO", "0", "Card payment in progress: ticket")                             \
    X(std::string, TYPE, "TYPE", "0", "Card payment in progress: terminal kind")                                  \
    X(std::string, PAYING, "PAYING", "0", "Card payment in progress: amount paying")                              \
    X(std::string, CONTROLLER, "CONTROLLER", "0", "Card payment in progress: amount")                             \
    X(std::string, PAID, "PAID", "0", "Card payment in progress: paid total")                                     \
    X(std::string, BALANCE, "BALANCE", "0", "Card payment in progress: balance after it")                         \
    /* after a payment, on the order screen and the payment screen alike */                                       \
    X(bool, checkDrawerOnEftPosPayment, "checkDrawerOnEftPosPayment", false, "Open the drawer for card payments") \
    X(bool, AUTO_PRINT_RECEIPT, "AUTO_PRINT_RECEIPT", false, "Print receipt after payment")                       \
    X(bool, STAY_ON_ORDER, "STAY_ON_ORDER", false, "Stay on the order screen after payment")                      \
    X(bool, alt_table_option, "alt_table_option", false, "Back to tables after payment")                          \
    /* the order types offered, on the table screen and in the order screen's type change */                      \
    X(bool, ENABLE_BAR, "ENABLE_BAR", true, "Bar orders")                                                         \
    X(bool, ENABLE_DELIVERY, "ENABLE_DELIVERY", true, "Delivery orders")                                          \
    X(bool, ENABLE_TABLE, "ENABLE_TABLE", true, "Table orders")                                                   \
    X(bool, ENABLE_TAKEOUT, "ENABLE_TAKEOUT", true, "Takeout orders")                                             \
    /* printed text, shared by the print jobs and the order screen */                                             \
    X(std::string, ITEM_COUNT_CHARACHTER, "ITEM_COUNT_CHARACHTER", "X", "Item count sign")                        \
    X(std::string, PAPER_CUT_COMMAND, "PAPER_CUT_COMMAND", "", "Paper cut command")

namespace vorn::key {

VORN_BASE_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry baseSettings[] = {VORN_BASE_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
