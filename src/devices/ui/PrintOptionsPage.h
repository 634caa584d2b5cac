#pragma once
// "Printers & Settings": the searchable list of print settings, the ways to the printer listing and the
// drawer page, and the printer relay role.
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "devices/PrintOptionsState.h"
#include "devices/ui/DevicePageServices.h"

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace vorn::ui {

class SettingsList;
class SwitchRow;

class PrintOptionsPage : public QWidget {
    Q_OBJECT
public:
    PrintOptionsPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent);
    ~PrintOptionsPage() override;
    SettingsList* list() const { return list_; }
    PrintOptionsState& state() { return *state_; }
    // The relay row's right-hand part for the stored role.
    void showRelayPart();
    QLineEdit* relayTarget() const { return relayTarget_; }

private:
    QWidget* rowFor(const PrintOptionRow& row);

    DevicePageServices s_;
    std::unique_ptr<PrintOptionsState> state_;
    SettingsList* list_ = nullptr;
    std::vector<SwitchRow*> switches_;
    QStackedWidget* relayPart_ = nullptr;
    QLabel* masterEvent_ = nullptr;
    QLineEdit* relayTarget_ = nullptr;
};

}  // namespace vorn::ui
