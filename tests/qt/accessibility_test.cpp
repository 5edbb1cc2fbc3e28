// What a screen reader finds: the result list as a list of rows made on
// demand, the gauge as a progress bar, and the events that tell of changes.
#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "../list_lines.hpp"
#include "accessible_list.hpp"
#include "tcoollistbox.hpp"
#include "tgauge.hpp"

using orbelin::testing::addLine;
using orbelin::testing::replaceLines;
using widgets::TCoolListBox;
using widgets::TGauge;

namespace {

QString nameOf(QAccessibleInterface* item) { return item ? item->text(QAccessible::Name) : QStringLiteral("<none>"); }

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void listIsAListOfItsLines();
    void readsAnyRowOfAMillion();
    void currentRowAndSelectionFollowKeys();
    void longLinesReachTheReaderCut();
    void gaugeIsAProgressBar_data();
    void gaugeIsAProgressBar();
    void eachWidgetAnswersOnlyForItself();
};

void AccessibilityTest::listIsAListOfItsLines() {
    TCoolListBox box;
    for (const char* line : {"Good evening.", "How are you?", "\xC8\x99i eu"}) addLine(box.items(), line);
    box.resize(240, 100);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(nameOf(list->child(0)), QStringLiteral("Good evening."));
    QCOMPARE(nameOf(list->child(2)), QString::fromUtf8("\xC8\x99i eu"));
    QCOMPARE(list->child(1)->role(), QAccessible::ListItem);
    QCOMPARE(list->child(1)->parent(), list);
    QCOMPARE(list->indexOfChild(list->child(1)), 1);
    QVERIFY(!list->child(3));
    QAccessibleTableInterface* table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->columnCount(), 1);
    QCOMPARE(nameOf(table->cellAt(2, 0)), nameOf(list->child(2)));
    QCOMPARE(list->child(2)->tableCellInterface()->rowIndex(), 2);

    // A screen reader can select a row, as it can in any list.
    QVERIFY(table->selectRow(1));
    QCOMPARE(box.itemIndex(), 1);
    QCOMPARE(table->selectedRows(), QList<int>{1});
    QVERIFY(list->child(1)->state().selected);
    QVERIFY(!list->child(0)->state().selected);

    // The lines replaced: the old rows are gone, the new ones read anew, and
    // the row that was selected is no more.
    replaceLines(box.items(), "other\r\n");
    QCOMPARE(list->childCount(), 1);
    QCOMPARE(nameOf(list->child(0)), QStringLiteral("other"));
    QCOMPARE(table->selectedRows(), QList<int>{});
}

void AccessibilityTest::readsAnyRowOfAMillion() {
    TCoolListBox box;
    box.resize(240, 100);
    for (int i = 0; i < 1000000; ++i) addLine(box.items(), "line " + std::to_string(i));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box);
    QCOMPARE(list->childCount(), 1000000);
    QCOMPARE(nameOf(list->child(999999)), QStringLiteral("line 999999"));
    QCOMPARE(nameOf(list->child(0)), QStringLiteral("line 0"));
    // The same row is the same object every time it is asked for.
    QCOMPARE(list->child(999999), list->child(999999));
    QVERIFY(list->child(999999)->state().invisible);  // far below the view
    QVERIFY(!list->child(0)->state().invisible);
}

void AccessibilityTest::currentRowAndSelectionFollowKeys() {
    TCoolListBox box;
    for (int i = 0; i < 50; ++i) addLine(box.items(), "row " + std::to_string(i));
    box.resize(240, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.activateWindow();
    box.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box);
    // With the focus and nothing selected, the first row is current.
    QCOMPARE(nameOf(list->focusChild()), QStringLiteral("row 0"));
    QVERIFY(list->child(0)->state().focused);

    // (The focus and selection events need a platform bridge, which the
    // offscreen platform lacks; the real-window test hears them.)
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(nameOf(list->focusChild()), QStringLiteral("row 49"));
    QVERIFY(list->child(49)->state().focused && list->child(49)->state().selected);
    QVERIFY(!list->child(0)->state().focused);

    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(list->tableInterface()->selectedRows(), QList<int>{48});
    QCOMPARE(nameOf(list->focusChild()), QStringLiteral("row 48"));
    QVERIFY(!list->child(49)->state().selected);
}

void AccessibilityTest::longLinesReachTheReaderCut() {
    TCoolListBox box;
    const std::string longLine(3 << 20, 'a');
    addLine(box.items(), longLine);
    addLine(box.items(), std::string(100, 'b'));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box);
    const QString name = nameOf(list->child(0));
    QCOMPARE(name.size(), qsizetype(widgets::AccessibleRow::kMaxTextBytes) + 1);
    QVERIFY(name.endsWith(QChar(0x2026)));
    QCOMPARE(nameOf(list->child(1)), QString(100, QLatin1Char('b')));
}

void AccessibilityTest::gaugeIsAProgressBar_data() {
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QStringLiteral("0%");
    QTest::newRow("57") << 57 << QStringLiteral("57%");
    QTest::newRow("100") << 100 << QStringLiteral("100%");
}

void AccessibilityTest::gaugeIsAProgressBar() {
    QFETCH(int, progress);
    QFETCH(QString, text);
    TGauge gauge;
    gauge.resize(289, 22);
    gauge.setMaxValue(200);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&gauge);
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface* value = bar->valueInterface();
    QVERIFY(value);
    gauge.setProgress(progress * 2);
    QCOMPARE(value->currentValue().toInt(), progress * 2);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 200);
    QCOMPARE(bar->text(QAccessible::Value), text);
}

void AccessibilityTest::eachWidgetAnswersOnlyForItself() {
    // Both widgets have told Qt how to reach them; each must still be
    // itself, and any other widget keeps what Qt gives it.
    TGauge gauge;
    TCoolListBox list;
    QPushButton button(QStringLiteral("OK"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&gauge)->role(), QAccessible::ProgressBar);
    QVERIFY(QAccessible::queryAccessibleInterface(&gauge)->valueInterface());
    QCOMPARE(QAccessible::queryAccessibleInterface(&list)->role(), QAccessible::List);
    QVERIFY(QAccessible::queryAccessibleInterface(&list)->tableInterface());
    QCOMPARE(QAccessible::queryAccessibleInterface(&button)->role(), QAccessible::Button);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
