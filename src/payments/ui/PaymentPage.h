#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "payments/PaymentPorts.h"
#include "payments/PaymentScreenState.h"
#include "payments/PaymentServices.h"
#include "shared/ui/KeypadDialogs.h"

class QBoxLayout;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vorn::ui {

class CashKeypadDialog;
class KeypadOverlay;
class PaymentDialogHost;
class SplitCountDialog;
class TenderKeypadCard;

// The payment screen of one ticket: the ticket column (head, lines, totals) beside the payment side
// (tender panel or keypad card) in landscape, one of them at a time in portrait. It draws the headless
// state and forwards every tap to it; its keypad prompts are dialogs drawn over the page.
class PaymentPage : public QWidget, public PaymentPrompts {
    Q_OBJECT
public:
    PaymentPage(const PaymentServices& services, PaymentProgram& program, const RouteEntry& entry, QWidget* parent = nullptr);
    ~PaymentPage() override;

    PaymentScreenState& state() { return *state_; }
    bool portrait() const;
    // The visible, enabled-or-not button with this text (tests).
    QPushButton* button(const QString& text) const;
    KeypadOverlay* openPrompt() const { return prompt_; }

    QCoro::Task<std::optional<std::string>> cashKeypad(std::string title, std::string amount) override;
    QCoro::Task<std::optional<std::string>> splitCount() override;
    QCoro::Task<std::optional<int64_t>> selectNumber() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    void refresh();
    void refreshActions();
    void fitActions();
    void refreshTicketColumn();
    void rebuildLines();
    void refreshTenderPanel();
    void refreshKeypadCard();
    void refreshOverlay();
    void placeOverlay();
    void sizeKeypadCard();

    std::shared_ptr<PaymentScreenState> state_;
    PaymentRoutes routes_;
    bool lastPortrait_ = false;

    QPushButton* back_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    QStackedWidget* body_ = nullptr;  // spinner or content
    QWidget* content_ = nullptr;
    QWidget* ticketColumn_ = nullptr;
    QStackedWidget* paymentSide_ = nullptr;  // tender panel or keypad card

    QLabel* header_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* invoice_ = nullptr;
    QPushButton* sort_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    QString linesKey_ = QStringLiteral("-");
    QGridLayout* totals_ = nullptr;
    QWidget* totalsBox_ = nullptr;

    QWidget* tenderPanel_ = nullptr;
    QWidget* splitBox_ = nullptr;
    QGridLayout* splitButtons_ = nullptr;
    QLabel* tendered_ = nullptr;
    QLabel* due_ = nullptr;
    QPushButton* others_ = nullptr;
    QGridLayout* panelKeys_ = nullptr;
    QWidget* quickRow_ = nullptr;

    QWidget* keypadHolder_ = nullptr;
    TenderKeypadCard* keypadCard_ = nullptr;
    QLabel* keypadSelected_ = nullptr;
    QPushButton* splitKey_ = nullptr;

    QFrame* overlay_ = nullptr;
    QVBoxLayout* overlayLines_ = nullptr;
    QPushButton* overlaySplit_ = nullptr;

    QPointer<KeypadOverlay> prompt_;
    PaymentDialogHost* dialogHost_ = nullptr;
};

}  // namespace vorn::ui
