/*
 * Describes dialogs as data and opens them as navigator routes. Most named methods take their form
 * from formFor, adjust it where needed and pass it to ask, which waits for the answer, or to show,
 * which returns at once with the route id. Both write the form into the route's args as JSON, from
 * which fromJson can rebuild it, and both leave timed closing to armAutoClose. The route name,
 * "dialog:" plus the kind, is how closeGetDialog later recognises a dialog.
 */
#include "base/Dialogs.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace vorn {

namespace {
// pickMany writes this same prefix by itself, so a change here has to be made there too, or
// isDialogRoute misses its dialog.
const QString kPrefix = QStringLiteral("dialog:");

DialogButton button(std::string label, std::optional<Json> answer, std::string role) {
    return DialogButton{std::move(label), std::move(answer), std::move(role)};
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

bool isDialogRoute(const QString& name) { return name.startsWith(kPrefix); }

Json DialogForm::toJson() const {
    Json j = Json::object();
    j["kind"] = kind;
    j["title"] = title;
    j["text"] = text;
    Json bs = Json::array();
    for (const auto& b : buttons) {
        Json bj = {{"label", b.label}, {"role", b.role}};
        // Left out when there is none, so fromJson can tell a button that answers nothing from one
        // that answers false.
        if (b.answer) bj["answer"] = *b.answer;
        if (!b.group.empty()) bj["group"] = b.group;
        bs.push_back(std::move(bj));
    }
    j["buttons"] = std::move(bs);
    j["dismissible"] = dismissible;
    j["closeIcon"] = closeIcon;
    j["spinner"] = spinner;
    j["autoCloseMs"] = autoCloseMs;
    if (!countdown.empty()) j["countdown"] = countdown;
    if (textSize > 0) j["textSize"] = textSize;
    return j;
}

// Missing keys take the same defaults as the struct's fields. The countdownMs that ask and show
// add to the args is no field of the form and is not read here.
DialogForm DialogForm::fromJson(const Json& j) {
    DialogForm s;
    s.kind = j.value("kind", "");
    s.title = j.value("title", "");
    s.text = j.value("text", "");
    for (const auto& b : j.value("buttons", Json::array())) {
        std::optional<Json> answer;
        if (b.contains("answer")) answer = b["answer"];
        s.buttons.push_back(button(b.value("label", ""), answer, b.value("role", "")));
        s.buttons.back().group = b.value("group", "");
    }
    s.dismissible = j.value("dismissible", true);
    s.closeIcon = j.value("closeIcon", false);
    s.spinner = j.value("spinner", false);
    s.autoCloseMs = j.value("autoCloseMs", 0);
    s.countdown = j.value("countdown", "");
    s.textSize = j.value("textSize", 0);
    return s;
}

// Wording, buttons, answers and dismissal of every shared dialog, in one table.
DialogForm Dialogs::formFor(const std::string& kind, const std::string& text, const std::string& title) {
    using Make = std::function<DialogForm()>;
    const std::string t = text;
    // Sets the fields that every entry gives; closeIcon, spinner, timing and the rest keep their
    // defaults unless an entry changes them afterwards.
    static const auto plain = [](std::string kind, std::string title, std::string text, std::vector<DialogButton> bs, bool dismissible) {
        DialogForm s;
        s.kind = std::move(kind);
        s.title = std::move(title);
        s.text = std::move(text);
        s.buttons = std::move(bs);
        s.dismissible = dismissible;
        return s;
    };
    const std::string ttl = title.empty() ? "Alert" : title;
    // Built anew on each call because the entries capture this call's text and titles by
    // reference; a static table would keep references to dead variables. Only the entry looked up
    // is run.
    const std::map<std::string, Make> table = {
        {"showAlert", [&] { return plain("showAlert", ttl, t, {button("Close", std::nullopt, "close")}, true); }},
        {"errorAlert", [&] { return plain("errorAlert", "Alert", t, {}, true); }},
        {"alertAlert", [&] { return plain("alertAlert", "Alert", t, {}, true); }},
        {"toast", [&] { return plain("toast", "Alert", t, {}, true); }},
        {"snackbar", [&] { return plain("snackbar", title, t, {}, true); }},  // an empty title stays empty
        {"confirmAlert",
         [&] {
             auto s = plain("confirmAlert", "", t, {button("Confirm", true, "confirm"), button("Cancel", false, "cancel")}, false);
             // The form is not dismissible, so the icon is the one way to leave without answering
             // true or false.
             s.closeIcon = true;
             return s;
         }},
        {"validateClick",
         [&] {
             return plain("validateClick", "Alert", "Are you sure to change " + t + " ?",
                          {button("Cancel", false, "cancel"), button("Ok", true, "ok")}, true);
         }},
        {"paymentAlert",
         [&] {
             return plain("paymentAlert", ttl, t, {button("Accept Payment", true, "danger"), button("Decline", false, "danger")}, true);
         }},
        {"paymentAlertWithoutConfirm",
         [&] { return plain("paymentAlertWithoutConfirm", ttl, t, {button("OK", std::nullopt, "ok")}, true); }},
        {"queryLastPrintStatus",
         [&] {
             return plain("queryLastPrintStatus", "Payment Update", "Query Last Incomplete payment status",
                          {button("Ok", true, "confirm"), button("Cancel", false, "danger")}, true);
         }},
        {"notify", [&] { return plain("notify", "", t, {button("Ok", true, "danger")}, false); }},
        {"loadingAlert",
         [&] {
             // No button, no icon, no tap outside: the form gives the reader no way out, so the
             // code that opened it has to close it.
             auto s = plain("loadingAlert", "", "Loading", {}, false);
             s.spinner = true;
             return s;
         }},
        {"confirmAlertThree",
         [&] {
             return plain("confirmAlertThree", "", t, {button("Save", "SAVE", "ok"), button("Print", "SAVE_AND_PRINT", "ok")}, false);
         }},
        {"breakAlert",
         [&] {
             // Cancel answers the string "cancel" instead of nothing, so callers compare strings,
             // not true or false.
             return plain("breakAlert", "", t,
                          {button("Break", "break", "ok"), button("Clock Out", "clockout", "ok"), button("Cancel", "cancel", "cancel")},
                          false);
         }},
        {"breakOptions",
         [&] {
             return plain(
                 "breakOptions", "", t,
                 {button("Paid \n Break", "paid", "ok"), button("Unpaid \n Break", "unpaid", "ok"), button("Cancel", "cancel", "cancel")},
                 false);
         }},
        {"breakEndAlert",
         [&] {
             return plain("breakEndAlert", "", t, {button("End Break", "break", "ok"), button("Cancel", "cancel", "cancel")}, false);
         }},
        {"showLoadingDialog",
         [&] {
             auto s = plain("showLoadingDialog", "", t, {}, true);
             s.spinner = true;
             return s;
         }},
    };
    auto it = table.find(kind);
    // An unknown kind still gives a form: no buttons, closed by a tap outside.
    if (it == table.end()) return plain(kind, ttl, t, {}, true);
    return it->second();
}

QCoro::Task<RouteResult> Dialogs::ask(DialogForm form) {
    const int ms = form.autoCloseMs;
    // Cleared before toJson, so the args say 0 and the time is kept by armAutoClose alone; show
    // leaves the value in its args.
    form.autoCloseMs = 0;
    QString name = kPrefix + QString::fromStdString(form.kind);
    Json args = form.toJson();
    // The window counts down from the same time the timer below runs.
    if (ms > 0 && !form.countdown.empty()) args["countdownMs"] = ms;
    // Push, then arm the timer on the entry just made, so it can only ever close that dialog.
    auto task = nav_.push(name, std::move(args));
    if (ms > 0) armAutoClose(nav_.currentId(), ms, false);
    // Awaited last: a QCoro task starts running when it is called, so the entry already exists
    // above, while awaiting first would arm the timer only after the answer.
    co_return co_await std::move(task);
}

int Dialogs::show(DialogForm form) {
    const int ms = form.autoCloseMs;
    Json args = form.toJson();
    if (ms > 0 && !form.countdown.empty()) args["countdownMs"] = ms;
    int id = nav_.open(kPrefix + QString::fromStdString(form.kind), std::move(args));
    // Only a toast spares the home page; a snackbar standing over it does close.
    if (ms > 0) armAutoClose(id, ms, form.kind == "toast");
    return id;
}

// Works by id, not on whatever is on top when the time is up. With this as context the timer dies
// along with the Dialogs object, and the QPointer covers a navigator destroyed first.
void Dialogs::armAutoClose(int id, int ms, bool sparesHome) {
    QPointer<Navigator> nav(&nav_);
    QTimer::singleShot(ms, this, [nav, id, sparesHome]() {
        if (!nav || !nav->isOpen(id)) return;
        // Checked when the time is up, not when the timer is armed. It fires once, so a toast
        // spared here stays until something else closes it.
        if (sparesHome && nav->isHomeRoute(nav->nameBelow(id))) return;
        nav->close(id);
    });
}

QCoro::Task<void> Dialogs::showAlert(std::string content, std::string title) {
    DialogForm s = formFor("showAlert", content, title);
    co_await ask(std::move(s));
}

void Dialogs::errorAlert(std::string text) { show(formFor("errorAlert", text)); }

QCoro::Task<void> Dialogs::alertAlert(std::string text) {
    DialogForm s = formFor("alertAlert", text);
    co_await ask(std::move(s));
}

void Dialogs::toast(std::string text, int seconds) {
    DialogForm s = formFor("toast", text);
    // 3 seconds become 3000 ms; 0 or less arms no timer in show, leaving the toast open.
    s.autoCloseMs = seconds * 1000;
    show(std::move(s));
}

void Dialogs::snackbar(std::string title, std::string text) {
    // formFor takes the text before the title, the reverse of this method's order.
    DialogForm s = formFor("snackbar", text, title);
    s.autoCloseMs = 3000;
    show(std::move(s));
}

QCoro::Task<RouteResult> Dialogs::confirmAlert(std::string text) {
    DialogForm s = formFor("confirmAlert", text);
    co_return co_await ask(std::move(s));
}

QCoro::Task<bool> Dialogs::validateClick(std::string name) {
    DialogForm s = formFor("validateClick", name);
    RouteResult r = co_await ask(std::move(s));
    co_return answeredTrue(r);
}

QCoro::Task<RouteResult> Dialogs::paymentAlert(std::string content, std::string title) {
    DialogForm s = formFor("paymentAlert", content, title);
    co_return co_await ask(std::move(s));
}

QCoro::Task<void> Dialogs::paymentAlertWithoutConfirm(std::string content, std::string title, bool customerFacing) {
    DialogForm s = formFor("paymentAlertWithoutConfirm", content, title);
    const std::string low = lower(content);
    // Looks for parts of words, so "Approved" and "Successful" both match. Other texts get no
    // timer unless customerFacing is set.
    if (low.find("approve") != std::string::npos || low.find("success") != std::string::npos) s.autoCloseMs = 3000;
    // Comes last, so 1000 ms wins over the 3000 ms set above.
    if (customerFacing) s.autoCloseMs = 1000;
    co_await ask(std::move(s));
}

QCoro::Task<RouteResult> Dialogs::queryLastPrintStatus() {
    DialogForm s = formFor("queryLastPrintStatus", "");
    co_return co_await ask(std::move(s));
}
QCoro::Task<RouteResult> Dialogs::notify(std::string text) {
    DialogForm s = formFor("notify", text);
    co_return co_await ask(std::move(s));
}
int Dialogs::loadingAlert() { return show(formFor("loadingAlert", "")); }
QCoro::Task<RouteResult> Dialogs::confirmAlertThree(std::string text) {
    DialogForm s = formFor("confirmAlertThree", text);
    co_return co_await ask(std::move(s));
}
QCoro::Task<RouteResult> Dialogs::breakAlert(std::string text) {
    DialogForm s = formFor("breakAlert", text);
    co_return co_await ask(std::move(s));
}
QCoro::Task<RouteResult> Dialogs::breakOptions(std::string text) {
    DialogForm s = formFor("breakOptions", text);
    co_return co_await ask(std::move(s));
}
QCoro::Task<RouteResult> Dialogs::breakEndAlert(std::string text) {
    DialogForm s = formFor("breakEndAlert", text);
    co_return co_await ask(std::move(s));
}
int Dialogs::showLoadingDialog(std::string text) { return show(formFor("showLoadingDialog", text)); }

// Builds its form without formFor, as the buttons come from the caller; an empty title becomes
// "Alert" here too.
QCoro::Task<RouteResult> Dialogs::message(std::string title, std::string text, std::vector<DialogButton> buttons, bool dismissible) {
    DialogForm s;
    s.kind = "message";
    s.title = title.empty() ? "Alert" : title;
    s.text = std::move(text);
    s.buttons = std::move(buttons);
    s.dismissible = dismissible;
    co_return co_await ask(std::move(s));
}

void Dialogs::closeOnce() {
    // The top route is not checked to be a dialog, so a page would be popped as well.
    if (!nav_.isHomeRoute(nav_.previousName())) nav_.pop();
}

bool Dialogs::closeGetDialog() {
    while (isDialogRoute(nav_.currentName())) {
        // Tested before each pop, so a dialog directly over the home page stays: of two dialogs
        // above it, the upper is popped and the lower remains. The result is true in either case.
        if (nav_.isHomeRoute(nav_.previousName())) break;
        nav_.pop();
    }
    return true;
}

}  // namespace vorn
