/*
 * Provides the pieces payment pages share: the tender type keys, the quick cash keys, a waiting
 * page and a search for a visible button. The keys hold a pointer to the caller's TenderScreen and
 * forward each press to it, so it must outlive them.
 */
#include "payments/ui/TenderKeys.h"

#include <QBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ui/ButtonText.h"
#include "base/ShownMoney.h"
#include "payments/TenderScreen.h"
#include "shared/ui/PaymentKeys.h"

namespace vorn::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The text must match exactly, and hidden buttons are passed over. Null when none fits.
QPushButton* shownButton(const QWidget& page, const QString& text) {
    for (auto* b : page.findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

QWidget* loadingPage(QWidget* parent) {
    auto* spinner = new QWidget(parent);
    auto* sl = new QVBoxLayout(spinner);
    sl->setAlignment(Qt::AlignCenter);
    auto* busy = new QProgressBar(spinner);
    // An empty range makes Qt show a moving bar without a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(240);
    sl->addWidget(busy);
    return spinner;
}

QPushButton* addTenderKeys(TenderScreen& state, QBoxLayout* row, QWidget* parent) {
    TenderScreen* st = &state;
    row->addWidget(new PaymentTypeButton(
        QStringLiteral("CASH"), [st]() { st->chooseCash(); }, parent));
    row->addWidget(new PaymentTypeButton(
        QStringLiteral("EFTPOS"), [st]() { st->chooseEftpos(); }, parent));
    // The handler needs the button it belongs to, which does not exist yet while the handler is
    // being made. The shared pointer is filled right after construction, before any click can
    // come.
    auto anchor = std::make_shared<QPushButton*>(nullptr);
    auto* others = new PaymentTypeButton(
        QStringLiteral("OTHERS ▾"),
        [st, anchor]() {
            QPushButton* key = *anchor;
            auto* menu = new QMenu(key);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->setStyleSheet(QStringLiteral("QMenu { font-size: 18px; } QMenu::item { padding: 12px 24px; min-height: 24px; }"));
            // The list is read at each press, so the menu follows the current types. The entry
            // shows a display form, but the state gets the unchanged name.
            for (const auto& t : st->paymentTypes()) {
                const std::string name = t.name;
                menu->addAction(asShown(qs(name)), key, [st, name]() { st->chooseOther(name); });
            }
            // A greyed entry keeps the menu from opening empty.
            if (st->paymentTypes().empty()) menu->addAction(QStringLiteral("No other payment types"))->setEnabled(false);
            // popup() returns at once, and the menu opens at the key's lower left corner.
            menu->popup(key->mapToGlobal(QPoint(0, key->height())));
        },
        parent);
    *anchor = others;
    row->addWidget(others);
    return others;
}

void addQuickCashKeys(TenderScreen& state, QBoxLayout* row, QWidget* parent) {
    TenderScreen* st = &state;
    // Labelled as every amount on screen is ("$50.00"), not "$ 50" beside "$20".
    for (const char* amount : {"50", "20", "10", "5"}) {
        const std::string a = amount;
        row->addWidget(new PaymentTypeButton2(
            shownMoney(std::stod(a)), [st, a]() { st->quickCash(a); }, parent));
    }
}

}  // namespace vorn::ui
