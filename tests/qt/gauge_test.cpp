// The progress gauge: its pixels at known percentages, the inverted text and
// how often it repaints. The percentage's arithmetic is the shared
// components::GaugeValue's, tested in tests/components.
#include <QImage>
#include <QTest>
#include <climits>

#include "paint_counter.hpp"
#include "tgauge.hpp"

using widgets::TGauge;

namespace {

// The program's gauge: 289 x 22, navy bar on silver.
constexpr int kWidth = 289;
constexpr int kHeight = 22;
const QColor kBar(68, 68, 138);
const QColor kSilver(192, 192, 192);

QRgb rgb(const QColor& c) { return qRgb(c.red(), c.green(), c.blue()); }
QRgb inverse(const QColor& c) { return qRgb(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

void makeProgramGauge(TGauge& gauge) {
    gauge.resize(kWidth, kHeight);
    gauge.setForeColor(kBar);
    gauge.setBackColor(kSilver);
    gauge.setTextColor(Qt::black);
    gauge.setFontPixelHeight(11);
}

QImage render(TGauge& gauge) { return gauge.grab().toImage().convertToFormat(QImage::Format_RGB32); }

bool hasPixel(const QImage& image, QRgb colour, int fromX, int toX) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x <= toX; ++x)
            if (image.pixel(x, y) == colour) return true;
    return false;
}

}  // namespace

class GaugeTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithItsDefaults();
    void drawsBorderBackgroundAndBar_data();
    void drawsBorderBackgroundAndBar();
    void clampsWhatItDraws_data();
    void clampsWhatItDraws();
    void textInvertsWhatIsBeneathIt_data();
    void textInvertsWhatIsBeneathIt();
    void repaintsOncePerPercentOfAMillionSteps();
    void skipsRepaintsNobodyWouldSee();
    void repaintsANewRangeAtOnceEvenWhereThePercentageStays();
};

void GaugeTest::startsWithItsDefaults() {
    TGauge gauge;
    QCOMPARE(gauge.minValue(), 0);
    QCOMPARE(gauge.maxValue(), 100);
    QCOMPARE(gauge.progress(), 0);
    QCOMPARE(gauge.foreColor(), QColor(Qt::black));
    QCOMPARE(gauge.backColor(), QColor(Qt::white));
    QCOMPARE(gauge.textColor(), QColor(Qt::black));
    QVERIFY(gauge.showText());

    // A .ui file sets them by name; check they are reachable that way.
    QVERIFY(gauge.setProperty("fontPixelHeight", 11));
    QCOMPARE(gauge.fontPixelHeight(), 11);
    QCOMPARE(gauge.font().pixelSize(), 11);
    QVERIFY(gauge.setProperty("progress", 42));
    QCOMPARE(gauge.progress(), 42);
}

void GaugeTest::drawsBorderBackgroundAndBar_data() {
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("lastBarColumn");  // -1: no bar at all
    QTest::newRow("0%") << 0 << -1;
    QTest::newRow("1%") << 1 << 1;  // (288 * 1 / 100) = 2, exclusive
    QTest::newRow("57%") << 57 << 163;
    QTest::newRow("100%") << 100 << 287;
}

void GaugeTest::drawsBorderBackgroundAndBar() {
    QFETCH(int, progress);
    QFETCH(int, lastBarColumn);
    TGauge gauge;
    makeProgramGauge(gauge);
    gauge.setProgress(progress);
    const QImage image = render(gauge);
    QCOMPARE(image.size(), QSize(kWidth, kHeight));

    for (int x = 0; x < kWidth; ++x) {
        QCOMPARE(image.pixel(x, 0), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(x, kHeight - 1), qRgb(0, 0, 0));
    }
    for (int y = 0; y < kHeight; ++y) {
        QCOMPARE(image.pixel(0, y), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(kWidth - 1, y), qRgb(0, 0, 0));
    }
    // The text sits in the middle rows; the rows near the border show only
    // the bar and the background, and the bar spans the interior's height.
    for (const int y : {1, 2, kHeight - 3, kHeight - 2}) {
        for (int x = 1; x < kWidth - 1; ++x) {
            const QRgb expected = x <= lastBarColumn ? rgb(kBar) : rgb(kSilver);
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(image.pixel(x, y), 8, 16)
                                     .arg(expected, 8, 16)));
        }
    }
}

void GaugeTest::clampsWhatItDraws_data() {
    QTest::addColumn<int>("outside");
    QTest::addColumn<int>("shownAs");
    QTest::newRow("above max") << 250 << 100;
    QTest::newRow("below min") << -30 << 0;
}

void GaugeTest::clampsWhatItDraws() {
    QFETCH(int, outside);
    QFETCH(int, shownAs);
    TGauge gauge;
    makeProgramGauge(gauge);
    gauge.setProgress(shownAs);
    const QImage expected = render(gauge);
    gauge.setProgress(outside);
    QCOMPARE(render(gauge), expected);
}

void GaugeTest::textInvertsWhatIsBeneathIt_data() {
    QTest::addColumn<int>("progress");
    QTest::addColumn<bool>("showText");
    QTest::addColumn<bool>("overBackground");
    QTest::addColumn<bool>("overBar");
    QTest::newRow("0%") << 0 << true << true << false;
    QTest::newRow("50%") << 50 << true << true << true;
    QTest::newRow("100%") << 100 << true << false << true;
    QTest::newRow("50%, no text") << 50 << false << false << false;
}

void GaugeTest::textInvertsWhatIsBeneathIt() {
    QFETCH(int, progress);
    QFETCH(bool, showText);
    QFETCH(bool, overBackground);
    QFETCH(bool, overBar);
    TGauge gauge;
    makeProgramGauge(gauge);
    gauge.setShowText(showText);
    gauge.setProgress(progress);
    const QImage image = render(gauge);

    // The text is centred: all of it falls in the middle of the gauge.
    const int middleFrom = kWidth / 2 - 40;
    const int middleTo = kWidth / 2 + 40;
    QCOMPARE(hasPixel(image, inverse(kSilver), middleFrom, middleTo), overBackground);
    QCOMPARE(hasPixel(image, inverse(kBar), middleFrom, middleTo), overBar);
    for (const QRgb inverted : {inverse(kSilver), inverse(kBar)}) {
        QVERIFY(!hasPixel(image, inverted, 1, middleFrom - 1));
        QVERIFY(!hasPixel(image, inverted, middleTo + 1, kWidth - 2));
    }
    // Every interior pixel is the bar, the background or the exact inverse
    // of one of them: no blended glyph edges.
    const QList<QRgb> allowed{rgb(kBar), rgb(kSilver), inverse(kBar), inverse(kSilver)};
    for (int y = 1; y < kHeight - 1; ++y)
        for (int x = 1; x < kWidth - 1; ++x)
            if (!allowed.contains(image.pixel(x, y)))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16)));
}

void GaugeTest::repaintsOncePerPercentOfAMillionSteps() {
    TGauge gauge;
    makeProgramGauge(gauge);
    const PaintCounter paints(gauge);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();

    // Repaints are immediate: no event loop runs between these calls.
    const int before = paints.count();
    gauge.setMaxValue(1000000);
    QCOMPARE(paints.count(), before + 1);
    for (int progress = 1; progress <= 1000000; ++progress) gauge.setProgress(progress);
    // The new maximum, then 1% .. 100%, each shown as soon as it is reached:
    // at most 101 paints for a million steps.
    QCOMPARE(paints.count() - before, 101);
    QCOMPARE(render(gauge).pixel(kWidth - 2, 1), rgb(kBar));
}

void GaugeTest::skipsRepaintsNobodyWouldSee() {
    TGauge gauge;
    makeProgramGauge(gauge);
    const PaintCounter paints(gauge);
    gauge.setMaxValue(1000000);
    // Hidden: nothing to repaint.
    gauge.setProgress(500000);
    gauge.setMaxValue(2000000);
    QCOMPARE(paints.count(), 0);

    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();
    const int before = paints.count();
    gauge.setProgress(500001);  // still 25%
    gauge.setProgress(519999);  // still 25%
    gauge.setMaxValue(2000000);  // unchanged
    QCOMPARE(paints.count(), before);
    gauge.setProgress(520000);  // 26%
    QCOMPARE(paints.count(), before + 1);
    gauge.setMinValue(-1000000);  // the bar moves
    QCOMPARE(paints.count(), before + 2);
}

void GaugeTest::repaintsANewRangeAtOnceEvenWhereThePercentageStays() {
    TGauge gauge;
    makeProgramGauge(gauge);
    gauge.setMaxValue(100);
    gauge.setProgress(100);
    const PaintCounter paints(gauge);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();
    const int before = paints.count();
    // Each call paints before it returns: no event loop runs in between.
    gauge.setMinValue(-100);  // still 100%
    QCOMPARE(paints.count(), before + 1);
    gauge.setMinValue(-100);  // unchanged
    QCOMPARE(paints.count(), before + 1);
    gauge.setMaxValue(50);  // past the end: still 100%
    QCOMPARE(paints.count(), before + 2);
    gauge.setMaxValue(50);  // unchanged
    QCOMPARE(paints.count(), before + 2);
    gauge.setMinValue(0);  // 100% still: progress is past the maximum
    QCOMPARE(paints.count(), before + 3);
    QCOMPARE(gauge.text(), QStringLiteral("100%"));
}

QTEST_MAIN(GaugeTest)
#include "gauge_test.moc"
