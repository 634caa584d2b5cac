#pragma once
// The card terminal's settings pages: "EFTPOS / PAYMENT" (the settings home's tile and the search's card
// rows), "Payment Terminal" (opened by a card tender whose terminal is not set up) and the SmartPay pairing.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "base/Navigator.h"
#include "payments/TerminalSettingsState.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vorn::ui {

class RouteTable;
class SettingsList;

// The terminal's fields, for the stored integration type: the Verifone address and port, or the Windcave
// station, device, key and user (the last two masked, saying only whether one is stored).
class TerminalFields : public QWidget {
    Q_OBJECT
public:
    TerminalFields(TerminalSettingsState& state, bool withLogon, QWidget* parent = nullptr);
    void refresh();
    QLineEdit* field(const QString& objectName) const;
    QPushButton* logonKey() const { return logon_; }
    QLabel* result() const { return result_; }

private:
    TerminalSettingsState& state_;
    QWidget* verifone_;
    QWidget* windcave_;
    QLineEdit *ip_, *port_, *station_, *device_, *key_, *user_;
    QPushButton* logon_ = nullptr;
    QLabel* result_;
};

class EftposSettingsPage : public QWidget {
    Q_OBJECT
public:
    EftposSettingsPage(TerminalSettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    ~EftposSettingsPage() override;
    TerminalSettingsState& state() { return *state_; }
    SettingsList* list() const { return list_; }
    QComboBox* typeBox() const { return type_; }
    QToolButton* gear() const { return gear_; }
    TerminalFields* fields() const { return fields_; }
    QCheckBox* switchOf(const char* key) const;

private:
    void redraw();
    std::unique_ptr<TerminalSettingsState> state_;
    SettingsList* list_;
    QComboBox* type_;
    QToolButton* gear_;
    TerminalFields* fields_;
    std::vector<std::pair<const char*, QCheckBox*>> switches_;
    bool leaving_ = false;
};

class PaymentTerminalPage : public QWidget {
    Q_OBJECT
public:
    PaymentTerminalPage(TerminalSettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    TerminalSettingsState& state() { return *state_; }
    TerminalFields* fields() const { return fields_; }
    QPushButton* settlementKey() const { return settlement_; }
    QPushButton* saveKey() const { return save_; }
    QPushButton* checkKey() const { return check_; }
    QPushButton* refundsKey() const { return refunds_; }

private:
    std::unique_ptr<TerminalSettingsState> state_;
    TerminalFields* fields_;
    QPushButton* settlement_;
    QPushButton* save_;
    QPushButton* check_;
    QPushButton* refunds_ = nullptr;
};

class SmartPayPage : public QWidget {
    Q_OBJECT
public:
    SmartPayPage(TerminalSettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    SmartPayPairingState& state() { return *state_; }
    QLineEdit* keyField() const { return key_; }
    QPushButton* pairKey() const { return pair_; }

private:
    void redraw();
    std::unique_ptr<SmartPayPairingState> state_;
    QLineEdit* key_;
    QPushButton* pair_;
    QLabel* status_;
};

// Adds the three pages: "/payment/settings", "/payment/terminal" and "/payment/smartpay".
void registerPaymentSettingsPages(RouteTable& routes, TerminalSettingsServices services);

}  // namespace vorn::ui
