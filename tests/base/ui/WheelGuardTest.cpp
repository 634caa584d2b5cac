#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include "base/ui/WheelGuard.h"

using namespace vorn;

// A settings page scrolled with the wheel over its drop-downs: no setting changes, until the person picks
// the drop-down itself.
class WheelGuardTest : public QObject {
    Q_OBJECT

    // True when the widget took the wheel.
    static bool wheelOver(QWidget* w, int steps) {
        const QPoint at = w->rect().center();
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    }

private Q_SLOTS:
    void aWheelOverAnUnfocusedDropDownScrollsThePage() {
        ui::WheelGuard::install();
        ui::WheelGuard::install();  // a second window's call adds nothing
        QScrollArea area;
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("MASTER"), QStringLiteral("SLAVE"), QStringLiteral("NONE")});
        auto* spin = new QSpinBox;
        auto* search = new QLineEdit;  // where the person's focus is
        col->addWidget(search);
        col->addWidget(combo);
        col->addWidget(spin);
        col->addSpacing(2000);
        area.setWidget(page);
        area.resize(400, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        search->setFocus();
        QTRY_VERIFY(search->hasFocus());

        // A wheel no longer hands them the focus, and without it they keep their value and leave the
        // wheel unaccepted, so it goes on to the page.
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(spin->focusPolicy(), Qt::StrongFocus);
        QVERIFY(!wheelOver(combo, 1));
        QVERIFY(!wheelOver(spin, 1));
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(spin->value(), 0);

        // Picked on purpose: the wheel is the person's to use on it.
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        wheelOver(combo, 1);
        QCOMPARE(combo->currentIndex(), 1);
    }
};

QTEST_MAIN(WheelGuardTest)
#include "WheelGuardTest.moc"
