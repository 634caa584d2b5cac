#pragma once
#include <QObject>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "kds/KdsCard.h"
#include "kds/KdsController.h"
#include "store/Store.h"

namespace vorn {

class Clock;
class DatabaseController;
class Pref;

// The keys of the kitchen display, from the main keyboard and the keypad alike.
enum class KdsKey { None, Toggle, Next, Previous, ExpandReplace, ExpandOver, SwitchTab };

// The home screen of a kitchen display without its window: the tab shown, the ticket chosen with the keys,
// the ticket whose status is being changed, and the reloads the database's changes start.
//
// The chosen ticket is held by its id, so a reload (which brings fresh copies of every ticket) keeps it;
// when it has left the list shown, the next move starts from the first (6) or last (4) ticket again.
class KdsHomeState : public QObject {
    Q_OBJECT
public:
    enum Tab { Running = 0, Completed = 1 };
    struct Options {
        int reloadDelayMs = 1000;  // after the first change of a burst
        int repaintMs = 1000;
    };

    KdsHomeState(KdsController& kds, DatabaseController& data, Pref& pref, const Clock& clock, Options options, QObject* parent = nullptr);
    KdsHomeState(KdsController& kds, DatabaseController& data, Pref& pref, const Clock& clock, QObject* parent = nullptr)
        : KdsHomeState(kds, data, pref, clock, Options{}, parent) {}
    ~KdsHomeState() override;

    // After the first frame: the first reload, the repaint every second, and the watch on the lines changed
    // from an hour before to two hours after now (fixed now). Changes that come in a burst give one reload,
    // a second after the first of them.
    void start();
    bool started() const { return started_; }

    Tab tab() const { return tab_; }
    void setTab(Tab t);
    void switchTab() { setTab(tab_ == Running ? Completed : Running); }
    const std::vector<KdsTicket>& list(Tab t) const;
    const std::vector<KdsTicket>& shown() const { return list(tab_); }

    const std::optional<std::string>& selectedId() const { return selected_; }
    bool isSelected(const std::string& ticketId) const { return selected_ && *selected_ == ticketId; }
    const std::string& busyTicket() const { return busy_; }
    void selectNext();
    void selectPrevious();
    // The chosen ticket as it stands now (its last copy when a reload took it off both lists).
    std::optional<TicketsObject> selectedTicket() const;

    // The toggle of the card's button, Enter and the view's keys: "PENDING" when completed here, else
    // "COMPLETED". The controller re-reads the stored list, so other displays' marks stay.
    void toggle(const TicketsObject& t);

    // What a key asks for; the page does the navigation of the two expand keys.
    static KdsKey keyFor(int qtKey, bool keypad);
    // Runs the keys that need no page; answers the key so the page can act on the expand keys.
    KdsKey press(int qtKey, bool keypad);

    // What one repaint of the grid draws with: the settings and the lines' done marks read once, not per card.
    struct Frame {
        KdsCardLook look;
        KdsDoneLookup done;
    };
    Frame frame() const;
    KdsCardModel card(const KdsTicket& t, const Frame& frame, KdsCardKind kind = KdsCardKind::Grid) const;
    bool isDone(const std::string& lineId) const;
    void toggleLine(const std::string& lineId);
    void clearAll();

    int reloadsScheduled() const { return reloadsScheduled_; }
    void setDarkTheme(bool dark) { dark_ = dark; }

Q_SIGNALS:
    void changed();  // the lists, the tab or the selection: rebuild
    void repaint();  // every second: ages and colours

private:
    void scheduleReload();
    void remember();

    KdsController& kds_;
    DatabaseController& data_;
    Pref& pref_;
    const Clock& clock_;
    Options opt_;
    Tab tab_ = Running;
    std::optional<std::string> selected_;
    std::optional<TicketsObject> selectedCopy_;
    std::string busy_;
    bool started_ = false;
    bool dark_ = true;
    QTimer repaint_;
    QTimer reload_;
    store::WatchHandle watch_;
    int reloadsScheduled_ = 0;
};

}  // namespace vorn
