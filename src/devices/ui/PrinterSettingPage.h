#pragma once
// The printer setting page: the printer form and the layout form side by side (one column in
// portrait), the font and category dialogs over it, "Save"/"Update" and "Test".
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "devices/PrinterSettingState.h"
#include "devices/ui/DevicePageServices.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vorn::ui {

class CounterBox;
class OverlayCard;

class PrinterSettingPage : public QWidget {
    Q_OBJECT
public:
    PrinterSettingPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent,
                       std::function<std::unique_ptr<PrinterDiscovery>()> discovery = {});
    ~PrinterSettingPage() override;
    PrinterSettingState* state() const { return state_.get(); }

    void openFontDialog();
    void openCategoryDialog();
    void openProductPicker();
    void save();
    // Runs the test print; its outcome is said when the printer has answered.
    void test();
    OverlayCard* overlay() const { return overlay_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* printerForm();
    QWidget* layoutForm();
    void refresh();
    void chooseLogo(bool top);
    void placeSwitches(int columns);

    DevicePageServices s_;
    int routeId_;
    std::unique_ptr<PrinterSettingState> state_;
    QBoxLayout* halves_ = nullptr;
    QGridLayout* switchGrid_ = nullptr;
    QFrame* rule_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QLineEdit *name_ = nullptr, *ip_ = nullptr, *port_ = nullptr, *hr_ = nullptr, *pw_ = nullptr;
    QComboBox *devices_ = nullptr, *mechanism_ = nullptr, *type_ = nullptr;
    QCheckBox* enable_ = nullptr;
    QPushButton *bluetooth_ = nullptr, *categories_ = nullptr, *products_ = nullptr;
    QPlainTextEdit *header_ = nullptr, *footer_ = nullptr;
    CounterBox *copies_ = nullptr, *beepTimes_ = nullptr;
    QToolButton *topLogo_ = nullptr, *bottomLogo_ = nullptr;
    std::vector<std::pair<QCheckBox*, bool PrinterSettingState::Form::*>> switches_;
    std::vector<std::pair<CounterBox*, PrinterSettingState::Size>> sizes_;
    OverlayCard* overlay_ = nullptr;
    QLabel* notice_ = nullptr;
    bool testing_ = false;  // a test print waits for the printer: a second tap starts none
};

}  // namespace vorn::ui
