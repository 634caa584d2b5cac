#pragma once
#include <QObject>
#include <QPushButton>
#include <QString>
#include <functional>
#include <utility>

namespace vorn::ui {

// The ✕ in a card's or dialog's corner: a 48 px touch target without a frame of its own.
inline QPushButton* closeIcon(QWidget* parent, const QString& objectName, std::function<void()> action) {
    auto* b = new QPushButton(QStringLiteral("✕"), parent);
    b->setObjectName(objectName);
    b->setFixedSize(48, 48);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 48px; min-width: 48px; padding: 0; border: none; background: transparent;"
                       " font-size: 24px; color: #555; }"));
    QObject::connect(b, &QPushButton::clicked, b, std::move(action));
    return b;
}

}  // namespace vorn::ui
