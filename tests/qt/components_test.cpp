// The smaller components: the line editor, the find and open dialogs, the
// button's keys, the form's outer geometry and the display of stored bytes.
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "application.hpp"
#include "components/components.hpp"
#include "line_text.hpp"
#include "scripted_dialogs.hpp"
#include "orbelin/line_list.hpp"
#include "publish_cuts_cases.hpp"
#include "tbutton.hpp"
#include "tedit.hpp"
#include "tfinddialog.hpp"
#include "tform.hpp"
#include "topendialog.hpp"
#include "tstrings.hpp"

using namespace widgets;
using components::EAbort;

// QtTest runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the test of the same name. The tests drive the widgets directly and compare what they store,
// show or report. Two pieces of state outlive a single test: the ScriptedDialogs queues, which
// stand in for a user answering dialogs and collect the messages shown, and the system clipboard.
// Cuts reach that clipboard only when events are processed, so the clipboard tests call
// processEvents before reading the result.
class ComponentsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row, so answers or messages left
    // by one test cannot be counted in the next.
    void init() { ScriptedDialogs::reset(); }

    void editorCutsLikeAnEditControlAndFillsTheClipboard() {
        TEdit ed;
        const std::string line = "{1025}{1090}Good evening.";
        ed.setText(line);
        ed.setSelStart(0);
        // "{1025}" is six characters, so the cut takes exactly the first marker.
        ed.setSelLength(6);
        ed.cutToClipboard();
        QCOMPARE(ed.text(), std::string("{1090}Good evening."));
        ed.setSelStart(0);  // an empty selection cuts nothing and leaves the clipboard
        ed.cutToClipboard();
        QCOMPARE(ed.text(), std::string("{1090}Good evening."));
        // The cut is published late; without a pass through the event loop the clipboard would not
        // hold it yet.
        QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("{1025}"));
    }

    void theSystemClipboardGetsTheLastCutOnceTheProgramWaitsForInput_data() {
        QTest::addColumn<int>("index");
        const auto cases = orbelin::testing::publishCutsCases();
        // A row carries just the index of its case. The test builds the list again and picks by
        // that index, which works because the list comes back in the same order on each call.
        for (std::size_t i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name) << int(i);
    }

    // The shared cases, with Qt's clipboard as the system's.
    void theSystemClipboardGetsTheLastCutOnceTheProgramWaitsForInput() {
        QFETCH(int, index);
        const orbelin::testing::CutsCase c = orbelin::testing::publishCutsCases()[std::size_t(index)];
        TEdit ed;
        for (const char* line : c.before) orbelin::testing::cutThroughFirstBrace(ed, line);
        // Publishes the cuts made before the run while they can do no harm. Left pending, "{0}"
        // would overwrite "theirs" at the later processEvents and look like a cut of the run.
        QCoreApplication::processEvents();
        QGuiApplication::clipboard()->setText(QStringLiteral("theirs"));
        for (const char* line : c.run) {
            orbelin::testing::cutThroughFirstBrace(ed, line);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("theirs"));  // not yet
        }
        QCoreApplication::processEvents();
        // The clipboard holds one text, so the last published piece is what can be checked:
        // cutting "{1}" and then "{2}" must leave "{2}". With nothing cut, "theirs" has to
        // survive.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 c.published.empty() ? QStringLiteral("theirs") : QString::fromStdString(c.published.back()));
    }

    void linesAreShownDecodedButStoredAsBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << QByteArray("Good evening.") << int(orbelin::TextEncoding::Bytes) << "Good evening.";
        QTest::newRow("utf-8") << QByteArray("Bun\xC4\x83 seara") << int(orbelin::TextEncoding::Bytes)
                               << QString::fromUtf8("Bun\xC4\x83 seara");
        // 0xBA cannot start a UTF-8 sequence, so these bytes are read as Windows-1250: BA, 9E, E3
        // and 80 become ş, ž, ă and €.
        QTest::newRow("windows-1250") << QByteArray("\xBA\x9E\xE3\x80") << int(orbelin::TextEncoding::Bytes)
                                      << QString::fromUtf8("\xC5\x9F\xC5\xBE\xC4\x83\xE2\x82\xAC");
        QTest::newRow("a utf-8 mark stays") << QByteArray("\xEF\xBB\xBF{1}") << int(orbelin::TextEncoding::Bytes)
                                          << QString(QChar(0xFEFF)) + QStringLiteral("{1}");
        QTest::newRow("undefined byte stays a control") << QByteArray("\x81") << int(orbelin::TextEncoding::Bytes)
                                                        << QString(QChar(0x81));
        // The last three bytes encode the lone surrogate U+D800, which strict UTF-8 refuses. The
        // Utf16LE tag is what lets it come back as that one unit after the emoji.
        QTest::newRow("from utf-16") << QByteArray("\xF0\x9F\x98\x80\xED\xA0\x80")
                                     << int(orbelin::TextEncoding::Utf16LE)
                                     << QString::fromUtf16(u"\U0001F600\xD800");
    }

    void linesAreShownDecodedButStoredAsBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(QString, shown);
        QCOMPARE(displayText({bytes.constData(), std::size_t(bytes.size())}, orbelin::TextEncoding(encoding)), shown);
    }

    // The hidden editor takes lines without showing them; shown, it shows
    // each line set, a list's line as well as a plain one.
    void editShowsItsLineOnlyWhileShown() {
        QWidget window;
        // Made before window.show(), so it is shown along with its parent; a child added
        // afterwards would stay hidden. The window owns and deletes it.
        auto* ed = new TEdit(&window);
        window.show();
        ed->setText(std::string_view("first"));
        QCOMPARE(ed->QLineEdit::text(), QStringLiteral("first"));
        orbelin::LineList list;
        list.append("Bun\xC4\x83 seara");
        ed->setText(list.line(0));
        QCOMPARE(ed->QLineEdit::text(), QString::fromUtf8("Bun\xC4\x83 seara"));
        ed->hide();
        ed->setText(std::string_view("second"));
        // QLineEdit::text() is what is on display and TEdit::text() the stored line. Once hidden
        // the two part: the display keeps the earlier line while the stored one moves on.
        QCOMPARE(ed->QLineEdit::text(), QString::fromUtf8("Bun\xC4\x83 seara"));
        QCOMPARE(ed->text(), std::string("second"));
    }

    void findDialogHoldsItsMarkerAndFiresItsEvent() {
        TFindDialog f1;
        f1.setFindText(QStringLiteral("{"));
        QCOMPARE(f1.findBytes(), std::string("{"));
        f1.setFindText(QString(300, QLatin1Char('x')));
        QCOMPARE(f1.findText().size(), 255);  // the shared limit of a find text
        QObject* seen = nullptr;
        f1.onFind = [&](QObject* sender) { seen = sender; };
        // The call returns true when the handler ran to its end and false when it threw.
        QVERIFY(f1.onFind(this));
        QCOMPARE(seen, this);

        // A handler's error stops at the event: shown, and reported as a failed call.
        f1.onFind = [](QObject*) { throw std::runtime_error("Unable to insert a line"); };
        QVERIFY(!f1.onFind(this));
        const auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 1u);
        // The exception text has no full stop; the message shown gains one.
        QCOMPARE(messages[0].text, QStringLiteral("Unable to insert a line."));
        QVERIFY(!f1.isVisibleTo(nullptr));
    }

    void openDialogFilterBecomesQtNameFilters() {
        // Names and patterns alternate between the bars. Semicolons become spaces, and *.* becomes
        // *, which also matches names without a dot.
        QCOMPARE(TOpenDialog::nameFilters(QStringLiteral("Subtitrari|*.txt;*.sub|Alte Tipuri|*.*")),
                 QStringList({"Subtitrari (*.txt *.sub)", "Alte Tipuri (*)"}));
        QCOMPARE(TOpenDialog::nameFilters(QString()), QStringList());
    }

    void openDialogKeepsThePreviousNameWhenCancelled() {
        TOpenDialog op;
        op.setFileName(QStringLiteral("/films/a.sub"));
        // An empty answer plays the user cancelling; execute() must then return false and leave
        // the file name as it was.
        ScriptedDialogs::queueOpenFile(std::nullopt);
        QVERIFY(!op.execute());
        QCOMPARE(op.fileName(), std::string("/films/a.sub"));
        ScriptedDialogs::queueOpenFile(QStringLiteral("/films/b.txt"), 1);
        QVERIFY(op.execute());
        QCOMPARE(op.fileName(), std::string("/films/b.txt"));
        // The scripted answer counts filters from 0 and filterIndex() from 1, so the queued 1
        // reads back as 2.
        QCOMPARE(op.filterIndex(), 2);
        // The cancelled dialog counts as a request too, hence two.
        QCOMPARE(ScriptedDialogs::takeOpenFileRequests().size(), 2u);
    }

    void buttonClickIsAnEventHandlerWithTheButtonAsSender() {
        TButton v;
        v.setText(QStringLiteral("&Start"));
        QObject* seen = nullptr;
        v.onClick = [&](QObject* sender) { seen = sender; };
        v.click();
        QCOMPARE(seen, &v);

        // A handler's error is reported where the button calls it: click()
        // emits Qt's own signal directly, so an error travelling through that
        // emission would reach this test function instead.
        v.onClick = [](QObject*) { throw std::runtime_error("Cannot open file x"); };
        v.click();
        const auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(messages[0].text, QStringLiteral("Cannot open file x."));
    }

    void formGeometryIsTheOuterWindow() {
        TForm form;
        form.setOuterWidth(353);
        form.setOuterHeight(49);
        form.setLeft(287);
        form.setTop(146);
        form.show();
        // The frame's size is dependable only once the window is on screen, so the outer rectangle
        // is not compared before that.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.frameGeometry(), QRect(287, 146, 353, 49));  // designed: not moved
        // Now the setters act on a visible window, one value at a time. Each must leave the other
        // three alone, or the final rectangle would be off.
        form.setTop(75);
        form.setLeft(120);
        form.setOuterHeight(400);
        form.setOuterWidth(550);
        QCOMPARE(form.frameGeometry(), QRect(120, 75, 550, 400));
        QCOMPARE(form.left(), 120);
        QCOMPARE(form.outerHeight(), 400);
    }

    void formCloseIsRefusedByEAbortAndByErrors() {
        TForm form;
        form.show();
        int asked = 0;
        form.onClose = [&](QObject*) {
            // The first close meets EAbort, the second an ordinary error, and the third returns
            // normally. So close() gives false, false, true, with one message in all, from the
            // second attempt.
            if (++asked == 1) throw EAbort();
            if (asked == 2) throw std::runtime_error("Stream write error");
        };
        QVERIFY(!form.close());
        QCOMPARE(ScriptedDialogs::takeMessages().size(), 0u);  // EAbort is silent
        QVERIFY(!form.close());
        QCOMPARE(ScriptedDialogs::takeMessages().size(), 1u);
        QVERIFY(form.close());
        QCOMPARE(asked, 3);
    }
};

// Written out instead of using QTEST_MAIN, which would create Qt's own application object rather
// than TApplication. The application has to exist before any test makes a widget. The exit code is
// qExec's result, zero when all tests pass.
int main(int argc, char** argv) {
    TApplication app(argc, argv);
    ComponentsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "components_test.moc"
