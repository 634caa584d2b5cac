/*
 * Checks the dialogs the shell can show: the buttons and answers of each form, and when a dialog
 * closes by itself or by a call. The forms are compared against a table without opening anything.
 * The other tests open dialogs through `app->dialogs`, where the host's scripted `answers` stand
 * in for the user, and then look at the navigator's stack. Timed dialogs are awaited in a
 * coroutine that sets a `done` flag while the test turns the event loop.
 */
#include <gtest/gtest.h>

#include "support/BackOfficeSupport.h"
#include "support/ShellFixture.h"
#include "app/ShellRoutes.h"

using namespace vorn;
using namespace vorn::test;

namespace {

TEST(DialogForms, ButtonsAnswersAndDismissal) {
    struct Case {
        const char* kind;
        std::vector<std::pair<std::string, RouteResult>> buttons;
        bool dismissible;
    };
    // An empty result and `Json(false)` are different answers: "Close" gives none, while "Cancel"
    // on a confirmation gives an explicit no. Callers may depend on the exact strings, such as
    // "SAVE_AND_PRINT", and on the button order.
    const Case cases[] = {
        {"showAlert", {{"Close", std::nullopt}}, true},
        {"alertAlert", {}, true},
        {"confirmAlert", {{"Confirm", Json(true)}, {"Cancel", Json(false)}}, false},
        {"validateClick", {{"Cancel", Json(false)}, {"Ok", Json(true)}}, true},
        {"paymentAlert", {{"Accept Payment", Json(true)}, {"Decline", Json(false)}}, true},
        {"queryLastPrintStatus", {{"Ok", Json(true)}, {"Cancel", Json(false)}}, true},
        {"notify", {{"Ok", Json(true)}}, false},
        {"confirmAlertThree", {{"Save", Json("SAVE")}, {"Print", Json("SAVE_AND_PRINT")}}, false},
        {"breakAlert", {{"Break", Json("break")}, {"Clock Out", Json("clockout")}, {"Cancel", Json("cancel")}}, false},
        {"breakOptions", {{"Paid \n Break", Json("paid")}, {"Unpaid \n Break", Json("unpaid")}, {"Cancel", Json("cancel")}}, false},
        {"breakEndAlert", {{"End Break", Json("break")}, {"Cancel", Json("cancel")}}, false},
        {"loadingAlert", {}, false},
    };
    for (const auto& c : cases) {
        DialogForm s = Dialogs::formFor(c.kind, "text");
        // Stops the test on a size mismatch, since the loop below indexes both lists by the
        // expected count.
        ASSERT_EQ(s.buttons.size(), c.buttons.size()) << c.kind;
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(s.buttons[i].label, c.buttons[i].first) << c.kind;
            EXPECT_EQ(s.buttons[i].answer, c.buttons[i].second) << c.kind;
        }
        EXPECT_EQ(s.dismissible, c.dismissible) << c.kind;
        // The form survives the trip through the navigator's route arguments.
        EXPECT_EQ(DialogForm::fromJson(s.toJson()).toJson(), s.toJson()) << c.kind;
    }
    EXPECT_EQ(Dialogs::formFor("validateClick", "Dark theme").text, "Are you sure to change Dark theme ?");
    // This form isn't dismissible by a tap outside, so the icon is the way to leave it without
    // answering.
    EXPECT_TRUE(Dialogs::formFor("confirmAlert", "x").closeIcon);
}

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class DialogsTest : public ShellTest {};

TEST_F(DialogsTest, DismissedDialogsAnswerNothingAndValidateClickReadsItAsNo) {
    host->answers["confirmAlert"] = answer(std::nullopt);  // the close icon
    // `confirmAlert` passes the missing answer on, so its caller has three outcomes to handle,
    // whereas `validateClick` folds it into false.
    EXPECT_EQ(awaitTask(app->dialogs.confirmAlert("Sure?")), std::nullopt);
    host->answers["validateClick"] = answer(std::nullopt);  // tap outside
    EXPECT_FALSE(awaitTask(app->dialogs.validateClick("x")));
}

TEST_F(DialogsTest, ASelfClosingDialogClosesOnlyItself) {
    app->nav.open(QStringLiteral("/table"));
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        std::string content = "Payment Successful", title = "Card";
        co_await app->dialogs.paymentAlertWithoutConfirm(std::move(content), std::move(title), true);
        done = true;
    };
    // Runs up to the first suspension and then continues from the event loop. It writes to `done`
    // by reference, so both `run` and `done` must outlive it.
    run();
    // A second dialog opens on top before the first one's timer fires.
    const int other = app->dialogs.show(Dialogs::formFor("notify", "keep me"));
    ASSERT_TRUE(waitUntil([&]() { return done; }, 3000));
    EXPECT_TRUE(app->nav.isOpen(other));
    EXPECT_EQ(app->nav.currentId(), other);
    spin(2500);  // the 3-second timer of "Successful" finds its dialog gone and closes nothing else
    EXPECT_TRUE(app->nav.isOpen(other));
}

TEST_F(DialogsTest, PaymentResultTimers) {
    struct Case {
        const char* text;
        bool customerFacing;
        int closesWithinMs;  // 0: stays
    };
    // Success is recognised from the text, "APPROVED" included, and closes the dialog by timer.
    // The customer-facing variant must close sooner, within 1400 ms instead of 3400, and a
    // declined payment has no timer.
    for (const Case& c : {Case{"Payment Successful", false, 3400}, Case{"APPROVED", false, 3400}, Case{"Payment Successful", true, 1400},
                          Case{"Transaction declined", false, 0}}) {
        // Starts each case from a stack holding just the table screen, whatever the previous one
        // left.
        app->nav.replaceAll(QStringLiteral("/table"));
        bool done = false;
        auto run = [&]() -> QCoro::Task<void> {
            std::string content = c.text, title = "Card";
            co_await app->dialogs.paymentAlertWithoutConfirm(std::move(content), std::move(title), c.customerFacing);
            done = true;
        };
        run();
        if (c.closesWithinMs) {
            EXPECT_TRUE(waitUntil([&]() { return done; }, c.closesWithinMs)) << c.text;
        } else {
            // As long as the longest limit above, so a dialog that did have a success timer would
            // have closed by now.
            spin(3400);
            EXPECT_FALSE(done) << c.text;
            // Closes the dialog by hand and lets the coroutine finish before `done` goes out of
            // scope at the end of this round.
            app->nav.pop();
            spin(20);
        }
    }
}

TEST_F(DialogsTest, ToastOverTheHomeRouterStaysAndCloseOnceSparesIt) {
    app->nav.open(routes::kHome);
    app->dialogs.toast("hello", 1);
    spin(1300);  // its timer has fired
    EXPECT_EQ(app->nav.currentName(), QStringLiteral("dialog:toast"));
    app->dialogs.closeOnce();
    EXPECT_EQ(app->nav.depth(), 2);
    // Returns true although nothing was closed: the depth stays at 2, the home route and the
    // toast.
    EXPECT_TRUE(app->dialogs.closeGetDialog());
    EXPECT_EQ(app->nav.depth(), 2);

    app->nav.replaceAll(QStringLiteral("/table"));
    app->dialogs.errorAlert("one");
    app->dialogs.errorAlert("two");
    // Over a route other than home, one call removes both stacked alerts and leaves the table
    // screen.
    EXPECT_TRUE(app->dialogs.closeGetDialog());
    EXPECT_EQ(app->nav.names(), QStringList{QStringLiteral("/table")});
}

}  // namespace
