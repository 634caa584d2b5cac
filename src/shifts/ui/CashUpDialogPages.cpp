/*
 * Builds two dialogs, each a white card on a dimmed backdrop, that take their input from the route
 * entry's args and answer by closing their own route id. Cancel closes without a value, while
 * accepting closes with a Json value. The variance page checks its reason itself; the cash page
 * passes keys and the chosen kind to its CashFlowState, lets that judge the save, and redraws from
 * it.
 */
#include "shifts/ui/CashUpDialogPages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "shared/ui/Keypads.h"

namespace vorn::ui {

namespace {

const char* kStyle = R"(
QWidget#cashBackdrop { background: rgba(0, 0, 0, 140); font-family: "DejaVu Sans"; }
QFrame#cashCard { background: white; border: 1px solid #9e9e9e; border-radius: 10px; }
QLabel { font-size: 17px; color: #333; }
QLabel#cardTitle { font-size: 21px; font-weight: 700; }
QLabel#cardNote { font-size: 16px; color: #b71c1c; }
QLabel#amountField { font-size: 22px; min-height: 44px; border: 1px solid #c8c8cc; border-radius: 6px; padding: 0 8px; background: #fafafa; }
QLineEdit { font-size: 18px; min-height: 44px; }
QRadioButton { font-size: 17px; min-height: 44px; }
QPushButton { min-height: 48px; font-size: 17px; padding: 0 12px; border-radius: 8px; border: 1px solid #c8c8cc; background: #fafafa; }
QPushButton#green { min-width: 140px; background: #2e9d4b; color: white; border: none; }
QPushButton#red { min-width: 140px; background: #d32f2f; color: white; border: none; }
)";

// Takes the page's one layout for centring, so callers lay out their widgets on the returned card
// and not on the page. The card may grow to maxWidth but is never taller than its content asks
// for. The page owns it.
QFrame* backdropCard(QWidget* page, int maxWidth) {
    page->setObjectName(QStringLiteral("cashBackdrop"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QString::fromLatin1(kStyle));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setAlignment(Qt::AlignCenter);
    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("cashCard"));
    card->setMaximumWidth(maxWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    outer->addWidget(card);
    return card;
}

// The name picks a # rule of kStyle; without one the label keeps the plain QLabel look.
QLabel* label(const QString& text, const char* name = nullptr) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

// The question comes ready worded in args "text"; if that is missing, its line stays empty.
VarianceReasonPage::VarianceReasonPage(Navigator& nav, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), nav_(nav), id_(entry.id) {
    QFrame* card = backdropCard(this, 560);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(18, 14, 18, 14);
    col->setSpacing(10);
    col->addWidget(label(QStringLiteral("Alert"), "cardTitle"));
    col->addWidget(label(QString::fromStdString(entry.args.value("text", std::string()))));
    reason_ = new QLineEdit;
    reason_->setPlaceholderText(QStringLiteral("Enter the Reason"));
    col->addWidget(reason_);
    note_ = label(QString(), "cardNote");
    note_->hide();
    col->addWidget(note_);
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("red"));
    markBackKey(cancel);
    auto* ok = new QPushButton(QStringLiteral("Confirm"));
    ok->setObjectName(QStringLiteral("green"));
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(ok);
    col->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [this]() { nav_.close(id_); });
    connect(ok, &QPushButton::clicked, this, [this]() { confirm(); });
    // Enter in the field does the same as Confirm, with the same check for an empty reason.
    connect(reason_, &QLineEdit::returnPressed, this, [this]() { confirm(); });
}

// Spaces alone count as no reason: the note appears and the page stays open. Otherwise the trimmed
// text is the answer, so " short till " closes with reason "short till".
void VarianceReasonPage::confirm() {
    const QString reason = reason_->text().trimmed();
    if (reason.isEmpty()) {
        note_->setText(QStringLiteral("Please enter variance reason to continue.."));
        note_->show();
        return;
    }
    nav_.close(id_, Json{{"reason", reason.toStdString()}});
}

// args "kind" chooses the direction first shown, CASHIN when it is missing; the closing redraw()
// sets the title and the radio buttons to match.
CashFlowPage::CashFlowPage(Navigator& nav, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), nav_(nav), id_(entry.id), state_(entry.args.value("kind", std::string("CASHIN"))) {
    QFrame* card = backdropCard(this, 340);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(6);
    auto* top = new QHBoxLayout;
    title_ = label(QString(), "cardTitle");
    top->addWidget(title_, 1);
    auto* close = new QPushButton(QStringLiteral("Cancel"));
    close->setObjectName(QStringLiteral("red"));
    close->setMinimumWidth(0);
    // The "red" rule asks for at least 140 px; the button's own style sheet overrides that,
    // leaving the title more of a card at most 340 px wide.
    close->setStyleSheet(QStringLiteral("min-width: 90px;"));
    markBackKey(close);
    connect(close, &QPushButton::clicked, this, [this]() { nav_.close(id_); });
    top->addWidget(close);
    col->addLayout(top);
    amount_ = label(QString(), "amountField");
    col->addWidget(amount_);
    auto* kinds = new QHBoxLayout;
    out_ = new QRadioButton(QStringLiteral("Cash Out"));
    in_ = new QRadioButton(QStringLiteral("Cash IN"));
    kinds->addWidget(out_);
    kinds->addWidget(in_);
    col->addLayout(kinds);
    // clicked comes only from a person's tap, unlike toggled, so the setChecked() calls in
    // redraw() do not come back into choose().
    connect(out_, &QRadioButton::clicked, this, [this]() { choose("CASHOUT"); });
    connect(in_, &QRadioButton::clicked, this, [this]() { choose("CASHIN"); });
    reason_ = new QLineEdit;
    reason_->setPlaceholderText(QStringLiteral("Reason"));
    col->addWidget(reason_);
    note_ = label(QString(), "cardNote");
    note_->hide();
    col->addWidget(note_);
    auto* pad = new KeyPad(false);
    pad->setMinimumHeight(250);
    connect(pad, &KeyPad::keyPressed, this, [this](const QString& k) { press(k); });
    col->addWidget(pad);
    redraw();
}

void CashFlowPage::choose(const std::string& kind) {
    state_.setKind(kind);
    redraw();
}

// Every key but "Save" goes to the state and hides the last refusal, since the amount it was about
// may have changed. "Save" closes the page only when the state returns an answer; otherwise its
// message is shown and the entries stay.
void CashFlowPage::press(const QString& key) {
    if (key != QLatin1String("Save")) {
        state_.key(key.toStdString());
        note_->hide();
        redraw();
        return;
    }
    // The reason lives in the line edit until now, so it must be copied over before save() runs.
    state_.reason = reason_->text().toStdString();
    std::string message;
    std::optional<Json> answer = state_.save(&message);
    if (!answer) {
        note_->setText(QString::fromStdString(message));
        note_->show();
        return;
    }
    nav_.close(id_, *answer);
}

// An empty amount shows the grey word "Amount" as a placeholder. Both radio buttons are set from
// the state's kind, so they follow it however it was chosen.
void CashFlowPage::redraw() {
    title_->setText(QString::fromStdString(state_.title()));
    amount_->setText(state_.amount().empty() ? QStringLiteral("Amount") : QString::fromStdString(state_.amount()));
    amount_->setStyleSheet(state_.amount().empty() ? QStringLiteral("color: #9e9e9e;") : QStringLiteral("color: #111;"));
    out_->setChecked(state_.kind() == "CASHOUT");
    in_->setChecked(state_.kind() == "CASHIN");
}

}  // namespace vorn::ui
