/*
 * Builds the dialog for a single booking, taken as JSON from the route's arguments. The
 * constructor creates the state first and then asks it which parts to offer: notes, table, answers
 * and cancelling. The buttons start the state's coroutines, which carry out the work, while the
 * dialog's own Cancel just dismisses it.
 */
#include "tables/ui/BookingEditView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "tables/BookingEditState.h"
#include "tables/ui/BookingWidgets.h"

namespace vorn::ui {

namespace {
// A missing value becomes an empty text, so the rows keep their place.
QString text(const std::optional<std::string>& v) { return QString::fromStdString(v.value_or(std::string())); }
}  // namespace

BookingEditView::BookingEditView(Navigator& nav, const RouteEntry& e, QWidget* window, const BookingServices& s)
    : DialogCard(nav, e, window) {
    // Without a booking argument an empty object is parsed, so the fields below must cope with
    // missing values.
    state_ = std::make_unique<BookingEditState>(s, TableBookingObject::fromJson(e.args.value("booking", Json::object())), e.id);
    const TableBookingObject& b = state_->booking();
    // Leaves 20 pixels on both sides, within 300 to 520: a window of 1000 gives 520, one of 400
    // gives 360, and one of 320 still gives 300.
    card()->setFixedWidth(std::min(520, std::max(300, window->width() - 40)));
    // The text width for one side of a pair; a card of 520 leaves 520 / 2 - 30 = 230.
    const int half = card()->width() / 2 - 30;
    auto* title = new QLabel(QStringLiteral("Accept/Reject Reservation"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    body()->addWidget(title);
    // The left widget takes the spare width and the right one keeps its own size at the edge.
    auto pair = [&](QWidget* left, QWidget* right) {
        auto* row = new QHBoxLayout;
        row->addWidget(left, 1);
        row->addWidget(right, 0, Qt::AlignRight);
        body()->addLayout(row);
    };
    pair(booking::fitted(text(b.customerName), half, "guest"), booking::fitted(text(b.reservationDate), half));
    pair(booking::fitted(text(b.customerEmail), half), new QLabel(QStringLiteral("👥 ") + QString::number(b.personCount.value_or(0))));

    auto* times = new QHBoxLayout;
    auto* start = booking::button(state_->startText(), "start");
    auto* end = booking::button(state_->endText(), "end");
    // The start button alone opens the time change; the end button just shows its time.
    connect(start, &QPushButton::clicked, this, [this]() {
        QCoro::Task<bool> t = state_->changeTimes();
        (void)t;
    });
    times->addWidget(start);
    times->addWidget(new QLabel(QStringLiteral(" - ")));
    times->addWidget(end);
    body()->addLayout(times);

    if (state_->showsNotes()) {
        auto* notes = booking::fitted(text(b.notes), 340, "notes");
        notes->setFixedWidth(350);
        notes->setStyleSheet(QStringLiteral("border: 1px solid #9e9e9e; border-radius: 5px; padding: 6px;"));
        body()->addWidget(notes);
    }
    if (state_->showsTable()) {
        auto* table = booking::button(state_->tableName(), "table");
        connect(table, &QPushButton::clicked, this, [this]() {
            // The task runs on after its handle is dropped, as with the other buttons here, so the
            // click does not wait for the result.
            QCoro::Task<bool> t = state_->changeTable();
            (void)t;
        });
        body()->addWidget(table);
    }
    auto* buttons = new QHBoxLayout;
    // Accept and Reject appear together or not at all, and differ in the status text they hand to
    // the state.
    if (state_->answerable()) {
        auto* accept = booking::button(QStringLiteral("Accept"), "accept");
        accept->setStyleSheet(QStringLiteral("background: #43a047; color: white;"));
        auto* reject = booking::button(QStringLiteral("Reject"), "reject");
        reject->setStyleSheet(QStringLiteral("background: #e53935; color: white;"));
        connect(accept, &QPushButton::clicked, this, [this]() {
            QCoro::Task<bool> t = state_->answer("ACCEPT");
            (void)t;
        });
        connect(reject, &QPushButton::clicked, this, [this]() {
            QCoro::Task<bool> t = state_->answer("REJECT");
            (void)t;
        });
        buttons->addWidget(accept, 1);
        buttons->addWidget(reject, 1);
    }
    // Checked apart from the answers, because cancelling a booking is the state's own decision and
    // not the opposite of answerable.
    if (state_->cancellable()) {
        auto* call = booking::button(QStringLiteral("Cancel Booking"), "cancelBooking");
        call->setStyleSheet(QStringLiteral("background: #e53935; color: white;"));
        connect(call, &QPushButton::clicked, this, [this]() {
            QCoro::Task<bool> t = state_->cancelBooking();
            (void)t;
        });
        buttons->addWidget(call, 1);
    }
    auto* cancel = booking::button(QStringLiteral("Cancel"), "cancel");
    // Closes the dialog without calling the state, unlike the red button that cancels the booking
    // itself.
    connect(cancel, &QPushButton::clicked, this, [this]() { dismiss(); });
    buttons->addWidget(cancel, 1);
    body()->addLayout(buttons);
}

// Defined where the state's full type is known, which unique_ptr needs to delete it.
BookingEditView::~BookingEditView() = default;

}  // namespace vorn::ui
