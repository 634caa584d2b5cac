#pragma once
// The part of both payment screens' states that is the same: the keypad card and the tender keys over one
// tender step (payments/TenderStep), and the signals the pages draw from.
//
//   class PaymentFlowState : public TenderScreen { ... QCoro::Task<void> paymentUpdate(std::string) override; };
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "payments/TenderStep.h"
#include "sales/PaymentTypeObject.h"

namespace vorn {

// What both payment screens' states are besides their own: the keypad card over one tender step, the
// tender keys that hand the amount to the screen's own `paymentUpdate`, and the signals their pages draw
// from. Every edit is refused while a tender runs.
class DatabaseController;

// What both payment screens are made with, before their own extras.
struct PaymentScreenServices {
    Pref& pref;
    const Clock& clock;
    Navigator& nav;
    Dialogs& dialogs;
    PinGate& gate;
    DatabaseController& data;
    PaymentTerminal& terminals;
    BillPrinting& printing;
    PaymentFeedback& feedback;
    PaymentRoutes routes;
};

class TenderScreen : public QObject {
    Q_OBJECT
public:
    bool showKeypad() const { return step_.showKeypad(); }
    bool keypadStarted() const { return step_.started(); }
    // A tender is running: every tender control is disabled.
    bool tendering() const { return step_.tendering(); }
    const std::string& paymentType() const { return step_.paymentType(); }
    const std::string& payAmount() const { return step_.pay(); }

    // The tender keys: the keypad card for cash, the card terminal or one of the venue's payment types.
    virtual void chooseCash() { choose("Cash"); }
    virtual void chooseEftpos() { choose("EFTPOS"); }
    virtual void chooseOther(const std::string& name) { choose(name); }
    // The venue's other payment types, offered under "OTHERS".
    const std::vector<PaymentTypeObject>& paymentTypes() const { return paymentTypes_; }
    virtual std::string currency() const;
    void closeKeypad();
    // A keypad card's amount key: no tender.
    void setQuickAmount(const std::string& amount);
    void incrementPay(const std::string& key);
    void clear();
    void clearOneStep();
    // A quick cash key: tenders it at once.
    QCoro::Task<void> quickCash(std::string amount);
    QCoro::Task<void> keypadOk();
    // Tenders the keypad amount with the tender type `type`; ends once recorded, refused or abandoned.
    virtual QCoro::Task<void> paymentUpdate(std::string type) = 0;

Q_SIGNALS:
    void changed();
    void closeRequested();

protected:
    TenderScreen(const PaymentScreenServices& s, std::function<bool()> shown)
        : step_({s.pref, s.nav, s.dialogs, s.gate, s.terminals, s.feedback, s.routes}, std::move(shown)) {}
    // The "Open Drawer" PIN: false when refused.
    QCoro::Task<bool> mayOpenDrawer();
    // The screen itself, kept alive while a tender it started runs.
    virtual std::shared_ptr<TenderScreen> hold() = 0;
    void choose(const std::string& type);
    QCoro::Task<void> error(std::string text);
    void redraw() { Q_EMIT changed(); }

    TenderStep step_;
    std::vector<PaymentTypeObject> paymentTypes_;
};

}  // namespace vorn
