// The owner-drawn list box: row geometry and colours read back from its
// pixels, sizing, navigation over a million lines, and how lines display.
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTestEventList>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "orbelin/line_split.hpp"
#include "../list_lines.hpp"
#include "glyph_advances.hpp"
#include "line_text.hpp"
#include "components/list_geometry.hpp"
#include "long_line.hpp"
#include "paint_counter.hpp"
#include "components/readable_text.hpp"
#include "tcoollistbox.hpp"

using orbelin::testing::addLine;
using orbelin::testing::emptyList;
using orbelin::testing::replaceLines;
using widgets::TCoolListBox;

namespace {

constexpr int kRowHeight = 16;
const QColor kSilver(192, 192, 192);
const QColor kSelColor(128, 128, 192);  // $00C08080 on Windows, which stores BGR

// The program's list: silver, 11-pixel font, rows of 16 pixels.
void makeProgramBox(TCoolListBox& box, int wholeRows = 10) {
    box.setColor(kSilver);
    box.setSelColor(kSelColor);
    box.setFontPixelHeight(11);
    box.resize(240, 2 * box.frameWidth() + wholeRows * kRowHeight);
}

bool showAndWait(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Shown, active and holding the keyboard focus.
bool showFocused(TCoolListBox& box) {
    if (!showAndWait(box)) return false;
    box.activateWindow();
    box.setFocus();
    return QTest::qWaitForWindowActive(&box) && box.hasFocus();
}

// Shown without focus, `line` between two short ones, its width measured.
bool showBetweenShortLines(TCoolListBox& box, const std::string& line) {
    makeProgramBox(box);
    addLine(box.items(), "above");
    addLine(box.items(), line);
    addLine(box.items(), "below");
    if (!showAndWait(box)) return false;
    box.clearFocus();
    QCoreApplication::processEvents();
    return true;
}

QImage viewportImage(TCoolListBox& box) {
    return box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage rowImage(TCoolListBox& box, int row) { return viewportImage(box).copy(box.itemRect(row)); }

// Appends `count` lines "line 0000000", "line 0000001", ... as views over a
// single buffer, the way a loaded file is held.
void appendNumberedLines(widgets::TStrings& items, int count) {
    constexpr std::size_t kLength = 12;
    std::shared_ptr<char[]> buffer(new char[std::size_t(count) * (kLength + 1) + 1]);
    char* out = buffer.get();
    for (int i = 0; i < count; ++i, out += kLength + 1) {
        std::memcpy(out, "line ", 5);
        for (int digit = 6, n = i; digit >= 0; --digit, n /= 10) out[5 + digit] = char('0' + n % 10);
        out[kLength] = '\n';
    }
    *out = '\0';
    const orbelin::SharedText owner = buffer;
    orbelin::splitLines(buffer.get(), owner, items.lines());
}

// The vertical extent of the pixels in `columns` that differ from `background`.
struct Ink {
    int top = INT_MAX;
    int bottom = INT_MIN;
    bool found() const { return top <= bottom; }
};

Ink inkIn(const QImage& image, QRect area, QRgb background) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// The same picture up to sub-pixel placement: glyphs may sit a fraction of
// a pixel apart, which changes antialiased edges but not the text. A text
// off by as little as one character fails this.
bool looksAlike(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int shift = -1; shift <= 1; ++shift) {
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 1; x + 1 < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x + shift, y);
                if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 240) ++differing;
            }
        if (differing * 100 < a.width() * a.height()) return true;
    }
    return false;
}

}  // namespace

class CoolListBoxTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithItsDefaults();
    void paintsRowsTextColumnAndSelection_data();
    void paintsRowsTextColumnAndSelection();
    void startsTextInTheSharedColumn();
    void centresTextInItsRow_data();
    void centresTextInItsRow();
    void drawsDottedFocusRectangleOnlyWithFocus();
    void keepsToWholeRows_data();
    void keepsToWholeRows();
    void alignClientFollowsItsParent();
    void keepsWholeRowsAboveItsHorizontalBar_data();
    void keepsWholeRowsAboveItsHorizontalBar();
    void navigatesAMillionLinesByKey_data();
    void navigatesAMillionLinesByKey();
    void showsTheLastLinesAfterEnd();
    void clickSelectsAndWheelScrolls();
    void paintsALineAddedWhileShown();
    void scrollsSidewaysToTheLongestLine();
    void decodesLinesForDisplay_data();
    void decodesLinesForDisplay();
    void showsWindows1250AndUtf8Alike();
    void drawsFocusOnTheFirstRowBeforeAnySelection();
    void choosesReadableTextColours_data();
    void choosesReadableTextColours();
    void cutsAPieceOfALongLineWhereItIsInView_data();
    void cutsAPieceOfALongLineWhereItIsInView();
    void paintsAndScrollsAMultiMegabyteLine();
    void copiesTheSelectedRow();
};

void CoolListBoxTest::startsWithItsDefaults() {
    TCoolListBox box;
    QCOMPARE(box.itemHeight(), 16);
    QCOMPARE(box.color(), QColor(Qt::white));
    QCOMPARE(box.selColor(), box.palette().color(QPalette::Highlight));
    QVERIFY(!box.integralHeight());
    QCOMPARE(box.itemIndex(), -1);
    QCOMPARE(box.align(), TCoolListBox::alNone);

    // A .ui file sets them by name, enums by their key.
    QVERIFY(box.setProperty("align", QStringLiteral("alClient")));
    QCOMPARE(box.align(), TCoolListBox::alClient);
    QVERIFY(box.setProperty("fontPixelHeight", 11));
    QCOMPARE(box.font().pixelSize(), 11);
    QVERIFY(box.setProperty("selColor", kSelColor));
    QCOMPARE(box.selColor(), kSelColor);
}

void CoolListBoxTest::paintsRowsTextColumnAndSelection_data() {
    QTest::addColumn<int>("selected");
    QTest::newRow("no selection") << -1;
    QTest::newRow("first row") << 0;
    QTest::newRow("third row") << 2;
}

void CoolListBoxTest::paintsRowsTextColumnAndSelection() {
    QFETCH(int, selected);
    TCoolListBox box;
    makeProgramBox(box);
    // J, j and _ overhang to the left of where they are drawn.
    for (const char* line : {"Hello", "World", "Jump", "jig", "_under_"}) addLine(box.items(), line);
    QVERIFY(showAndWait(box));
    box.clearFocus();  // no focus rectangle in these pixels
    box.setItemIndex(selected);
    const QImage image = viewportImage(box);
    const QRgb windowText = box.palette().color(QPalette::WindowText).rgb();
    const QRgb highlightedText = box.palette().color(QPalette::HighlightedText).rgb();

    for (int row = 0; row < 5; ++row) {
        const QRgb background = row == selected ? kSelColor.rgb() : kSilver.rgb();
        const int top = row * kRowHeight;
        QCOMPARE(box.itemRect(row), QRect(0, top, box.viewport()->width(), kRowHeight));
        // The row's full height takes its background, and nothing but the
        // background lies in the columns before the text.
        for (int y = top; y < top + kRowHeight; ++y)
            for (int x = 0; x < TCoolListBox::kTextLeft; ++x)
                if (image.pixel(x, y) != background)
                    QFAIL(qPrintable(QStringLiteral("row %1: pixel (%2, %3) is not background").arg(row).arg(x).arg(y)));
        QCOMPARE(image.pixel(image.width() - 1, top + kRowHeight / 2), background);
        const QRect textArea(TCoolListBox::kTextLeft, top, image.width() - TCoolListBox::kTextLeft, kRowHeight);
        QVERIFY2(inkIn(image, textArea, background).found(), qPrintable(QStringLiteral("row %1 has no text").arg(row)));
        // Glyph stems come close to the text colour (antialiasing keeps
        // small text from reaching it exactly).
        const QRgb textColour = row == selected ? highlightedText : windowText;
        auto nearText = [&](QRgb pixel) {
            return qAbs(qRed(pixel) - qRed(textColour)) < 48 && qAbs(qGreen(pixel) - qGreen(textColour)) < 48 &&
                   qAbs(qBlue(pixel) - qBlue(textColour)) < 48;
        };
        bool stem = false;
        for (int y = top; y < top + kRowHeight && !stem; ++y)
            for (int x = TCoolListBox::kTextLeft; x < image.width() && !stem; ++x) stem = nearText(image.pixel(x, y));
        QVERIFY2(stem, qPrintable(QStringLiteral("row %1 lacks its text colour").arg(row)));
    }
    // Below the last line, only background.
    const QRect below(0, 5 * kRowHeight, image.width(), image.height() - 5 * kRowHeight);
    QVERIFY(!inkIn(image, below, kSilver.rgb()).found());
}

void CoolListBoxTest::startsTextInTheSharedColumn() {
    TCoolListBox box;
    makeProgramBox(box);
    addLine(box.items(), "HHHH");
    QVERIFY(showAndWait(box));
    box.clearFocus();
    QCoreApplication::processEvents();
    const QImage image = rowImage(box, 0);
    int firstInk = -1;
    for (int x = 0; x < image.width() && firstInk < 0; ++x)
        if (inkIn(image, QRect(x, 0, 1, kRowHeight), kSilver.rgb()).found()) firstInk = x;
    // 18 pixels in, as designed, give or take the glyph's antialiased edge.
    const int expected = 18 + box.fontMetrics().leftBearing(QChar('H'));
    QVERIFY2(qAbs(firstInk - expected) <= 1,
             qPrintable(QStringLiteral("first ink at %1, not %2").arg(firstInk).arg(expected)));
}

void CoolListBoxTest::centresTextInItsRow_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("itemHeight");
    QTest::newRow("capitals") << QByteArray("HELLO") << 16;
    QTest::newRow("descenders") << QByteArray("gypsy jig") << 16;
    QTest::newRow("mixed") << QByteArray("Hg Wy") << 16;
    QTest::newRow("tall rows") << QByteArray("Hg Wy") << 24;
}

void CoolListBoxTest::centresTextInItsRow() {
    QFETCH(QByteArray, line);
    QFETCH(int, itemHeight);
    TCoolListBox box;
    makeProgramBox(box);
    box.setItemHeight(itemHeight);
    for (int i = 0; i < 3; ++i) addLine(box.items(), line.toStdString());
    QVERIFY(showAndWait(box));
    box.clearFocus();
    const QImage image = viewportImage(box);
    for (int row = 0; row < 3; ++row) {
        const QRect area = box.itemRect(row).adjusted(TCoolListBox::kTextLeft, 0, 0, 0);
        const Ink ink = inkIn(image, area, kSilver.rgb());
        QVERIFY(ink.found());
        const double inkMiddle = (ink.top + ink.bottom + 1) / 2.0;
        const double rowMiddle = area.top() + itemHeight / 2.0;
        QVERIFY2(qAbs(inkMiddle - rowMiddle) <= 2.0,
                 qPrintable(QStringLiteral("row %1: ink %2..%3").arg(row).arg(ink.top).arg(ink.bottom)));
    }
}

void CoolListBoxTest::drawsDottedFocusRectangleOnlyWithFocus() {
    TCoolListBox box;
    makeProgramBox(box);
    for (int i = 0; i < 5; ++i) addLine(box.items(), "Hello");
    QVERIFY(showFocused(box));
    box.setItemIndex(1);

    // The top edge of the current row alternates between the row's text
    // colour and its background, pixel by pixel.
    const QRgb highlightedText = box.palette().color(QPalette::HighlightedText).rgb();
    QImage image = viewportImage(box);
    const int edge = box.itemRect(1).top();
    for (int x = 0; x + 1 < TCoolListBox::kTextLeft; ++x) {
        const QRgb here = image.pixel(x, edge);
        const QRgb next = image.pixel(x + 1, edge);
        QVERIFY(here != next);
        QVERIFY(here == highlightedText || here == kSelColor.rgb());
    }
    QCOMPARE(image.pixel(TCoolListBox::kTextLeft / 2, edge + kRowHeight / 2), kSelColor.rgb());
    // Other rows have none.
    for (int x = 0; x < TCoolListBox::kTextLeft; ++x) QCOMPARE(image.pixel(x, box.itemRect(3).top()), kSilver.rgb());

    box.clearFocus();
    image = viewportImage(box);
    for (int x = 0; x < TCoolListBox::kTextLeft; ++x) QCOMPARE(image.pixel(x, edge), kSelColor.rgb());
}

void CoolListBoxTest::keepsToWholeRows_data() {
    QTest::addColumn<int>("offered");
    QTest::newRow("exactly ten rows") << 160;
    QTest::newRow("a pixel short of eleven") << 175;
    QTest::newRow("odd height") << 107;
    QTest::newRow("tall") << 643;
}

void CoolListBoxTest::keepsToWholeRows() {
    QFETCH(int, offered);
    QWidget window;
    window.resize(400, 700);
    TCoolListBox box(&window);
    makeProgramBox(box);
    QVERIFY(showAndWait(window));
    const int frame = 2 * box.frameWidth();
    const int expected = frame + (offered - frame) / kRowHeight * kRowHeight;

    // Sized first, then switched on.
    box.resize(200, offered);
    QCOMPARE(box.height(), offered);
    box.setIntegralHeight(true);
    QCOMPARE(box.height(), expected);
    // Switched on, then sized.
    box.resize(200, offered);
    QCOMPARE(box.height(), expected);
    QCOMPARE(box.viewport()->height() % kRowHeight, 0);
}

void CoolListBoxTest::alignClientFollowsItsParent() {
    QWidget window;
    window.resize(500, 400);
    QWidget parent(&window);
    parent.setGeometry(10, 10, 300, 200);
    parent.setContentsMargins(3, 4, 5, 6);
    TCoolListBox box(&parent);
    makeProgramBox(box);
    QWidget sibling(&parent);  // created later, so it starts on top
    sibling.setGeometry(0, 0, 300, 200);
    QVERIFY(showAndWait(window));

    box.setAlign(TCoolListBox::alClient);
    QCOMPARE(box.geometry(), parent.contentsRect());
    QWidget* hit = parent.childAt(parent.contentsRect().center());
    QVERIFY(hit == &box || box.isAncestorOf(hit));

    parent.resize(360, 250);
    QCOMPARE(box.geometry(), parent.contentsRect());

    box.setIntegralHeight(true);
    parent.resize(330, 237);
    const QRect area = parent.contentsRect();
    const int frame = 2 * box.frameWidth();
    QCOMPARE(box.geometry(), QRect(area.topLeft(), QSize(area.width(), frame + (area.height() - frame) / kRowHeight * kRowHeight)));
    QVERIFY(box.height() < area.height());

    box.setAlign(TCoolListBox::alNone);
    const QRect kept = box.geometry();
    parent.resize(200, 150);
    QCOMPARE(box.geometry(), kept);
}

void CoolListBoxTest::keepsWholeRowsAboveItsHorizontalBar_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<bool>("fillsItsParent");
    const QByteArray shortLines("one\ntwo\n");
    const QByteArray wideLine("one\n" + QByteArray(5000, 'x') + "\ntwo\n");
    QTest::newRow("short lines, filling its parent") << shortLines << false << true;
    QTest::newRow("a line wider than the list, filling its parent") << wideLine << true << true;
    QTest::newRow("short lines, sized once") << shortLines << false << false;
    QTest::newRow("a line wider than the list, sized once") << wideLine << true << false;
}

// The rows fill what the frame and a horizontal bar leave of the room the
// list was given, however often the bar comes and goes.
void CoolListBoxTest::keepsWholeRowsAboveItsHorizontalBar() {
    QFETCH(QByteArray, lines);
    QFETCH(bool, bar);
    QFETCH(bool, fillsItsParent);
    QWidget window;
    TCoolListBox box(&window);
    makeProgramBox(box);
    // Room for 22 whole rows exactly above the bar: a cut of the height
    // already cut for no bar would lose one.
    window.resize(300, 2 * box.frameWidth() + box.horizontalScrollBar()->sizeHint().height() + 22 * kRowHeight);
    box.resize(window.size());
    box.setIntegralHeight(true);
    if (fillsItsParent) box.setAlign(TCoolListBox::alClient);
    QVERIFY(showAndWait(window));
    // The bar comes and goes a few times before the lines of the row.
    const std::pair<QByteArray, bool> shortLines{"one\n", false};
    const std::pair<QByteArray, bool> wideLine{"one\n" + QByteArray(5000, 'x') + "\n", true};
    for (const auto& [shown, withBar] : {shortLines, wideLine, shortLines, wideLine, std::pair{lines, bar}}) {
        replaceLines(box.items(), shown.toStdString());
        QTRY_COMPARE(box.horizontalScrollBar()->isVisible(), withBar);
        QTRY_COMPARE(box.viewport()->height() % kRowHeight, 0);
        QCOMPARE(box.width(), window.width());
        QVERIFY2(window.height() - box.height() < kRowHeight, qPrintable(QString::number(box.height())));
    }
}

void CoolListBoxTest::navigatesAMillionLinesByKey_data() {
    // Ten whole rows in view; paging moves by one less.
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("top");
    auto keys = [](std::initializer_list<Qt::Key> list) {
        QTestEventList events;
        for (const Qt::Key key : list) events.addKeyClick(key);
        return events;
    };
    QTest::newRow("End") << keys({Qt::Key_End}) << 999999 << 999990;
    QTest::newRow("End, Home") << keys({Qt::Key_End, Qt::Key_Home}) << 0 << 0;
    QTest::newRow("End, Up") << keys({Qt::Key_End, Qt::Key_Up}) << 999998 << 999990;
    QTest::newRow("End, Down stays") << keys({Qt::Key_End, Qt::Key_Down}) << 999999 << 999990;
    QTest::newRow("End, PageUp") << keys({Qt::Key_End, Qt::Key_PageUp}) << 999990 << 999990;
    QTest::newRow("End, PageUp twice") << keys({Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageUp}) << 999981 << 999981;
    QTest::newRow("Down from none") << keys({Qt::Key_Down}) << 0 << 0;
    QTest::newRow("Up from none") << keys({Qt::Key_Up}) << 0 << 0;
    QTest::newRow("Down past the view")
        << keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                 Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})
        << 11 << 2;
    QTest::newRow("Home, PageDown twice") << keys({Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown}) << 18 << 9;
}

void CoolListBoxTest::navigatesAMillionLinesByKey() {
    QFETCH(QTestEventList, keys);
    QFETCH(int, index);
    QFETCH(int, top);
    TCoolListBox box;
    makeProgramBox(box);
    QVERIFY(showAndWait(box));
    // Appended to the line list directly, these send the box no note; it
    // must notice them all the same.
    appendNumberedLines(box.items(), 1000000);
    QSignalSpy changes(&box, &TCoolListBox::itemIndexChanged);

    keys.simulate(&box);
    QCOMPARE(box.itemIndex(), index);
    QCOMPARE(box.topIndex(), top);
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last().first().toInt(), index);
    // The selected row is painted where the scroll position puts it.
    const QImage image = viewportImage(box);
    const int y = (index - top) * kRowHeight + kRowHeight / 2;
    QCOMPARE(image.pixel(TCoolListBox::kTextLeft / 2, y), kSelColor.rgb());
}

void CoolListBoxTest::showsTheLastLinesAfterEnd() {
    // Lines added one by one while the box is on screen.
    TCoolListBox box;
    makeProgramBox(box);
    QVERIFY(showAndWait(box));
    for (int i = 0; i < 1000000; ++i) addLine(box.items(), i == 999999 ? "the last line" : "a line");
    QCoreApplication::processEvents();
    box.clearFocus();
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.itemIndex(), 999999);
    QCOMPARE(box.topIndex(), 1000000 - 10);

    // The bottom row shows the last line exactly as a box holding only it
    // (which has no vertical scroll bar, hence a wider row).
    TCoolListBox reference;
    makeProgramBox(reference);
    addLine(reference.items(), "the last line");
    QVERIFY(showAndWait(reference));
    reference.clearFocus();
    reference.setItemIndex(0);
    const QRect sameWidth(0, 0, box.viewport()->width(), kRowHeight);
    QCOMPARE(rowImage(box, 999999), rowImage(reference, 0).copy(sameWidth));
    QCOMPARE(box.itemRect(999999).bottom(), box.viewport()->height() - 1);

    emptyList(box.items());
    QCOMPARE(box.itemIndex(), -1);
    QCoreApplication::processEvents();
    QVERIFY(!inkIn(viewportImage(box), box.viewport()->rect(), kSilver.rgb()).found());
}

void CoolListBoxTest::clickSelectsAndWheelScrolls() {
    TCoolListBox box;
    makeProgramBox(box);
    appendNumberedLines(box.items(), 1000);
    QVERIFY(showAndWait(box));
    QSignalSpy changes(&box, &TCoolListBox::itemIndexChanged);

    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(60, 3 * kRowHeight + 5));
    QCOMPARE(box.itemIndex(), 3);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toInt(), 3);

    auto wheel = [&](int delta) {
        const QPointF at(60, 40);
        QWheelEvent event(at, box.viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box.viewport(), &event);
    };
    wheel(-120);  // one notch towards the end
    QCOMPARE(box.topIndex(), 3);
    wheel(-60);   // half notches add up
    QCOMPARE(box.topIndex(), 3);
    wheel(-60);
    QCOMPARE(box.topIndex(), 6);
    wheel(240);
    QCOMPARE(box.topIndex(), 0);
    QCOMPARE(box.itemIndex(), 3);  // scrolling leaves the selection alone

    // After scrolling, a click picks the row now under the cursor.
    wheel(-360);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    QCOMPARE(box.itemIndex(), 9);
    // Below the last line there is nothing to pick; the selection stays.
    emptyList(box.items());
    addLine(box.items(), "only");
    box.setItemIndex(0);
    changes.clear();
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(60, 5 * kRowHeight));
    QCOMPARE(box.itemIndex(), 0);
    QVERIFY(changes.isEmpty());
}

void CoolListBoxTest::paintsALineAddedWhileShown() {
    // Nothing but the line itself asks for the paint.
    TCoolListBox box;
    makeProgramBox(box);
    addLine(box.items(), "first");
    QVERIFY(showAndWait(box));
    QCoreApplication::processEvents();
    const PaintCounter paints(*box.viewport());
    addLine(box.items(), "second");
    QTRY_VERIFY(paints.count() > 0);
}

void CoolListBoxTest::scrollsSidewaysToTheLongestLine() {
    TCoolListBox box;
    makeProgramBox(box);
    for (int i = 0; i < 100000; ++i) addLine(box.items(), "short");
    QVERIFY(showAndWait(box));
    QCoreApplication::processEvents();
    QCOMPARE(box.horizontalScrollBar()->maximum(), 0);

    // A long line far out of view still widens the range: it is found by
    // its length, not by being painted.
    const std::string longLine(200, 'W');
    addLine(box.items(), "filler");
    addLine(box.items(), longLine);
    for (int i = 0; i < 1000; ++i) addLine(box.items(), "short");
    QCoreApplication::processEvents();
    const int textWidth = box.fontMetrics().horizontalAdvance(QString(200, QLatin1Char('W')));
    QScrollBar* bar = box.horizontalScrollBar();
    QVERIFY(bar->maximum() >= TCoolListBox::kTextLeft + textWidth - box.viewport()->width());
    QVERIFY(bar->maximum() <= TCoolListBox::kTextLeft + textWidth + 8 - box.viewport()->width());

    // Scrolled to the end, the end of the long line is in view.
    box.setItemIndex(100001);
    bar->setValue(bar->maximum());
    const QImage image = viewportImage(box);
    const QRect row = box.itemRect(100001);
    const QRect rightHalf(image.width() / 2, row.top(), image.width() / 2, row.height());
    QVERIFY(inkIn(image, rightHalf, kSelColor.rgb()).found());
}

void CoolListBoxTest::decodesLinesForDisplay_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Windows-1250") << QByteArray("\xBA\x9E") << QStringLiteral(u"\u015F\u017E");
    QTest::newRow("UTF-8") << QByteArray("\xC5\x9F\xC5\xBE") << QStringLiteral(u"\u015F\u017E");
    QTest::newRow("UTF-8 comma below") << QByteArray("\xC8\x99\xC8\x9B") << QStringLiteral(u"\u0219\u021B");
    QTest::newRow("Windows-1250 sentence") << QByteArray("\xAA" "coal\xE3") << QStringLiteral(u"\u015Ecoal\u0103");
    QTest::newRow("ASCII") << QByteArray("plain text") << QStringLiteral("plain text");
}

void CoolListBoxTest::decodesLinesForDisplay() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    TCoolListBox box;
    addLine(box.items(), "before");
    addLine(box.items(), std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(box.items().displayText(1), shown);
    QCOMPARE(box.items().at(1), std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void CoolListBoxTest::showsWindows1250AndUtf8Alike() {
    TCoolListBox box;
    makeProgramBox(box);
    addLine(box.items(), "\xBA\x9E");          // Windows-1250
    addLine(box.items(), "\xC5\x9F\xC5\xBE");  // the same letters in UTF-8
    addLine(box.items(), "sz");
    QVERIFY(showAndWait(box));
    box.clearFocus();
    QCOMPARE(rowImage(box, 0), rowImage(box, 1));
    QVERIFY(rowImage(box, 0) != rowImage(box, 2));  // the accents do show
}

void CoolListBoxTest::drawsFocusOnTheFirstRowBeforeAnySelection() {
    TCoolListBox box;
    makeProgramBox(box);
    for (int i = 0; i < 5; ++i) addLine(box.items(), "Hello");
    QVERIFY(showFocused(box));
    QCOMPARE(box.itemIndex(), -1);
    QCOMPARE(box.currentRow(), 0);
    const QRgb text = box.textColor().rgb();
    QImage image = viewportImage(box);
    for (int x = 0; x + 1 < TCoolListBox::kTextLeft; ++x) {
        QVERIFY(image.pixel(x, 0) != image.pixel(x + 1, 0));
        QVERIFY(image.pixel(x, 0) == text || image.pixel(x, 0) == kSilver.rgb());
    }
    box.clearFocus();
    image = viewportImage(box);
    for (int x = 0; x < TCoolListBox::kTextLeft; ++x) QCOMPARE(image.pixel(x, 0), kSilver.rgb());
}

void CoolListBoxTest::choosesReadableTextColours_data() {
    QTest::addColumn<QColor>("windowText");
    QTest::addColumn<QColor>("highlightedText");
    QTest::addColumn<QColor>("expectedText");
    QTest::addColumn<QColor>("expectedSelectedText");
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // White on the selection colour is 3.6:1 and stays.
    QTest::newRow("light theme") << black << white << black << white;
    // White on silver is 1.8:1: black instead.
    QTest::newRow("dark theme") << QColor(252, 252, 252) << white << black << white;
    // Light grey on the selection colour is 2.8:1: black contrasts more than white.
    QTest::newRow("grey highlight text") << QColor(230, 230, 230) << QColor(224, 224, 224) << black << black;
    QTest::newRow("readable colours stay") << QColor(120, 0, 0) << QColor(255, 255, 160) << QColor(120, 0, 0)
                                           << QColor(255, 255, 160);
}

void CoolListBoxTest::choosesReadableTextColours() {
    QFETCH(QColor, windowText);
    QFETCH(QColor, highlightedText);
    QFETCH(QColor, expectedText);
    QFETCH(QColor, expectedSelectedText);
    TCoolListBox box;
    makeProgramBox(box);
    QPalette palette = box.palette();
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    box.setPalette(palette);
    QCOMPARE(box.textColor(), expectedText);
    QCOMPARE(box.selectedTextColor(), expectedSelectedText);
    const auto rgb = [](const QColor& c) {
        return components::Rgb{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
    };
    QVERIFY(components::contrastRatio(rgb(box.textColor()), rgb(kSilver)) >= 3.0);
    QVERIFY(components::contrastRatio(rgb(box.selectedTextColor()), rgb(kSelColor)) >= 3.0);

    // And the pixels use them: a solid block glyph shows the colour itself.
    addLine(box.items(), "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88");  // three full blocks
    addLine(box.items(), "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88");
    box.setItemIndex(1);
    QVERIFY(showAndWait(box));
    box.clearFocus();
    const QImage image = viewportImage(box);
    const int middle = kRowHeight / 2;
    const int x = TCoolListBox::kTextLeft + box.fontMetrics().horizontalAdvance(QChar(0x2588)) + 1;
    QCOMPARE(image.pixel(x, middle), expectedText.rgb());
    QCOMPARE(image.pixel(x, kRowHeight + middle), expectedSelectedText.rgb());
}

void CoolListBoxTest::cutsAPieceOfALongLineWhereItIsInView_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("encoding");
    QTest::newRow("ASCII") << QByteArray("Lorem ipsum dolor ") << int(orbelin::TextEncoding::Bytes);
    QTest::newRow("Windows-1250") << QByteArray("\xBA" "coal\xE3 ") << int(orbelin::TextEncoding::Bytes);
    QTest::newRow("UTF-8, two and four bytes") << QByteArray("\xC8\x99" "a \xF0\x9F\x98\x80 ")
                                               << int(orbelin::TextEncoding::Bytes);
    QTest::newRow("no spaces at all") << QByteArray("abcdefghij") << int(orbelin::TextEncoding::Bytes);
    QTest::newRow("from UTF-16") << QByteArray("\xC5\xA3" "ara ") << int(orbelin::TextEncoding::Utf16LE);
}

void CoolListBoxTest::cutsAPieceOfALongLineWhereItIsInView() {
    QFETCH(QByteArray, word);
    QFETCH(int, encoding);
    std::string line;
    while (line.size() < (2u << 20)) line.append(word.constData(), std::size_t(word.size()));
    const auto textEncoding = orbelin::TextEncoding(encoding);
    const QString whole = widgets::displayText(line, textEncoding);

    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    widgets::GlyphAdvances advances(font);
    widgets::LongLine longLine(line, textEncoding);
    const double width = longLine.width(advances);
    QCOMPARE(width, advances.widthOf(whole));

    for (const double left : {0.0, 1234.5, width / 2, width - 300}) {
        const double right = left + 532;
        const widgets::LongLine::Piece piece = longLine.pieceCovering(left, right, advances);
        // The piece is the line's own text, from a character whose x is the piece's x.
        const qsizetype start = advances.unitsBefore(whole, piece.x + 0.01);
        QCOMPARE(advances.widthOf(QStringView(whole).left(start)), piece.x);
        QCOMPARE(piece.text, whole.mid(start, piece.text.size()));
        // It covers the span asked for, with room on both sides.
        QVERIFY2(piece.x <= std::max(0.0, left - 20), qPrintable(QString::number(piece.x)));
        QVERIFY(piece.x + advances.widthOf(piece.text) >= std::min(width, right + 20));
        // It starts after a space, or on a character boundary, never inside one.
        QVERIFY(start == 0 || whole[start - 1].isSpace() || word.indexOf(' ') < 0);
        QVERIFY(!whole[start].isLowSurrogate());
        // And it stays small whatever the line's length.
        QVERIFY(piece.text.size() < 2000);
    }
}

void CoolListBoxTest::paintsAndScrollsAMultiMegabyteLine() {
    // A line that repeats a 10-character period: any part of it, in view,
    // looks like the same part of a short line that repeats it too.
    const std::string period = "0123456789";
    std::string longLine;
    while (longLine.size() < (8u << 20)) longLine += period;
    std::string shortLine;
    while (shortLine.size() < 400) shortLine += period;

    TCoolListBox box;
    QVERIFY(showBetweenShortLines(box, longLine));

    // The scroll bar reaches the end of the line.
    QScrollBar* bar = box.horizontalScrollBar();
    const double periodWidth = QFontMetricsF(box.font()).horizontalAdvance(QString::fromStdString(period));
    const double lineWidth = periodWidth * double(longLine.size() / period.size());
    QVERIFY2(qAbs(bar->maximum() + box.viewport()->width() - TCoolListBox::kTextLeft - lineWidth) < 16,
             qPrintable(QStringLiteral("range %1 for a line %2 wide").arg(bar->maximum()).arg(lineWidth)));

    TCoolListBox reference;
    QVERIFY(showBetweenShortLines(reference, shortLine));

    // Far into the line, and at its very end.
    for (const int offset : {bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(offset);
        // The same phase of the period in the short line.
        const int wholePeriods = int(std::floor(offset / periodWidth));
        const int phase = offset - int(std::lround(wholePeriods * periodWidth));
        reference.horizontalScrollBar()->setValue(phase + int(std::lround(5 * periodWidth)));
        const QImage seen = rowImage(box, 1);
        const QImage expected = rowImage(reference, 1);
        if (offset == bar->maximum()) {
            // The end of the line is in view, with the background after it.
            QVERIFY(inkIn(seen, QRect(seen.width() / 2, 0, seen.width() / 2 - 4, kRowHeight), kSilver.rgb()).found());
            QVERIFY(!inkIn(seen, QRect(seen.width() - 1, 0, 1, kRowHeight), kSilver.rgb()).found());
        } else {
            QVERIFY2(looksAlike(seen, expected), qPrintable(QStringLiteral("at %1").arg(offset)));
        }
    }

    // Keys go on working with the line in view.
    bar->setValue(bar->maximum() / 2);
    const int before = bar->value();
    QTest::keyClick(&box, Qt::Key_Right);
    QVERIFY(bar->value() > before);
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.itemIndex(), 2);
    QTest::keyClick(&box, Qt::Key_Home);
    QCOMPARE(box.itemIndex(), 0);
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.itemIndex(), 1);
    QVERIFY(inkIn(rowImage(box, 1), QRect(0, 0, box.viewport()->width(), kRowHeight), kSelColor.rgb()).found());
}

void CoolListBoxTest::copiesTheSelectedRow() {
    TCoolListBox box;
    makeProgramBox(box);
    addLine(box.items(), "first");
    addLine(box.items(), "Bun\xC4\x83 seara");
    QVERIFY(showAndWait(box));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));  // nothing selected
    box.setItemIndex(1);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("Bun\xC4\x83 seara"));
    QCOMPARE(box.itemIndex(), 1);  // copying leaves the selection alone
}

QTEST_MAIN(CoolListBoxTest)
#include "coollistbox_test.moc"
