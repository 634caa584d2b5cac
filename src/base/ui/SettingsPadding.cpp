#include "base/ui/SettingsPadding.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace vorn::ui {

SettingsPadding::SettingsPadding(QWidget* view, QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 0, 20, 0);
    lay->addWidget(view);
}

void SettingsPadding::resizeEvent(QResizeEvent* e) {
    // The shape of the window, not of this box, says portrait or landscape.
    const QWidget* w = window();
    const int m = marginFor(w ? w->size() : e->size());
    layout()->setContentsMargins(m, 0, m, 0);
    QWidget::resizeEvent(e);
}

}  // namespace vorn::ui
