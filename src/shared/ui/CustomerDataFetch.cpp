/*
 * Shows a small card asking for a customer's name and e-mail, and registers it under its route.
 * The widgets only collect text: share() copies it into the form object, which judges it and
 * returns either an answer for the route or an error text for each field. Skipping dismisses the
 * card without an answer.
 */
#include "shared/ui/CustomerDataFetch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/ui/BackKey.h"
#include "base/ui/RouteTable.h"
#include "shared/SharedRoutes.h"

namespace vorn::ui {

namespace {
// Starts hidden so that an empty message takes no room in the card; share() shows it when there is
// text.
QLabel* errorLabel() {
    auto* l = new QLabel;
    l->setStyleSheet(QStringLiteral("color: #c62828; font-size: 14px;"));
    l->setWordWrap(true);
    l->hide();
    return l;
}
}  // namespace

CustomerDataFetch::CustomerDataFetch(Navigator& nav, const RouteEntry& e, QWidget* window) : DialogCard(nav, e, window) {
    // Follows the window between 280 and 500: a 400 px window gives 368, a 1000 px one 500.
    card()->setFixedWidth(std::min(500, std::max(280, window->width() - 32)));
    auto* title = new QLabel(QStringLiteral("Customer Details"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    body()->addWidget(title);
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("name"));
    name_->setPlaceholderText(QStringLiteral("Customer Name"));
    email_ = new QLineEdit;
    email_->setObjectName(QStringLiteral("email"));
    email_->setPlaceholderText(QStringLiteral("Customer Email"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    nameError_ = errorLabel();
    emailError_ = errorLabel();
    for (QLineEdit* f : {name_, email_}) f->setMinimumHeight(44);
    body()->addWidget(name_);
    body()->addWidget(nameError_);
    body()->addWidget(email_);
    body()->addWidget(emailError_);
    auto* row = new QHBoxLayout;
    auto* skip = new QPushButton(QStringLiteral("Skip"));
    skip->setStyleSheet(QStringLiteral("background: #e53935; color: white; border: none; min-height: 48px; font-weight: 700;"));
    markBackKey(skip);
    auto* shareButton = new QPushButton(QStringLiteral("Share"));
    shareButton->setStyleSheet(QStringLiteral("background: #43a047; color: white; border: none; min-height: 48px; font-weight: 700;"));
    row->addWidget(skip);
    row->addWidget(shareButton);
    body()->addLayout(row);
    connect(skip, &QPushButton::clicked, this, [this]() { dismiss(); });
    connect(shareButton, &QPushButton::clicked, this, &CustomerDataFetch::share);
    // Return in the last field does the same as the Share button.
    connect(email_, &QLineEdit::returnPressed, this, &CustomerDataFetch::share);
}

// Both error labels are rewritten on every attempt, so a message disappears once its field passes.
// The form must run before its errors are read, and the answer comes last, after the labels are up
// to date.
void CustomerDataFetch::share() {
    form_.name = name_->text();
    form_.email = email_->text();
    std::optional<Json> r = form_.share();
    nameError_->setText(form_.nameError());
    nameError_->setVisible(!form_.nameError().isEmpty());
    emailError_->setText(form_.emailError());
    emailError_->setVisible(!form_.emailError().isEmpty());
    if (r) answer(std::move(*r));
}

// The factory keeps a reference to `nav`, so the navigator must outlive the route table's use of
// it.
void registerSharedDialogs(RouteTable& routes, Navigator& nav) {
    routes.add(routes::kCustomerDetails,
               [&nav](const RouteEntry& e, QWidget* parent) -> QWidget* { return new CustomerDataFetch(nav, e, parent); });
}

}  // namespace vorn::ui
