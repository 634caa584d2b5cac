#include "app/ui/DialogView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>


namespace vorn::ui {

DialogView::DialogView(Navigator& nav, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), nav_(nav), id_(entry.id), form_(DialogForm::fromJson(entry.args)) {
    setObjectName(QStringLiteral("backdrop"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("dialogKind", QString::fromStdString(form_.kind));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("card"));
    card_->setMinimumWidth(420);
    card_->setMaximumWidth(720);
    outer->addWidget(card_, 0, Qt::AlignCenter);
    auto* lay = new QVBoxLayout(card_);
    lay->setContentsMargins(32, 24, 32, 24);
    lay->setSpacing(18);
    if (!form_.title.empty() || form_.closeIcon) {
        auto* row = new QHBoxLayout;
        auto* title = new QLabel(QString::fromStdString(form_.title));
        title->setObjectName(QStringLiteral("dialogTitle"));
        title->setAlignment(Qt::AlignCenter);
        row->addWidget(title, 1);
        if (form_.closeIcon) {
            auto* x = new QPushButton(QStringLiteral("✕"));
            x->setObjectName(QStringLiteral("link"));
            x->setAccessibleName(QStringLiteral("close"));
            connect(x, &QPushButton::clicked, this, [this]() { nav_.close(id_); });
            row->addWidget(x);
        }
        lay->addLayout(row);
    }
    if (!form_.text.empty()) {
        auto* text = new QLabel(QString::fromStdString(form_.text));
        text->setObjectName(QStringLiteral("dialogText"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        lay->addWidget(text);
    }
    if (form_.spinner) {
        auto* bar = new QProgressBar;
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        lay->addWidget(bar);
    }
    auto makeButton = [this](const DialogButton& b) {
        auto* pb = new QPushButton(QString::fromStdString(b.label));
        pb->setObjectName(QString::fromStdString(b.role == "confirm" || b.role == "danger" || b.role == "close" ? b.role : "primary"));
        if (b.role == "cancel") pb->setObjectName(QString());
        std::optional<Json> answer = b.answer;
        connect(pb, &QPushButton::clicked, this, [this, answer]() { nav_.close(id_, answer); });
        return pb;
    };
    QHBoxLayout* row = nullptr;
    for (const auto& b : form_.buttons) {
        if (!b.group.empty()) continue;
        if (!row) {
            row = new QHBoxLayout;
            row->setSpacing(12);
            lay->addLayout(row);
        }
        row->addWidget(makeButton(b));
    }
    std::vector<std::string> groups;
    for (const auto& b : form_.buttons)
        if (!b.group.empty() && std::find(groups.begin(), groups.end(), b.group) == groups.end()) groups.push_back(b.group);
    for (const auto& g : groups) {
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setObjectName(QStringLiteral("divider"));
        lay->addWidget(divider);
        auto* caption = new QLabel(QString::fromStdString(g));
        caption->setObjectName(QStringLiteral("dialogCaption"));
        caption->setAlignment(Qt::AlignCenter);
        lay->addWidget(caption);
        for (const auto& b : form_.buttons)
            if (b.group == g) lay->addWidget(makeButton(b));
    }
}

bool DialogView::press(const QString& label) {
    for (auto* b : findChildren<QPushButton*>())
        if (b->text() == label) {
            b->click();
            return true;
        }
    return false;
}

void DialogView::mousePressEvent(QMouseEvent* e) {
    if (!card_->geometry().contains(e->position().toPoint()) && form_.dismissible) nav_.close(id_);
    e->accept();
}

}  // namespace vorn::ui
