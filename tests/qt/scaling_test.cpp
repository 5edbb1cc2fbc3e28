// The result list laid over the gauge, as after a run, at the scale factor
// QT_SCALE_FACTOR gives this process (the test runs at 1, 1.25, 1.5 and 2):
// nothing of the gauge may show through anywhere the list lies.
#include <QTest>

#include "tcoollistbox.hpp"
#include "tgauge.hpp"

using widgets::TCoolListBox;
using widgets::TGauge;

class ScalingTest : public QObject {
    Q_OBJECT
private slots:
    void listHidesTheGaugeEntirely_data();
    void listHidesTheGaugeEntirely();
};

void ScalingTest::listHidesTheGaugeEntirely_data() {
    QTest::addColumn<bool>("focused");
    QTest::newRow("without focus") << false;
    QTest::newRow("with focus") << true;
}

void ScalingTest::listHidesTheGaugeEntirely() {
    QFETCH(bool, focused);
    QWidget form;
    form.resize(550, 370);
    TGauge gauge(&form);
    gauge.setGeometry(56, 0, 289, 22);
    gauge.setBackColor(QColor(192, 192, 192));
    gauge.setShowText(false);
    TCoolListBox list(&form);
    list.setColor(QColor(192, 192, 192));
    list.setIntegralHeight(true);
    list.setAlign(TCoolListBox::alClient);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (focused) {
        form.activateWindow();
        list.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // Rendered in device pixels; the gauge's border is the only black there is.
    const QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.devicePixelRatio();
    QCOMPARE(list.pos(), QPoint(0, 0));
    const QRect listArea(QPoint(0, 0), (QSizeF(list.size()) * scale).toSize());
    int black = 0;
    for (int y = listArea.top(); y <= listArea.bottom() && y < image.height(); ++y)
        for (int x = listArea.left(); x <= listArea.right() && x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0)) ++black;
    QVERIFY2(black == 0, qPrintable(QStringLiteral("%1 black pixels at scale %2").arg(black).arg(scale)));
}

QTEST_MAIN(ScalingTest)
#include "scaling_test.moc"
