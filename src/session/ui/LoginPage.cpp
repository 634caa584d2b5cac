/*
 * Shows the sign-in page, which switches between a pairing code, a password form and a spinner.
 * User input goes to state_ or pairing_, and their signals lead back to sync, which redraws the
 * widgets from those two objects. The stack's page order, fixed in the constructor, is what sync
 * relies on when it picks a page by index. The constructor must build the code view before the
 * first sync, since that view creates the ring and digit labels sync fills. A completed pairing
 * replaces this page with the terminal route.
 */
#include "session/ui/LoginPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "session/AppServices.h"
#include "session/HomeCheck.h"
#include "session/ShellActions.h"
#include "base/ui/AppStyle.h"
#include "base/ui/AssetImage.h"
#include "base/ui/DrawnIcons.h"
#include "base/ui/TouchRows.h"

namespace vorn::ui {

// The code view's 30-second ring: the arc shrinks with the seconds left, the number in its middle ("--" at 0).
class CountdownRing : public QWidget {
public:
    explicit CountdownRing(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("countdown"));
        setFixedSize(50, 50);
    }
    // Stores the values and schedules a repaint; the drawing itself happens later in paintEvent.
    void setSeconds(int left, int total) {
        left_ = left;
        total_ = total;
        update();
    }
    QString text() const { return left_ > 0 ? QString::number(left_) : QStringLiteral("--"); }

protected:
    // Paints back to front: the full grey circle, the amber arc for the time left, then the
    // number.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen 4 wide reaches 2 beyond the line it follows, so the inset of 3 keeps the stroke
        // from being cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 4));
        p.drawEllipse(r);
        // Testing total_ also keeps the division below from dividing by zero.
        if (left_ > 0 && total_ > 0) {
            QPen arc(QColor(0xff, 0xc0, 0x00), 4);
            arc.setCapStyle(Qt::RoundCap);
            p.setPen(arc);
            // Qt counts angles in sixteenths of a degree, from three o'clock and counterclockwise,
            // so 90 * 16 starts at the top. With 15 of 30 seconds left the span is 5760 * 15 / 30
            // = 2880, half a circle. Multiplying before dividing keeps the integer result from
            // dropping to 0.
            p.drawArc(r, 90 * 16, 360 * 16 * left_ / total_);
        }
        QFont f = font();
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x1d, 0x1d, 0x1f));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    int left_ = 0;
    int total_ = 30;
};

LoginPage::LoginPage(AppServices& app, QWidget* parent) : QWidget(parent), app_(app), state_(app, this), pairing_(app.pref) {
    QVBoxLayout* lay = pageLayout(this);
    QHBoxLayout* bl = nullptr;
    QFrame* bar = topBar(bl);
    bl->addStretch();
    flavors_ = new QComboBox;
    flavors_->setObjectName(QStringLiteral("flavorChooser"));
    makeRowsTouchSized(flavors_);
    // The flavor travels as the item's data, so the handler below does not depend on the order of
    // the list or on its labels.
    for (Flavor f : LoginState::choosable()) flavors_->addItem(QString::fromStdString(LoginState::label(f)), static_cast<int>(f));
    flavors_->setCurrentIndex(flavors_->findData(static_cast<int>(state_.selectedFlavor())));
    // The activated signal comes from a user's choice, not from setCurrentIndex, so preselecting
    // the current flavor does not count as choosing it.
    connect(flavors_, &QComboBox::activated, this,
            [this](int i) { state_.chooseFlavor(static_cast<Flavor>(flavors_->itemData(i).toInt())); });
    bl->addWidget(flavors_);
    lay->addWidget(bar);

    body_ = new QStackedWidget;
    lay->addWidget(body_, 1);

    // The password view: the logo, then the form at 88 % of the width (see resizeEvent).
    auto* passwordView = new QWidget;
    auto* pl = new QVBoxLayout(passwordView);
    pl->setAlignment(Qt::AlignCenter);
    pl->setSpacing(18);
    auto* logo = new LogoLabel(Config::logo(), 300, QString::fromStdString(Config::name()));
    pl->addWidget(logo, 0, Qt::AlignHCenter);
    form_ = new QWidget;
    form_->setObjectName(QStringLiteral("loginForm"));
    auto* fl = new QVBoxLayout(form_);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(16);
    email_ = new QLineEdit;
    email_->setObjectName(QStringLiteral("email"));
    email_->setPlaceholderText(QStringLiteral("Email"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("password"));
    password_->setPlaceholderText(QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);
    // The eye toggle sits inside the field, at its end; the text stops short of it.
    eye_ = new QToolButton(password_);
    eye_->setObjectName(QStringLiteral("eye"));
    eye_->setCursor(Qt::ArrowCursor);
    eye_->setFocusPolicy(Qt::NoFocus);
    eye_->setIconSize(QSize(28, 28));
    password_->setTextMargins(0, 0, 48, 0);
    // The eye is a plain child of the field and in no layout, so eventFilter has to place it again
    // whenever the field changes size.
    password_->installEventFilter(this);
    connect(eye_, &QToolButton::clicked, this, [this]() { state_.toggleObscure(); });
    auto* login = new QPushButton(QStringLiteral("Login"));
    login->setObjectName(QStringLiteral("primary"));
    login->setAccessibleName(QStringLiteral("login"));
    // Both values are trimmed, so spaces around a typed or pasted password are dropped as well.
    connect(login, &QPushButton::clicked, this,
            [this]() { state_.login(email_->text().trimmed().toStdString(), password_->text().trimmed().toStdString()); });
    // Return clicks the button rather than calling login itself, so both ways share one handler.
    connect(password_, &QLineEdit::returnPressed, login, &QPushButton::click);
    fl->addWidget(email_);
    fl->addWidget(password_);
    fl->addWidget(login);
    pl->addWidget(form_, 0, Qt::AlignHCenter);
    auto* withCode = new QPushButton(QStringLiteral("Would you like to login with code instead ?"));
    withCode->setObjectName(QStringLiteral("link"));
    withCode->setFocusPolicy(Qt::NoFocus);
    // This handler does not call sync; the view follows when pairing_ signals a change.
    connect(withCode, &QPushButton::clicked, this, [this]() { pairing_.generateUniqueId(); });
    pl->addWidget(withCode, 0, Qt::AlignHCenter);
    body_->addWidget(passwordView);

    // The order of the addWidget calls sets the indexes sync uses: 0 for the password form, 1 for
    // the spinner, 2 for the code. A new page belongs at the end unless sync changes too.
    body_->addWidget(spinnerPage());
    body_->addWidget(codeView());

    connect(&state_, &LoginState::changed, this, &LoginPage::sync);
    connect(&pairing_, &events::PairingLogin::codeChanged, this, &LoginPage::sync);
    connect(&pairing_, &events::PairingLogin::tick, this, &LoginPage::sync);
    // The terminal's data is passed to the next route under the "terminal" key of its arguments.
    connect(&pairing_, &events::PairingLogin::loggedIn, this, [this](const Json& terminal) {
        Json args = Json::object();
        args["terminal"] = terminal;
        app_.nav.replace(routes::kTerminal, std::move(args));
    });
    // Comes after the connections so that signals sent while opening reach this page. The direct
    // sync then sets the first view even if none was sent.
    pairing_.open();  // the page opens in the code view
    sync();
}

// Stands below CountdownRing because turning the pointer into a QWidget needs the full class
// definition.
QWidget* LoginPage::countdownRing() const { return ring_; }

// Meant to be called once, from the constructor: it appends to digits_ and connects the timer, so
// a second call would double both.
QWidget* LoginPage::codeView() {
    auto* page = new QWidget;
    auto* cl = new QVBoxLayout(page);
    cl->setAlignment(Qt::AlignCenter);
    cl->setSpacing(24);
    ring_ = new CountdownRing;
    ring_->installEventFilter(this);  // the demo login: a quick burst of taps on the ring
    cl->addWidget(ring_, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Enter this code on the main terminal"));
    title->setObjectName(QStringLiteral("subtitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    cl->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addStretch();
    for (int i = 0; i < 4; ++i) {
        auto* d = new QLabel;
        d->setObjectName(QStringLiteral("codeDigit"));
        d->setAlignment(Qt::AlignCenter);
        // The fixed size keeps the four boxes in place while they are still empty.
        d->setFixedSize(84, 104);
        digits_ << d;
        row->addWidget(d);
    }
    row->addStretch();
    cl->addLayout(row);
    withPassword_ = new QPushButton(QStringLiteral("Would you like to login with username and password instead ?"));
    withPassword_->setObjectName(QStringLiteral("link"));
    withPassword_->setFocusPolicy(Qt::NoFocus);
    // A tap switches to the password view; holding it runs the update check instead.
    longPress_.setSingleShot(true);
    longPress_.setInterval(600);
    // The timer firing while the button is down makes it a hold. The flag tells the click that
    // follows the release to do nothing.
    connect(&longPress_, &QTimer::timeout, this, [this]() {
        longPressed_ = true;
        shell::checkForUpdate(app_);
    });
    // Clears the flag left by an earlier hold, or the next short tap would be ignored.
    connect(withPassword_, &QPushButton::pressed, this, [this]() {
        longPressed_ = false;
        longPress_.start();
    });
    // Qt sends released before clicked, so a short tap stops the timer before the view changes. A
    // press of 200 ms switches views; one of 700 ms has started the update check at 600.
    connect(withPassword_, &QPushButton::released, this, [this]() { longPress_.stop(); });
    connect(withPassword_, &QPushButton::clicked, this, [this]() {
        if (longPressed_) return;
        pairing_.usePassword();
        sync();
    });
    cl->addWidget(withPassword_, 0, Qt::AlignHCenter);
    return page;
}

// Sets the whole view from the current state and keeps nothing of its own, so it can be called at
// any time and repeatedly.
void LoginPage::sync() {
    const QString code = pairing_.pairingCode();
    // Being busy wins over a code, so the spinner shows even while a pairing code exists. With
    // neither, the password form is shown.
    body_->setCurrentIndex(state_.isBusy() ? 1 : code.isEmpty() ? 0 : 2);
    ring_->setSeconds(pairing_.secondsLeft(), 30);
    // A code shorter than the row leaves the remaining boxes blank, and characters beyond the last
    // box are not shown.
    for (int i = 0; i < digits_.size(); ++i) digits_[i]->setText(i < code.size() ? QString(code[i]) : QString());
    password_->setEchoMode(state_.obscurePassword() ? QLineEdit::Password : QLineEdit::Normal);
    // Icon and tooltip describe what a tap will do, not the present state: a hidden password gets
    // the "show" eye.
    eye_->setIcon(drawnIcon(state_.obscurePassword() ? Glyph::Eye : Glyph::EyeOff, QColor(0x61, 0x61, 0x61)));
    eye_->setToolTip(state_.obscurePassword() ? QStringLiteral("Show the password") : QStringLiteral("Hide the password"));
    eye_->setAccessibleName(eye_->toolTip());
}

void LoginPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The form is centered in its layout and so would not stretch by itself. A page 1000 wide
    // gives it 880.
    form_->setFixedWidth(static_cast<int>(width() * 0.88));
}

// Watches without consuming: the base class gets every event afterwards, so the ring and the field
// still handle theirs.
bool LoginPage::eventFilter(QObject* o, QEvent* e) {
    if (o == ring_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        // The second press of a quick pair comes as a double click: it is a tap all the same.
        state_.demoTap();
    } else if (o == password_ && e->type() == QEvent::Resize) {
        // Puts the eye 4 pixels from the right edge and centers it vertically. In a field of 400
        // by 56, an eye of 36 by 36 lands at 360, 10.
        eye_->move(password_->width() - eye_->width() - 4, (password_->height() - eye_->height()) / 2);
    }
    return QWidget::eventFilter(o, e);
}

// Back and Escape are handled the same way and go no further than this page. state_ decides
// whether the press means leaving; the application quits only when backPressed returns true.
void LoginPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Back || e->key() == Qt::Key_Escape) {
        if (state_.backPressed()) qApp->quit();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace vorn::ui
