#pragma once
// The tender keys both payment pages draw over their states: the loading page, the tender type keys with
// the other payment types' menu, the quick cash keys, and the shown button a test or a page looks up.
#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace vorn {
class TenderScreen;
}

namespace vorn::ui {

// The button with that caption among those shown on `page`; none when no shown button has it.
QPushButton* shownButton(const QWidget& page, const QString& text);
// A page with a busy indicator, shown while the screen loads.
QWidget* loadingPage(QWidget* parent);
// CASH, EFTPOS and "OTHERS ▾" (the venue's other payment types in a menu) added to `row`; the OTHERS key.
QPushButton* addTenderKeys(TenderScreen& state, QBoxLayout* row, QWidget* parent);
// The four quick cash keys, each tendering its amount at once.
void addQuickCashKeys(TenderScreen& state, QBoxLayout* row, QWidget* parent);

}  // namespace vorn::ui
