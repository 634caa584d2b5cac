/*
 * Wraps one settings row with a divider and an optional information key, and shows or hides the
 * whole of it by matching its title against the search text.
 */
#include "base/ui/SearchWrapper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "base/SettingsSearch.h"

namespace vorn::ui {

SearchWrapper::SearchWrapper(QWidget* row, const QString& title, bool hideInfo, QWidget* parent)
    : QWidget(parent), title_(title), row_(row) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #616161;"));
    col->addWidget(line);
    auto* r = new QHBoxLayout;
    r->setContentsMargins(4, 2, 0, 2);
    // The title is compared exactly, case included. When the key is left out info_ stays null, so
    // users of info() must check it.
    if (!hideInfo && title != QLatin1String("Enable Customer Side Display")) {
        info_ = new QToolButton;
        info_->setObjectName(QStringLiteral("settingInfo"));
        info_->setText(QStringLiteral("i"));
        info_->setFixedSize(44, 44);
        info_->setStyleSheet(
            QStringLiteral("QToolButton { border: 2px solid #9e9e9e; border-radius: 22px; font-weight: 700; "
                           "font-style: italic; color: #9e9e9e; background: transparent; }"));
        info_->setToolTip(searchDescription(title));
        // A touch screen has no hover, so a tap opens the tooltip, placed at the key's lower left
        // corner.
        connect(info_, &QToolButton::clicked, this,
                [this]() { QToolTip::showText(info_->mapToGlobal(QPoint(0, info_->height())), info_->toolTip(), info_); });
        r->addWidget(info_, 0, Qt::AlignVCenter);
    }
    r->addWidget(row, 1);
    col->addLayout(r);
}

// An empty search shows the row without asking searchCondition.
void SearchWrapper::setSearchText(const QString& text) { setVisible(text.isEmpty() || searchCondition(title_, text)); }

}  // namespace vorn::ui
