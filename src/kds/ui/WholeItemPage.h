#pragma once
#include <QWidget>
#include <memory>

#include "kds/KdsHomeState.h"
#include "base/Navigator.h"
#include "kds/KdsServices.h"

class QLabel;
class QVBoxLayout;

namespace vorn::ui {

class KdsTicketCard;

// One kitchen ticket enlarged, half the window wide and centred, with the keys 5 (back to the home screen),
// Enter (Running/Completed) and F1 (the keys). It keeps the ticket it was opened with; a toggle takes the
// stored completion marks back, so the button and the stamp follow what the database holds.
class WholeItemPage : public QWidget {
    Q_OBJECT
public:
    WholeItemPage(const KdsServices& services, KdsContext& context, const RouteEntry& entry, QWidget* parent = nullptr);
    ~WholeItemPage() override;

    KdsTicketCard* card() const { return card_; }
    const KdsTicket& ticket() const { return ticket_; }
    void toggle();
    // Key 5: the home screen beneath this view, or a new one in its place when there is none.
    void minimise();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void back();

    KdsServices services_;
    KdsContext& context_;
    int routeId_;
    KdsTicket ticket_;
    std::unique_ptr<KdsHomeState> state_;
    QWidget* holder_;
    QVBoxLayout* holderCol_;
    KdsTicketCard* card_ = nullptr;
    QLabel* help_;
    int builtWidth_ = 0;
    bool missingShown_ = false;
};

}  // namespace vorn::ui
