/*
 * Shows one of three views in a stack: the password form, a spinner while a login runs, or a
 * four-digit pairing code. LoginState handles the password login, the flavour and the demo taps;
 * PairingLogin supplies the code, its countdown and the outcome of a login from another device.
 * Both signal their changes to sync(), which alone picks the view and rewrites the labels from
 * their current state.
 */
#include "app/ui/LoginPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/AppServices.h"
#include "app/ui/AppStyle.h"
#include "app/HomeCheck.h"

namespace vorn::ui {

LoginPage::LoginPage(AppServices& app, QWidget* parent)
    : QWidget(parent), app_(app), state_(app, this), pairing_(app.pref) {
    QVBoxLayout* lay = pageLayout(this);
    QHBoxLayout* bl = nullptr;
    QFrame* bar = topBar(bl);
    bl->addStretch();
    flavors_ = new QComboBox;
    flavors_->setObjectName(QStringLiteral("flavorChooser"));
    // The flavour travels as the item's data, so a choice does not depend on the label or the
    // order of the entries.
    for (Flavor f : LoginState::choosable()) flavors_->addItem(QString::fromStdString(LoginState::label(f)), static_cast<int>(f));
    // When the selected flavour is not in the list, findData() gives -1 and the box shows no
    // choice.
    flavors_->setCurrentIndex(flavors_->findData(static_cast<int>(state_.selectedFlavor())));
    // activated fires only for a choice by the user, so setting the index in code does not call
    // chooseFlavor().
    connect(flavors_, &QComboBox::activated, this, [this](int i) { state_.chooseFlavor(static_cast<Flavor>(flavors_->itemData(i).toInt())); });
    bl->addWidget(flavors_);
    lay->addWidget(bar);

    body_ = new QStackedWidget;
    lay->addWidget(body_, 1);

    auto* form = new QWidget;
    auto* fl = new QVBoxLayout(form);
    fl->setAlignment(Qt::AlignCenter);
    fl->setSpacing(18);
    auto* logo = new QLabel(QStringLiteral("vorn"));
    logo->setObjectName(QStringLiteral("logo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->installEventFilter(this);  // the demo login: a quick burst of taps on the logo
    fl->addWidget(logo);
    auto* sub = new QLabel(QStringLiteral("Sign in to your venue"));
    sub->setObjectName(QStringLiteral("subtitle"));
    sub->setAlignment(Qt::AlignCenter);
    fl->addWidget(sub);
    fl->addSpacing(10);
    email_ = new QLineEdit;
    email_->setObjectName(QStringLiteral("email"));
    email_->setPlaceholderText(QStringLiteral("Email"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    email_->setFixedWidth(520);
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("password"));
    password_->setPlaceholderText(QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setFixedWidth(520);
    eye_ = new QPushButton(QStringLiteral("Show"));
    eye_->setObjectName(QStringLiteral("link"));
    // Without focus of its own, the button leaves the cursor in the password field when tapped.
    eye_->setFocusPolicy(Qt::NoFocus);
    connect(eye_, &QPushButton::clicked, this, [this]() { state_.toggleObscure(); });
    auto* pwRow = new QHBoxLayout;
    pwRow->addStretch();
    pwRow->addWidget(password_);
    pwRow->addWidget(eye_);
    pwRow->addStretch();
    auto* login = new QPushButton(QStringLiteral("Login"));
    login->setObjectName(QStringLiteral("primary"));
    login->setAccessibleName(QStringLiteral("login"));
    login->setFixedWidth(520);
    connect(login, &QPushButton::clicked, this, [this]() {
        // Blanks at the ends are trimmed from both fields before they reach the state.
        state_.login(email_->text().trimmed().toStdString(), password_->text().trimmed().toStdString());
    });
    // Return goes through the button's click, so both ways of logging in share one handler.
    connect(password_, &QLineEdit::returnPressed, login, &QPushButton::click);
    fl->addWidget(email_, 0, Qt::AlignHCenter);
    fl->addLayout(pwRow);
    fl->addWidget(login, 0, Qt::AlignHCenter);
    auto* withCode = new QPushButton(QStringLiteral("Would you like to login with code instead ?"));
    withCode->setObjectName(QStringLiteral("link"));
    withCode->setFocusPolicy(Qt::NoFocus);
    connect(withCode, &QPushButton::clicked, this, [this]() { pairing_.generateUniqueId(); });
    fl->addWidget(withCode, 0, Qt::AlignHCenter);
    // The order of adding sets the indexes sync() uses: form 0, spinner 1, code view 2.
    body_->addWidget(form);

    body_->addWidget(spinnerPage());
    body_->addWidget(codeView());

    connect(&state_, &LoginState::changed, this, &LoginPage::sync);
    connect(&pairing_, &events::PairingLogin::codeChanged, this, &LoginPage::sync);
    connect(&pairing_, &events::PairingLogin::tick, this, &LoginPage::sync);
    // A login from the other device replaces this page, and the terminal it delivers goes along as
    // the route's "terminal" argument.
    connect(&pairing_, &events::PairingLogin::loggedIn, this, [this](const Json& terminal) {
        Json args = Json::object();
        args["terminal"] = terminal;
        app_.nav.replace(routes::kTerminal, std::move(args));
    });
    pairing_.open();  // the page opens in the code view
    // Brings the widgets in line once, even if open() sent no signal.
    sync();
}

// Builds the code view with empty digits. It must run before the first sync(), because countdown_
// is null until then and digits_ has no labels.
QWidget* LoginPage::codeView() {
    auto* page = new QWidget;
    auto* cl = new QVBoxLayout(page);
    cl->setAlignment(Qt::AlignCenter);
    cl->setSpacing(24);
    countdown_ = new QLabel(QStringLiteral("--"));
    countdown_->setObjectName(QStringLiteral("countdown"));
    countdown_->setAlignment(Qt::AlignCenter);
    countdown_->setFixedSize(64, 64);
    countdown_->installEventFilter(this);  // the demo login: a quick burst of taps on the countdown
    cl->addWidget(countdown_, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Enter this code on the main terminal"));
    title->setObjectName(QStringLiteral("subtitle"));
    title->setAlignment(Qt::AlignCenter);
    cl->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addStretch();
    for (int i = 0; i < 4; ++i) {
        auto* d = new QLabel;
        d->setObjectName(QStringLiteral("codeDigit"));
        d->setAlignment(Qt::AlignCenter);
        d->setFixedSize(84, 104);
        digits_ << d;
        row->addWidget(d);
    }
    row->addStretch();
    cl->addLayout(row);
    auto* withPassword = new QPushButton(QStringLiteral("Would you like to login with username and password instead ?"));
    withPassword->setObjectName(QStringLiteral("link"));
    withPassword->setFocusPolicy(Qt::NoFocus);
    connect(withPassword, &QPushButton::clicked, this, [this]() {
        pairing_.usePassword();
        // Called directly, so the view follows whether or not usePassword() signals a change.
        sync();
    });
    cl->addWidget(withPassword, 0, Qt::AlignHCenter);
    return page;
}

void LoginPage::sync() {
    const QString code = pairing_.pairingCode();
    // A running login wins over a code, and an empty code means the password form.
    body_->setCurrentIndex(state_.isBusy() ? 1 : code.isEmpty() ? 0 : 2);
    const int left = pairing_.secondsLeft();
    countdown_->setText(left > 0 ? QString::number(left) : QStringLiteral("--"));
    // Labels past the end of the code are blanked and characters beyond the last label are not
    // shown: a code "27" fills two labels and clears the other two.
    for (int i = 0; i < digits_.size(); ++i) digits_[i]->setText(i < code.size() ? QString(code[i]) : QString());
    password_->setEchoMode(state_.obscurePassword() ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setText(state_.obscurePassword() ? QStringLiteral("Show") : QStringLiteral("Hide"));
}

bool LoginPage::eventFilter(QObject* o, QEvent* e) {
    // Only the logo and the countdown carry this filter. The press is reported to the state and
    // then passes on to the label as usual.
    if (e->type() == QEvent::MouseButtonPress) state_.demoTap();
    return QWidget::eventFilter(o, e);
}

void LoginPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Back || e->key() == Qt::Key_Escape) {
        // The state decides whether Back leaves the app; the key is consumed either way, so it
        // does not climb to the parent.
        if (state_.backPressed()) qApp->quit();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace vorn::ui
