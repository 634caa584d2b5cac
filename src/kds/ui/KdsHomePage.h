#pragma once
#include <QIcon>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "kds/KdsHomeState.h"
#include "base/Navigator.h"
#include "kds/KdsServices.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QGridLayout;
class QHBoxLayout;

namespace vorn::ui {

class KdsTicketCard;
class LinkIndicator;

// The kitchen display's home: Running and Completed as two tabs of cards in four columns, a header with the
// link dot, the two counts, the cloud channel's state, "Clear All" and the kitchen settings, and the keys of
// the main keyboard and the keypad. Its state does the work; the page draws it and forwards keys and taps.
class KdsHomePage : public QWidget {
    Q_OBJECT
public:
    KdsHomePage(const KdsServices& services, KdsContext& context, const RouteEntry& entry, QWidget* parent = nullptr);
    ~KdsHomePage() override;

    KdsHomeState& state() { return *state_; }
    QList<KdsTicketCard*> cards() const;
    QRadioButton* runningChoice() const { return running_; }
    QRadioButton* completedChoice() const { return completed_; }
    LinkIndicator* linkDot() const { return link_; }
    bool keyHelpShown() const;
    // How far the header has stepped down to fit the width: full captions, compact type, symbols only.
    enum class HeaderFit { Full, Compact, Symbols };
    HeaderFit headerFit() const { return fit_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    void tick();
    void fillTab(KdsHomeState::Tab tab);
    void fitHeader();
    void expand(const std::string& ticketId, bool over);
    QCoro::Task<void> askClearAll();

    KdsServices services_;
    KdsContext& context_;
    int routeId_;
    std::unique_ptr<KdsHomeState> state_;
    LinkIndicator* link_;
    QRadioButton* running_;
    QRadioButton* completed_;
    QLabel* online_;
    QHBoxLayout* bar_;
    struct HeaderAction {
        QPushButton* button;
        QString caption;  // also the tooltip and accessible name, for when only the symbol shows
        QIcon symbol;
    };
    std::vector<HeaderAction> actions_;
    HeaderFit fit_ = HeaderFit::Full;
    QStackedWidget* tabs_;
    QScrollArea* scroll_[2];
    QLabel* help_;
    int columns_ = 4;
};

}  // namespace vorn::ui
