/*
 * Walks the person through a cash count for each terminal, one after the other, by moving an index
 * along a list fetched from the back office. load fills that list, or a message saying why it is
 * empty; next then advances the index until it runs past the end. back and leave end the sequence
 * early. Every ending goes through finish, so closed is emitted once. While the list is empty,
 * next has no terminal to show and finishes at once.
 */
#include "shifts/TerminalCashUpState.h"

#include <QPointer>
#include <algorithm>

#include "base/Constants.h"
#include "base/Dialogs.h"
#include "base/NetworkUtil.h"
#include "core/Log.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("shifts");
}

TerminalCashUpState::TerminalCashUpState(ShiftServices services, CashUpStep step, QObject* parent)
    : QObject(parent), s_(std::move(services)), step_(step) {}

bool TerminalCashUpState::skipped(int64_t terminalId) const {
    // Without this hook no terminal counts as skipped.
    if (!s_.skippingTerminals) return false;
    const std::vector<int64_t> skip = s_.skippingTerminals();
    return std::find(skip.begin(), skip.end(), terminalId) != skip.end();
}

QCoro::Task<void> TerminalCashUpState::load() {
    if (loading_) co_return;
    // The object may be destroyed while the request is awaited. The guarded pointer then turns
    // null, and the check after the await returns before any member is touched.
    QPointer<TerminalCashUpState> self(this);
    const Pref& pref = s_.pref;
    loading_ = true;
    emptyMessage_.clear();
    Q_EMIT changed();
    NetworkUtil net(pref);
    QString url = Constants::ALL_TERMINAL();
    Json body{{"data", ""}};
    Result<Json> reply = co_await net.postWithReason(url, std::move(body));
    if (!self) co_return;
    std::vector<CashCountState::Terminal> list;
    std::string why;
    if (!reply) {
        why = "The terminal list could not be fetched: " + reply.error().message + ".";
    } else if (!reply->is_object() || reply->value("status", Json()) != Json(true) || !reply->value("data", Json()).is_array()) {
        why = "The back office did not give the terminal list.";
    } else {
        for (const Json& t : (*reply)["data"]) {
            // An entry without an integer id is dropped, so {"id": "7"} does not appear. A missing
            // or non-text name is tolerated and leaves the name empty.
            if (!t.is_object() || !t.value("id", Json()).is_number_integer()) continue;
            CashCountState::Terminal term;
            term.id = t["id"].get<int64_t>();
            term.name = t.value("name", Json()).is_string() ? t["name"].get<std::string>() : std::string();
            list.push_back(std::move(term));
        }
        if (list.empty()) why = "The back office lists no terminals for this account.";
    }
    if (!why.empty()) {
        Log::warning(kArea, QString::fromStdString("drawer counts: " + why));
        emptyMessage_ = why + " No drawer can be counted. Check the connection and press Retry, or Back to go on without the count.";
    }
    // Runs after a failure too, replacing any earlier list with an empty one. loaded_ therefore
    // means that a fetch has ended, not that it succeeded.
    terminals_ = std::move(list);
    index_ = 0;
    loading_ = false;
    loaded_ = true;
    Q_EMIT changed();
}

void TerminalCashUpState::next() {
    if (finished_) return;
    ++index_;
    // With three terminals, the step from index 2 to 3 ends the sequence. The index then stays one
    // past the end, so it must not be used to look up a terminal.
    if (index_ >= static_cast<int>(terminals_.size())) {
        finish();
        return;
    }
    const CashCountState::Terminal& t = terminals_[static_cast<size_t>(index_)];
    // A skipped terminal gets no prompt but is still moved to; its page has to call next in turn.
    if (!skipped(t.id)) {
        DialogForm form;
        form.kind = "cashUpNextTerminal";
        form.title = "Alert";
        form.text = "Now Enter the cash denominations for " + t.name;
        form.buttons = {DialogButton("Ok", std::nullopt, "ok")};
        s_.dialogs.show(std::move(form));
    }
    Q_EMIT moved(index_);
    Q_EMIT changed();
}

void TerminalCashUpState::back() {
    if (!terminals_.empty() || loading_) return;
    Log::warning(kArea, QString::fromStdString("drawer counts of the shift " + shiftTypeText(step_.type) + " left without a count"));
    finish();
}

QCoro::Task<void> TerminalCashUpState::leave() {
    if (finished_ || loading_) co_return;
    if (terminals_.empty()) {
        back();
        co_return;
    }
    QPointer<TerminalCashUpState> self(this);
    const ShiftType type = step_.type;
    Dialogs& dialogs = s_.dialogs;
    DialogForm form;
    form.kind = "leaveCashUp";
    form.title = type == ShiftType::START ? "Leave the float count" : "Leave the cash-up";
    form.text = type == ShiftType::START ? "The terminals not counted yet get no float. The shift has started and stays started."
                                         : "The terminals not counted yet get no cash-up. The shift ends all the same.";
    form.buttons = {DialogButton("Leave", Json(true), "danger"), DialogButton("Stay", Json(false), "cancel")};
    RouteResult sure = co_await dialogs.ask(std::move(form));
    // A destroyed object, or any answer but yes, leaves the sequence where it was.
    if (!self || !answeredTrue(sure)) co_return;
    // The index counts from 0 and the log from 1: index 1 of four terminals reads "terminal 2 of
    // 4".
    Log::warning(kArea, QString::fromStdString("drawer counts of the shift " + shiftTypeText(type) + " left at terminal " +
                                               std::to_string(index_ + 1) + " of " + std::to_string(terminals_.size())));
    finish();
}

void TerminalCashUpState::finish() {
    // next may finish the sequence while the question in leave is still open; this keeps a late
    // yes from emitting closed again.
    if (finished_) return;
    finished_ = true;
    Q_EMIT closed();
}

}  // namespace vorn
