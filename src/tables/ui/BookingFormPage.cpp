/*
 * Builds the booking form once and keeps it in step with a BookingFormState. Typing and list
 * choices go from the widgets straight into the state, while the buttons start the state's
 * coroutines for picking a day, times or a table and for submitting. When the state emits changed,
 * redraw copies the button labels and the name error back to the widgets. The text fields and the
 * people list are not written by redraw, so a change signal does not disturb what the guest is
 * typing.
 */
#include "tables/ui/BookingFormPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "tables/BookingFormState.h"
#include "tables/ui/BookingWidgets.h"

namespace vorn::ui {

namespace {
// The line edit starts without a parent and gets one when the form's layout takes it in. The
// object name is what style rules and child lookups can select it by.
QLineEdit* field(const QString& hint, const char* name) {
    auto* f = new QLineEdit;
    f->setObjectName(QString::fromLatin1(name));
    f->setPlaceholderText(hint);
    f->setMinimumHeight(48);
    return f;
}
}  // namespace

// The state is made first, because the people list below takes its preset from it. The call to
// redraw comes last, because it writes to widgets that must all exist by then.
BookingFormPage::BookingFormPage(const BookingServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent) {
    state_ = std::make_unique<BookingFormState>(s, BookingFormState::Preset::fromArgs(e.args), e.id, this);
    setObjectName(QStringLiteral("bookingPage"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(booking::pageStyle() +
                  QStringLiteral("QLineEdit, QPlainTextEdit, QComboBox { font-size: 18px; background: #424242; color: white;"
                                 " border: 1px solid #686868; border-radius: 5px; padding: 4px 8px; }"
                                 "QComboBox { min-height: 44px; }"
                                 // The open list is drawn in the page's colours in either theme, each choice a
                                 // finger's height.
                                 "QComboBox QAbstractItemView { background: #424242; color: white; border: 1px solid #9e9e9e;"
                                 " selection-background-color: #1e88e5; selection-color: white; outline: 0; font-size: 18px; }"
                                 "QComboBox QAbstractItemView::item { min-height: 44px; padding: 0 12px; }"
                                 "QLabel#nameError { color: #ef5350; }"
                                 "QPushButton#place { background: #43a047; color: white; font-size: 20px; min-height: 56px; }"));
    // Local copies for the close callback, which runs long after the constructor, when the
    // references s and e may no longer be valid.
    Navigator* nav = s.nav;
    const int id = e.id;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(booking::appBar(QStringLiteral("Table Booking"), [nav, id]() { nav->close(id); }));

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(20, 16, 20, 16);
    col->setSpacing(10);
    name_ = field(QStringLiteral("Name"), "name");
    nameError_ = new QLabel(QStringLiteral("Enter Name"));
    nameError_->setObjectName(QStringLiteral("nameError"));
    nameError_->hide();
    phone_ = field(QStringLiteral("Phone"), "phone");
    email_ = field(QStringLiteral("Email"), "email");
    col->addWidget(name_);
    col->addWidget(nameError_);
    col->addWidget(phone_);
    col->addWidget(email_);
    // textEdited fires on the user's edits but not on setText, so text put in by code would not
    // reach the state this way.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->name = t.toStdString(); });
    connect(phone_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->phone = t.toStdString(); });
    connect(email_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->email = t.toStdString(); });

    // Two rows of controls, so the form fits an 800-wide screen.
    auto* controls = new QGridLayout;
    controls->setHorizontalSpacing(10);
    date_ = booking::button(QString(), "date");
    start_ = booking::button(QString(), "start");
    end_ = booking::button(QString(), "end");
    connect(date_, &QPushButton::clicked, this, [this]() {
        // The coroutine runs at once up to its first suspension, and QCoro lets it go on after the
        // Task handle is destroyed at the end of this lambda. The other buttons rely on the same.
        QCoro::Task<void> t = state_->pickDay();
        (void)t;
    });
    connect(start_, &QPushButton::clicked, this, [this]() {
        QCoro::Task<void> t = state_->pickTimes();
        (void)t;
    });
    connect(end_, &QPushButton::clicked, this, [this]() {
        QCoro::Task<void> t = state_->pickEnd();
        (void)t;
    });
    auto* times = new QHBoxLayout;
    times->addWidget(start_, 1);
    times->addWidget(new QLabel(QStringLiteral(" - ")));
    times->addWidget(end_, 1);
    people_ = new QComboBox;
    people_->setObjectName(QStringLiteral("people"));
    people_->setPlaceholderText(QStringLiteral("Select number of people"));
    // A list view of its own, so the item rule of the style sheet sizes its rows.
    people_->setView(new QListView(people_));
    for (int i = 1; i <= 12; ++i) people_->addItem(QString::number(i));
    if (state_->people) {
        const int at = people_->findText(QString::fromStdString(*state_->people));
        // A table with more seats than the list offers still shows (and sends) its own count.
        if (at < 0) people_->addItem(QString::fromStdString(*state_->people));
        // The combo is not editable, so this selects only an entry that is already in the list. A
        // preset of 4 picks the fourth entry; 14 is not found above, is appended as the thirteenth
        // and is then picked here.
        people_->setCurrentText(QString::fromStdString(*state_->people));
    } else {
        // Index -1 means no choice, which is when the placeholder shows. Filling an empty combo
        // can otherwise leave its first entry selected.
        people_->setCurrentIndex(-1);
    }
    // textActivated reports the user's choices alone, so selecting an entry from code does not
    // call setPeople.
    connect(people_, &QComboBox::textActivated, this, [this](const QString& t) { state_->setPeople(t.toStdString()); });
    table_ = booking::button(QString(), "table");
    connect(table_, &QPushButton::clicked, this, [this]() {
        QCoro::Task<void> t = state_->pickTable();
        (void)t;
    });
    controls->addWidget(date_, 0, 0);
    controls->addLayout(times, 0, 1);
    controls->addWidget(people_, 1, 0);
    controls->addWidget(table_, 1, 1);
    controls->setColumnStretch(0, 1);
    controls->setColumnStretch(1, 1);
    col->addLayout(controls);

    comments_ = new QPlainTextEdit;
    comments_->setObjectName(QStringLiteral("comments"));
    comments_->setPlaceholderText(QStringLiteral("Comments"));
    // Four text lines plus 24 pixels: a line spacing of 20 gives a height of 104.
    comments_->setFixedHeight(4 * comments_->fontMetrics().lineSpacing() + 24);
    // The signal carries no text, so the whole content is read back on every change.
    connect(comments_, &QPlainTextEdit::textChanged, this, [this]() { state_->comments = comments_->toPlainText().toStdString(); });
    col->addWidget(comments_);
    place_ = booking::button(QStringLiteral("Place Table Reservation Now"), "place");
    connect(place_, &QPushButton::clicked, this, [this]() {
        // The bool result is not used here; a missing name reaches the page through nameMissing in
        // redraw.
        QCoro::Task<bool> t = state_->submit();
        (void)t;
    });
    col->addWidget(place_);
    col->addStretch(1);
    lay->addWidget(booking::scroll(body), 1);
    connect(state_.get(), &BookingFormState::changed, this, &BookingFormPage::redraw);
    redraw();
}

// Defined where BookingFormState is a complete type. The header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
BookingFormPage::~BookingFormPage() = default;

void BookingFormPage::redraw() {
    date_->setText(state_->dateText());
    start_->setText(state_->startLabel());
    end_->setText(state_->endLabel());
    const auto& t = state_->table();
    // With no table chosen the button shows its prompt; a long name is shortened to the limit of
    // 300 so that it does not stretch the button's column.
    table_->setText(t ? booking::elide(table_, QString::fromStdString(t->name), 300) : QStringLiteral("Select Table"));
    nameError_->setVisible(state_->nameMissing());
}

}  // namespace vorn::ui
