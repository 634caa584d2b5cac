/*
 * Holds the tab, selected ticket and busy ticket behind a kitchen display and turns key presses
 * into changes of them. The ticket lists stay in the controller; this state looks tickets up there
 * by id. After start(), a database change runs through a one-shot timer to the controller's load,
 * whose changed signal refreshes the kept copy of the selected ticket and is passed on to the
 * view. A second, repeating timer only asks the view to repaint.
 */
#include "kds/KdsHomeState.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "core/Clock.h"
#include "data/DataSettings.h"
#include "data/DatabaseController.h"

namespace vorn {

namespace {
constexpr int64_t kHourMs = 3600LL * 1000;
}

KdsHomeState::KdsHomeState(KdsController& kds, DatabaseController& data, Pref& pref, const Clock& clock, Options options, QObject* parent)
    : QObject(parent), kds_(kds), data_(data), pref_(pref), clock_(clock), opt_(options) {
    repaint_.setInterval(opt_.repaintMs);
    connect(&repaint_, &QTimer::timeout, this, &KdsHomeState::repaint);
    reload_.setSingleShot(true);
    reload_.setInterval(opt_.reloadDelayMs);
    connect(&reload_, &QTimer::timeout, this, [this]() { kds_.loadData(); });
    connect(&kds_, &KdsController::changed, this, [this]() {
        remember();
        Q_EMIT changed();
    });
}

KdsHomeState::~KdsHomeState() = default;

void KdsHomeState::start() {
    if (started_) return;
    started_ = true;
    kds_.loadData();
    repaint_.start();
    const int64_t now = clock_.nowMs();
    // The window is worked out once: started at 12:00, it covers 11:00 to 14:00 however long the
    // display runs. The orders handed to the callback are ignored, since any change leads to a
    // full load.
    watch_ = data_.tickets().watchOrder(now - kHourMs, now + 2 * kHourMs, [this](std::vector<OrderObject>) { scheduleReload(); });
}

// A running timer is left alone rather than restarted, so a steady stream of changes can't keep
// pushing the reload back. With a delay of 1000 ms, changes at 0, 300 and 900 ms share the load at
// 1000 ms, and one at 1100 ms starts the next wait.
void KdsHomeState::scheduleReload() {
    // A burst of relayed lines arrives one commit at a time: one reload covers all of them.
    if (reload_.isActive()) return;
    ++reloadsScheduled_;
    reload_.start();
}

void KdsHomeState::setTab(Tab t) {
    if (t == tab_) return;
    tab_ = t;
    Q_EMIT changed();
}

const std::vector<KdsTicket>& KdsHomeState::list(Tab t) const { return t == Running ? kds_.pending() : kds_.completed(); }

// Leaves the old copy in place when the ticket is on neither list, which is what lets
// selectedTicket() still answer after it has gone.
void KdsHomeState::remember() {
    if (!selected_) return;
    for (Tab t : {Running, Completed})
        for (const auto& k : list(t))
            if (k.ticket.ticketId == *selected_) {
                selectedCopy_ = k.ticket;
                return;
            }
}

void KdsHomeState::selectNext() {
    const auto& l = shown();
    if (l.empty()) return;
    // Only the shown tab is searched, so a ticket selected on the other tab counts as not found.
    // From A, B, C the step after C, or from no match, is A; selectPrevious() mirrors this and
    // lands on C.
    auto it = selected_ ? std::find_if(l.begin(), l.end(), [&](const KdsTicket& k) { return k.ticket.ticketId == *selected_; }) : l.end();
    const KdsTicket& next = (it == l.end() || it + 1 == l.end()) ? l.front() : *(it + 1);
    selected_ = next.ticket.ticketId;
    selectedCopy_ = next.ticket;
    Q_EMIT changed();
}

void KdsHomeState::selectPrevious() {
    const auto& l = shown();
    if (l.empty()) return;
    auto it = selected_ ? std::find_if(l.begin(), l.end(), [&](const KdsTicket& k) { return k.ticket.ticketId == *selected_; }) : l.end();
    const KdsTicket& prev = (it == l.end() || it == l.begin()) ? l.back() : *(it - 1);
    selected_ = prev.ticket.ticketId;
    selectedCopy_ = prev.ticket;
    Q_EMIT changed();
}

std::optional<TicketsObject> KdsHomeState::selectedTicket() const {
    if (!selected_) return std::nullopt;
    for (Tab t : {Running, Completed})
        for (const auto& k : list(t))
            if (k.ticket.ticketId == *selected_) return k.ticket;
    return selectedCopy_;
}

void KdsHomeState::toggle(const TicketsObject& t) {
    const std::string me = std::to_string(getCurrentTerminal(pref_));
    busy_ = t.ticketId;
    // Sent while busy_ is set so the view can draw the card as busy before the status change runs;
    // the second signal draws it free again.
    Q_EMIT changed();
    kds_.changeTicketStatus(kdscard::completedHere(t, me) ? "PENDING" : "COMPLETED", t);
    busy_.clear();
    Q_EMIT changed();
}

KdsKey KdsHomeState::keyFor(int qtKey, bool keypad) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KdsKey::Toggle;
        case Qt::Key_6:
            return KdsKey::Next;
        case Qt::Key_4:
            return KdsKey::Previous;
        case Qt::Key_5:
            return keypad ? KdsKey::ExpandOver : KdsKey::ExpandReplace;
        case Qt::Key_Backspace:
            return KdsKey::SwitchTab;
        // The keypad's decimal key arrives as a period, a comma or Delete, depending on layout and
        // Num Lock. The same keys on the main keyboard do nothing here.
        case Qt::Key_Period:
        case Qt::Key_Comma:
        case Qt::Key_Delete:
            return keypad ? KdsKey::SwitchTab : KdsKey::None;
        default:
            return KdsKey::None;
    }
}

KdsKey KdsHomeState::press(int qtKey, bool keypad) {
    const KdsKey k = keyFor(qtKey, keypad);
    switch (k) {
        case KdsKey::Toggle:
            if (auto t = selectedTicket()) toggle(*t);
            break;
        case KdsKey::Next:
            selectNext();
            break;
        case KdsKey::Previous:
            selectPrevious();
            break;
        case KdsKey::SwitchTab:
            switchTab();
            break;
        default:
            break;
    }
    return k;
}

KdsHomeState::Frame KdsHomeState::frame() const {
    // The set of marks is copied once and shared by every copy of the lookup, so it outlives this
    // call. The preference is held by reference and asked per line, so Pref has to outlive the
    // frame.
    auto marks = std::make_shared<const std::unordered_set<std::string>>(data_.updates().completedOrders());
    const Pref& pref = pref_;
    return Frame{KdsCardLook::read(pref_, dark_),
                 [marks, &pref](const std::string& id) { return marks->count(id) > 0 || pref.get(key::orderLineDone(id)); }};
}

KdsCardModel KdsHomeState::card(const KdsTicket& t, const Frame& frame, KdsCardKind kind) const {
    return buildKdsCard(t, frame.look, clock_.nowMs(), kind, data_, frame.done);
}

bool KdsHomeState::isDone(const std::string& lineId) const { return data_.updates().isOrderCompleted(lineId); }

void KdsHomeState::toggleLine(const std::string& lineId) {
    (void)data_.updates().markOrderAsCompleted(!isDone(lineId), lineId);
    Q_EMIT changed();
}

void KdsHomeState::clearAll() { kds_.clearAll(); }

}  // namespace vorn
