#include <QFontMetricsF>
#include <QtTest>

#include "base/ui/WrapButton.h"

using namespace vorn;

// A button label never breaks inside a word while a smaller type lets the word stand whole.
class WrapButtonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLongWordTakesASmallerTypeBeforeItBreaks() {
        QFont f;
        f.setPixelSize(18);
        const QString label = QStringLiteral("Change Discount");
        const int wide = static_cast<int>(QFontMetricsF(f).horizontalAdvance(QStringLiteral("Discount")));

        // Room for the word at its size: nothing changes.
        QCOMPARE(ui::WrapButton::fittingFont(label, f, wide + 2).pixelSize(), 18);
        // A little short of it: a smaller type in which the word fits.
        const QFont smaller = ui::WrapButton::fittingFont(label, f, wide - 8);
        QVERIFY(smaller.pixelSize() < 18 && smaller.pixelSize() >= 12);
        QVERIFY(QFontMetricsF(smaller).horizontalAdvance(QStringLiteral("Discount")) <= wide - 8);
        // Far too short for any size worth reading: the style's size stays, and the word breaks.
        QCOMPARE(ui::WrapButton::fittingFont(label, f, wide / 3).pixelSize(), 18);
    }
};

QTEST_MAIN(WrapButtonTest)
#include "WrapButtonTest.moc"
