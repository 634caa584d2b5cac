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
#include "app/ui/RootWindow.h"

namespace vorn::ui {

LoginPage::LoginPage(RootWindow& root) : QWidget(&root), root_(root), state_(root.app(), this) {
    QVBoxLayout* lay = pageLayout(this);
    QHBoxLayout* bl = nullptr;
    QFrame* bar = topBar(bl);
    bl->addStretch();
    flavors_ = new QComboBox;
    flavors_->setObjectName(QStringLiteral("flavorChooser"));
    for (Flavor f : LoginState::choosable()) flavors_->addItem(QString::fromStdString(LoginState::label(f)), static_cast<int>(f));
    flavors_->setCurrentIndex(flavors_->findData(static_cast<int>(state_.selectedFlavor())));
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
        state_.login(email_->text().trimmed().toStdString(), password_->text().trimmed().toStdString());
    });
    connect(password_, &QLineEdit::returnPressed, login, &QPushButton::click);
    fl->addWidget(email_, 0, Qt::AlignHCenter);
    fl->addLayout(pwRow);
    fl->addWidget(login, 0, Qt::AlignHCenter);
    body_->addWidget(form);

    body_->addWidget(spinnerPage());

    connect(&state_, &LoginState::changed, this, &LoginPage::sync);
    sync();
}

void LoginPage::sync() {
    body_->setCurrentIndex(state_.isBusy() ? 1 : 0);
    password_->setEchoMode(state_.obscurePassword() ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setText(state_.obscurePassword() ? QStringLiteral("Show") : QStringLiteral("Hide"));
}

bool LoginPage::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) state_.demoTap();
    return QWidget::eventFilter(o, e);
}

void LoginPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Back || e->key() == Qt::Key_Escape) {
        if (state_.backPressed()) qApp->quit();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace vorn::ui
