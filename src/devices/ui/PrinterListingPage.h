/*
 * Declares a page widget that owns its state object and builds its rows from it in reload(), which
 * has to follow a change to the stored printers for the rows to show it.
 */
#pragma once
// The printer listing: this terminal's printers by type, each with copy and delete, and the add button.
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "devices/PrinterListingState.h"
#include "devices/ui/DevicePageServices.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace vorn::ui {

class OverlayCard;

class PrinterListingPage : public QWidget {
    Q_OBJECT
public:
    PrinterListingPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent, bool fetchTerminals = true);
    ~PrinterListingPage() override;
    // Null when no database was available at construction, so test it before use.
    PrinterListingState* state() const { return state_.get(); }
    void reload();
    void openPrinter(std::optional<int64_t> printerId, std::optional<QString> type);
    void openCopyDialog(const PrinterObject& printer);
    void confirmDelete(const PrinterObject& printer);
    OverlayCard* overlay() const { return overlay_; }
    QLabel* message() const { return message_; }

private:
    DevicePageServices s_;
    int routeId_;
    std::unique_ptr<PrinterListingState> state_;
    QVBoxLayout* rows_ = nullptr;
    QComboBox* filter_ = nullptr;
    // Set while the copy dialog is open, which keeps a second one from opening.
    OverlayCard* overlay_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace vorn::ui
