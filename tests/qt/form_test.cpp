// The main form driven as a user would, on the offscreen platform, with its
// dialogs answered by script.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

#include "application.hpp"
#include "components.hpp"
#include "event_handlers.hpp"
#include "scripted_dialogs.hpp"
#include "clean_whole_list.hpp"
#include "orbelin/line_file.hpp"
#include "rule_cases.hpp"
#include "torbl.hpp"

using widgets::ScriptedDialogs;
using widgets::MessageRequest;

namespace {

// A file that cannot be opened gives "<missing>" and not an empty array, so a comparison tells an
// absent output from an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces what the file held, since WriteOnly truncates. The bytes are on disk at return because
// the QFile closes as it goes out of scope. A failed QVERIFY leaves only this helper: the test is
// marked failed, but the calling slot runs on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Counts what reaches a widget: paints and key presses.
struct EventCounter : QObject {
    int paints = 0;
    int keys = 0;
    // Returning false lets the event go on to the watched object, so counting does not change what
    // the form does. Only events sent to the object carrying the filter are seen, not those of its
    // child widgets.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        if (event->type() == QEvent::KeyPress) ++keys;
        return false;
    }
};

// Gives the lines as decoded text for comparison with QStringList. Where the stored bytes matter,
// tests index items() directly.
QStringList linesOf(const widgets::TStrings& items) {
    QStringList lines;
    for (std::size_t i = 0; i < items.count(); ++i) lines << items.displayText(i);
    return lines;
}

}  // namespace

// Qt Test runs init, one private slot and cleanup in turn, repeating them for each data row, so a
// test starts with a new form and an empty folder. Tests queue the dialog answers first, then
// click or close, then take the recorded requests and messages and check them. Clicks and closes
// made by direct call finish before they return, so most checks need no waiting.
class FormTest : public QObject {
    Q_OBJECT

private:
    // cleanup destroys the form while the folder still exists. The folder itself goes when the
    // next init replaces it, or with this object after the last test.
    std::unique_ptr<TORBL> form;
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString& name) const { return dir->filePath(name); }

    // Presses Start with the open dialog answering `fileName`.
    void runOn(const QString& fileName) {
        // The answer has to be queued before the click, because the dialog is asked for and
        // answered inside click().
        ScriptedDialogs::queueOpenFile(fileName);
        form->v->click();
    }

    // Taking the messages empties the record, so a second call sees only what came later. With a
    // count other than one it returns a text such as "<2 messages>", which makes the caller's
    // comparison fail and show the count.
    QString onlyMessageText() {
        const auto messages = ScriptedDialogs::takeMessages();
        return messages.size() == 1 ? messages.front().text : QStringLiteral("<%1 messages>").arg(messages.size());
    }

private slots:
    void init() {
        // Drops answers and records left by the previous test, for instance a queued Yes that no
        // question used up.
        ScriptedDialogs::reset();
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TORBL>();
        ORBL = form.get();
        form->show();
        // Waits until the window is exposed, so that geometry, painting and focus can be checked.
        // If the wait fails in init, Qt Test skips the test slot.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        // The global pointer is cleared first so that it does not point at a destroyed form.
        // Destroying the form sends no close event, so a test may end with an unsaved result and
        // still leave no question behind.
        ORBL = nullptr;
        form.reset();
        QCOMPARE(ScriptedDialogs::takeMessages().size(), 0u);  // every box was checked by its test
    }

    void compactWindowIsCreatedFromTheFormDescription() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(form->caption(), QStringLiteral("Orbelin 1.0"));
        QCOMPARE(form->frameGeometry().size(), QSize(353, 49));
        // Integer division drops the half pixel: on an 800 by 800 screen the corner would be at
        // 223, 375.
        QCOMPARE(form->frameGeometry().topLeft(),
                 QPoint((screen.width() - 353) / 2, (screen.height() - 49) / 2));
        QCOMPARE(form->position(), widgets::TForm::poDesigned);  // never centred again
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(form->font().pixelSize(), 11);

        QCOMPARE(form->v->text(), QStringLiteral("&Start"));
        QCOMPARE(form->v->geometry(), QRect(0, 0, 55, 22));
        QVERIFY(form->v->isEnabled() && form->v->isVisible());
        QCOMPARE(form->pro->geometry(), QRect(56, 0, 289, 22));
        QCOMPARE(form->pro->foreColor(), QColor(68, 68, 138));
        QCOMPARE(form->pro->backColor(), QColor(192, 192, 192));
        QCOMPARE(form->pro->percentDone(), 0);
        QVERIFY(!form->ed->isVisible() && !form->m1->isVisible() && !form->m2->isVisible());
        QCOMPARE(form->m2->selColor(), QColor(128, 128, 192));
        QCOMPARE(form->m2->color(), QColor(192, 192, 192));
        QVERIFY(form->m2->integralHeight());
        QCOMPARE(form->m1->itemHeight(), 16);
        QCOMPARE(form->m2->itemHeight(), 16);
        QCOMPARE(form->f1->findText(), QStringLiteral("{"));
        QCOMPARE(form->f2->findText(), QStringLiteral("}"));
        QCOMPARE(form->op->title(), QStringLiteral("Deschide fiserul Subtitrat...."));
        QCOMPARE(form->op->filter(), QStringLiteral("Subtitrari|*.txt;*.sub|Alte Tipuri|*.*"));
        QCOMPARE(form->op->defaultExt(), QStringLiteral("*.txt;*.sub"));

        // Tab order, and the component order of the description.
        QCOMPARE(form->v->nextInFocusChain(), form->ed);
        QStringList order;
        // children() lists objects in the order they were added to the parent, which lets it stand
        // for the creation order. Children without a name are skipped because they do not belong
        // to the description.
        for (QObject* child : form->children()) {
            if (!child->objectName().isEmpty()) order << child->objectName();
        }
        QCOMPARE(order, QStringList({"f1", "v", "ed", "f2", "op", "m1", "m2", "pro"}));
    }

    void startIsPressedFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("s") << int(Qt::Key_S) << int(Qt::NoModifier);
        QTest::newRow("S") << int(Qt::Key_S) << int(Qt::ShiftModifier);
        // The mnemonic comes from the ampersand in the button text "&Start". The rows without Alt
        // check that the bare letter works too.
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }

    void startIsPressedFromTheKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Key focus exists only in the active window, so focusWidget() would be null without this
        // wait.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), form->v);
        // An empty answer cancels the dialog, so the test needs no file and the click ends after
        // the request.
        ScriptedDialogs::queueOpenFile(std::nullopt);
        // Through the window, as the platform delivers keys, so shortcuts apply too.
        QTest::keyClick(form->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A mnemonic shortcut animates the click, so it lands a moment later.
        std::size_t requests = 0;
        // The macro evaluates its expression repeatedly, and taking the requests empties them, so
        // the count is summed across attempts. The check after it then fails if one key press
        // opened the dialog twice.
        QTRY_VERIFY((requests += ScriptedDialogs::takeOpenFileRequests().size()) >= 1);
        QCOMPARE(requests, 1u);
    }

    void openDialogIsAskedWithItsSettings() {
        ScriptedDialogs::queueOpenFile(std::nullopt);
        form->v->click();
        const auto requests = ScriptedDialogs::takeOpenFileRequests();
        QCOMPARE(requests.size(), 1u);
        QCOMPARE(requests[0].title, QStringLiteral("Deschide fiserul Subtitrat...."));
        // These come from the filter string checked in the first test: label and patterns are
        // split at the bars, semicolons become spaces, and "*.*" becomes Qt's "*", which also
        // matches names without a dot.
        QCOMPARE(requests[0].filters, QStringList({"Subtitrari (*.txt *.sub)", "Alte Tipuri (*)"}));
        QCOMPARE(requests[0].filterIndex, 0);
        QCOMPARE(requests[0].fileName, QString());
        QVERIFY(form->v->isEnabled());

        // The file name and the filter chosen last are offered next time.
        ScriptedDialogs::queueOpenFile(path("missing.txt"), 1);
        form->v->click();
        QCOMPARE(onlyMessageText(), QStringLiteral("Cannot open file %1.").arg(path("missing.txt")));
        ScriptedDialogs::queueOpenFile(std::nullopt);
        form->v->click();
        const auto again = ScriptedDialogs::takeOpenFileRequests();
        // Two requests, because onlyMessageText took the message of the previous click but left
        // its dialog request on record. The newer one is at index 1.
        QCOMPARE(again.size(), 2u);
        QCOMPARE(again[1].fileName, path("missing.txt"));
        QCOMPARE(again[1].filterIndex, 1);
    }

    void cleansTheWholeFileIntoTheResultsWindow() {
        // The text mixes CRLF, LF and lone CR line ends, and the second of two CRs yields an empty
        // line. In "Hello} world}x" the pieces "Hello}" and " world}" are cut, leaving "x", so an
        // opening brace is not required. In "keep {this}" the third group stays, as two pieces
        // have gone already. The last line starts with bytes that are not valid UTF-8.
        const QByteArray text = "{1025}{1090}Good evening.\r\n{25}Only one group\nNo codes here\r\r"
                                "{1}{2}keep {this}\r\nHello} world}x\r\n\xBA\x9E{3}{4}\r\n";
        writeAll(path("film.sub"), text);
        runOn(path("film.sub"));

        // Same lines as the core cleans them.
        const orbelin::LineList source = orbelin::loadLineFile(path("film.sub").toStdString());
        orbelin::LineList cleaned;
        orbelin::cleanLines(source, cleaned);
        QCOMPARE(form->m1->items().count(), source.size());
        QCOMPARE(form->m2->items().count(), cleaned.size());
        // Compares the stored bytes with the core's result, so a change of encoding on the way
        // into the list would show. The comparison after it covers the decoded text.
        for (std::size_t i = 0; i < cleaned.size(); ++i) QCOMPARE(form->m2->items()[i], cleaned[i]);
        QCOMPARE(linesOf(form->m2->items()),
                 QStringList({"Good evening.", "Only one group", "No codes here", "", "keep {this}", "x", ""}));

        QCOMPARE(form->caption(), QStringLiteral("film.sub - Orbelin 1.0"));
        QCOMPARE(form->frameGeometry(), QRect(120, 75, 550, 400));
        QVERIFY(!form->v->isEnabled());
        QVERIFY(form->m2->isVisible());
        QCOMPARE(form->m2->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(form->m2->width(), form->width());
        // The list is cut to a whole number of 16-pixel rows, so the gap below it stays under one
        // row.
        QVERIFY(form->height() - form->m2->height() < 16);  // whole rows only
        QVERIFY(!form->m1->isVisible());
        QCOMPARE(form->pro->percentDone(), 100);
        // The last piece cut was the second one of the last line with braces,
        // decoded like the list's lines.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("{4}"));
        // The point 10, 10 lies inside the button's 55 by 22 area, so finding the list's viewport
        // there proves that the list is on top.
        QCOMPARE(form->childAt(10, 10), form->m2->viewport());  // Start is covered
    }

    void everyRuleCaseCleansThroughTheForm_data() {
        QTest::addColumn<int>("index");
        const auto cases = orbelin::testing::ruleCases();
        // Only the index goes into the table, because a RuleCase is not a type Qt's test data
        // knows. The slot calls ruleCases() again to look it up, so that function has to return
        // the same order on both calls.
        for (std::size_t i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name.c_str()) << int(i);
    }

    // Start, the open dialog, the load, the handler f for the line, the result list.
    void everyRuleCaseCleansThroughTheForm() {
        QFETCH(int, index);
        const orbelin::testing::RuleCase c = orbelin::testing::ruleCases()[std::size_t(index)];
        // The added line end makes even an empty case line count as one line, so the result list
        // has exactly one entry.
        writeAll(path("case.sub"), QByteArray::fromStdString(c.line + "\r\n"));
        // The clipboard outlives the form, so a known text is put there first. A case without a
        // clipboard value cuts nothing and must leave this text alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("held before the run"));
        runOn(path("case.sub"));
        QCOMPARE(form->m2->items().count(), 1u);
        QCOMPARE(std::string(form->m2->items()[0]), c.cleaned);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 c.clipboard ? QString::fromStdString(*c.clipboard) : QStringLiteral("held before the run"));
    }

    void anExistingFileWithoutExtensionOpensAsTyped() {
        writeAll(path("noext"), "{1}{2}typed\r\n");
        runOn(path("noext"));
        QCOMPARE(linesOf(form->m2->items()), QStringList({"typed"}));
        QCOMPARE(form->op->fileNameText(), path("noext"));
    }

    void aNameWithoutExtensionOpensTheFileWithADefaultExtension() {
        writeAll(path("oneline.sub"), "{1}{2}found\r\n");
        // No file is called "oneline", so the name is completed from the default extensions. The
        // dialog component and the caption then carry the completed name.
        runOn(path("oneline"));
        QCOMPARE(linesOf(form->m2->items()), QStringList({"found"}));
        QCOMPARE(form->op->fileNameText(), path("oneline.sub"));
        QCOMPARE(form->caption(), QStringLiteral("oneline.sub - Orbelin 1.0"));
    }

    void aMissingNameWithoutExtensionIsReportedAsTyped() {
        runOn(path("absent"));
        // The message names the file as typed, without one of the extensions that were tried.
        QCOMPARE(onlyMessageText(), QStringLiteral("Cannot open file %1.").arg(path("absent")));
        QVERIFY(form->v->isEnabled());
    }

    void aUtf16FileOfOnlyItsMarkIsSavedAsItsMark() {
        // FF FE is the UTF-16 little-endian byte order mark. The file has no lines, yet the run
        // counts as done: closing asks, and the mark is written back instead of an empty file.
        writeAll(path("mark.sub"), QByteArray("\xFF\xFE", 2));
        runOn(path("mark.sub"));
        QCOMPARE(form->m2->items().count(), 0u);
        ScriptedDialogs::queueAnswer(QMessageBox::Yes);
        QVERIFY(form->close());
        QCOMPARE(onlyMessageText(), QStringLiteral("Salvati Fisierul Subtitrat curatat ?"));
        QCOMPARE(readAll(path("mark.sub.clean")), QByteArray("\xFF\xFE", 2));
    }

    void anOutputLinkedToTheInputIsRefusedAndTheInputKept() {
        writeAll(path("film.sub"), "{1}{2}precious\r\n");
        // The output name is the input name plus ".clean", and here it is a symbolic link back to
        // the input. Writing through it would destroy the source, so creation must be refused.
        QVERIFY(QFile::link(path("film.sub"), path("film.sub.clean")));
        runOn(path("film.sub"));
        ScriptedDialogs::queueAnswer(QMessageBox::Yes);
        QVERIFY(!form->close());
        const auto messages = ScriptedDialogs::takeMessages();
        // The first message is the save question and the second the error. The refused save also
        // stops the close.
        QCOMPARE(messages.size(), 2u);
        QCOMPARE(messages[1].text, QStringLiteral("Cannot create file %1.").arg(path("film.sub.clean")));
        QCOMPARE(readAll(path("film.sub")), QByteArray("{1}{2}precious\r\n"));
        ScriptedDialogs::queueAnswer(QMessageBox::No);
        QVERIFY(form->close());
        QCOMPARE(onlyMessageText(), QStringLiteral("Salvati Fisierul Subtitrat curatat ?"));
    }

    void aFileSizeLimitIsShownAndTheWindowStays() {
        // One input line is 32 bytes, 26 once the two groups and their 6 bytes are gone. The
        // output would be 26000 bytes, well past the 4096 allowed below.
        writeAll(path("big.sub"), QByteArray("{1}{2}a line that will not fit\r\n").repeated(1000));
        writeAll(path("big.sub.clean"), "previous");
        runOn(path("big.sub"));
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        // Only the soft limit is lowered, since a process without privileges could not raise a
        // lowered hard limit again. It applies to the whole process, so the input files are
        // written and loaded beforehand.
        limit.rlim_cur = 4096;
        // With the default action in force, the test survives only if the save itself copes with
        // the signal.
        const auto previous = std::signal(SIGXFSZ, SIG_DFL);  // its default action ends the program
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ScriptedDialogs::queueAnswer(QMessageBox::Yes);
        // The result is kept and checked after the limit and the handler are restored. A failing
        // check returns from the slot at once and would leave both changed for the tests that
        // follow.
        const bool closed = form->close();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!closed);
        const auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 2u);
        QCOMPARE(messages[1].text, QStringLiteral("Stream write error."));
        QVERIFY(form->isVisible());
        QCOMPARE(readAll(path("big.sub.clean")), QByteArray("previous"));
        // The two files are big.sub and big.sub.clean. Hidden files are listed as well, so a
        // leftover with a dot name would be counted.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary
        ScriptedDialogs::queueAnswer(QMessageBox::No);
        QVERIFY(form->close());
        QCOMPARE(onlyMessageText(), QStringLiteral("Salvati Fisierul Subtitrat curatat ?"));
    }

    void resultsListFillsTheWindowAndTakesTheFocusByTab() {
        writeAll(path("r.sub"), QByteArray("{1}{2}one\r\n").repeated(100));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        runOn(path("r.sub"));
        QVERIFY(!form->v->hasFocus());

        QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->m2);
        // The button is disabled after the run and the other widgets are hidden, so Tab finds no
        // other stop and comes back to the list.
        QTest::keyClick(form->windowHandle(), Qt::Key_Tab);  // Start can never be reached again
        QCOMPARE(QApplication::focusWidget(), form->m2);

        form->resize(700, 500);
        QCOMPARE(form->m2->width(), 700);
        // Borders aside, 31 rows of 16 pixels take 496 of the 500, leaving a gap of 4.
        QVERIFY(500 - form->m2->height() >= 0 && 500 - form->m2->height() < 16);
        QCOMPARE(form->childAt(5, 5), form->m2->viewport());
    }

    void anEmptyFileStillGivesTheResultsWindow() {
        writeAll(path("empty.txt"), "");
        runOn(path("empty.txt"));
        // With no lines the maximum is zero, and the percentage must come out as 0 rather than
        // divide by it.
        QCOMPARE(form->pro->maxValue(), 0);
        QCOMPARE(form->pro->percentDone(), 0);
        QCOMPARE(form->m2->items().count(), 0u);
        QVERIFY(form->m2->isVisible());
        QCOMPARE(form->caption(), QStringLiteral("empty.txt - Orbelin 1.0"));
    }

    void aOneLineFileFillsTheGauge() {
        // The last line has no line end and still counts, so the gauge goes from 0 to 1 of 1.
        writeAll(path("one.sub"), "{1}{2}x");
        runOn(path("one.sub"));
        QCOMPARE(form->pro->maxValue(), 1);
        QCOMPARE(form->pro->percentDone(), 100);
    }

    void aCancelledDialogChangesNothing() {
        ScriptedDialogs::queueOpenFile(std::nullopt);
        form->v->click();
        QVERIFY(form->v->isEnabled());
        QCOMPARE(form->caption(), QStringLiteral("Orbelin 1.0"));
        QCOMPARE(form->frameGeometry().size(), QSize(353, 49));
        // A question here would leave a message on record, and cleanup would fail the test.
        QVERIFY(form->close());  // no question before a run
    }

    void theFormIsDrawnOnceTheDialogClosesWithoutTakingInput() {
        QCoreApplication::processEvents();  // nothing left to paint
        EventCounter counter;
        form->installEventFilter(&counter);
        // A posted event waits in the queue, and Qt takes ownership of it, hence the new. If the
        // click ran the event loop with input allowed, the key would arrive before the check
        // below.
        QCoreApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
        // A file that cannot be opened: nothing else in this click draws the form.
        runOn(path("nope.sub"));
        QCOMPARE(onlyMessageText(), QStringLiteral("Cannot open file %1.").arg(path("nope.sub")));
        // The single paint must come from the click itself, because the paints left over from
        // showing the form were handled before the counter was installed.
        QCOMPARE(counter.paints, 1);
        QCOMPARE(counter.keys, 0);  // the key waits for the event loop
        QCoreApplication::processEvents();
        QCOMPARE(counter.keys, 1);
        form->removeEventFilter(&counter);

        // A cancelled dialog draws nothing extra.
        counter.paints = 0;
        form->installEventFilter(&counter);
        ScriptedDialogs::queueOpenFile(std::nullopt);
        form->v->click();
        QCOMPARE(counter.paints, 0);
        form->removeEventFilter(&counter);
    }

    void aMissingFileIsReportedAndStartStaysEnabled() {
        runOn(path("nope.sub"));
        const auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(messages[0].caption, widgets::application()->title());
        QCOMPARE(messages[0].text, QStringLiteral("Cannot open file %1.").arg(path("nope.sub")));
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QCOMPARE(messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(form->v->isEnabled());
        // A failed load leaves no lines behind, so the next attempt does not add to old ones.
        QCOMPARE(form->m1->items().count(), 0u);

        // Start can be pressed again, and this time it works.
        writeAll(path("nope.sub"), "{1}{2}now\r\n");
        runOn(path("nope.sub"));
        QCOMPARE(linesOf(form->m2->items()), QStringList({"now"}));
        QVERIFY(!form->v->isEnabled());
    }

    void aSourceListThatRefusesLinesLeavesStartEnabled() {
        writeAll(path("three.sub"), "{1}{2}a\r\n{1}{2}b\r\n{1}{2}c\r\n");
        // With room for two lines the third insert fails during the load. The two lines already
        // taken are dropped and cleaning does not begin, so both lists are empty and the button
        // stays usable.
        form->m1->items().lines().setCapacityLimit(2);
        runOn(path("three.sub"));
        QCOMPARE(onlyMessageText(), QStringLiteral("Unable to insert a line."));
        QVERIFY(form->v->isEnabled());
        QCOMPARE(form->m1->items().count(), 0u);
        QCOMPARE(form->m2->items().count(), 0u);

        form->m1->items().lines().setCapacityLimit(3);
        runOn(path("three.sub"));  // Start again starts over with a new load
        QCOMPARE(linesOf(form->m2->items()), QStringList({"a", "b", "c"}));
    }

    void aRunThatFailsPartWayLeavesNothingToSave() {
        writeAll(path("in.sub"), "{1}{2}a\r\n{1}{2}b\r\n{1}{2}c\r\n{1}{2}d\r\n");
        writeAll(path("in.sub.clean"), "a complete older result\r\n");
        // The limit is on the result list this time, so the load succeeds and the failure comes
        // while cleaning the third line. That is why the button stays disabled here, unlike after
        // a failed load.
        form->m2->items().lines().setCapacityLimit(2);
        runOn(path("in.sub"));
        QCOMPARE(onlyMessageText(), QStringLiteral("Unable to insert a line."));
        QVERIFY(!form->v->isEnabled());
        QCOMPARE(form->frameGeometry().size(), QSize(353, 49));  // still compact
        QCOMPARE(form->caption(), QStringLiteral("Orbelin 1.0"));
        QVERIFY(!form->m2->isVisible());
        // Two of the four lines were done when the third was refused, which makes 50 percent.
        QCOMPARE(form->pro->percentDone(), 50);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("{2}"));

        // Half the lines must not replace the whole older result: no question.
        ScriptedDialogs::queueAnswer(QMessageBox::Yes);
        QVERIFY(form->close());
        QCOMPARE(ScriptedDialogs::takeMessages().size(), 0u);
        QCOMPARE(readAll(path("in.sub.clean")), QByteArray("a complete older result\r\n"));
    }

    void closingAsksOnceARunHappened_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QByteArray>("saved");
        // The input lines "x", "" and "{3}y" become "x", "" and "y". Each is saved with CRLF,
        // including the last, although the input used LF and had no final line end.
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true << QByteArray("x\r\n\r\ny\r\n");
        QTest::newRow("No") << int(QMessageBox::No) << true << QByteArray("previous");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << QByteArray("previous");
    }

    void closingAsksOnceARunHappened() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(QByteArray, saved);
        writeAll(path("s.sub"), "{1}{2}x\n\n{3}y");
        writeAll(path("s.sub.clean"), "previous");  // Yes replaces it without asking
        runOn(path("s.sub"));

        ScriptedDialogs::queueAnswer(QMessageBox::StandardButton(answer));
        // close() returns false when the form refuses to close, which of the three answers only
        // Cancel brings about here.
        QCOMPARE(form->close(), closes);
        const auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 1u);  // the question, and no error box (Cancel is silent)
        QCOMPARE(messages[0].caption, QStringLiteral("Confirm"));
        QCOMPARE(messages[0].icon, QMessageBox::Question);
        QCOMPARE(messages[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(messages[0].defaultButton, QMessageBox::Yes);
        QCOMPARE(messages[0].escapeButton, QMessageBox::Cancel);
        QCOMPARE(readAll(path("s.sub.clean")), saved);
        if (!closes) {
            // The window stays as it was, and the next close asks again.
            QVERIFY(form->isVisible());
            QCOMPARE(form->m2->items().count(), 3u);
            QCOMPARE(form->caption(), QStringLiteral("s.sub - Orbelin 1.0"));
            ScriptedDialogs::queueAnswer(QMessageBox::No);
            QVERIFY(form->close());
            QCOMPARE(onlyMessageText(), QStringLiteral("Salvati Fisierul Subtitrat curatat ?"));
        }
    }

    void aFailedSaveKeepsTheWindowAndAsksAgain() {
        writeAll(path("f.sub"), "{1}{2}x\r\n");
        runOn(path("f.sub"));
        // A folder of that name makes creating the output fail without depending on file
        // permissions, which would not stop a test run as root.
        QVERIFY(QDir(dir->path()).mkdir("f.sub.clean"));  // a folder where the output should go

        ScriptedDialogs::queueAnswer(QMessageBox::Yes);
        QVERIFY(!form->close());
        auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 2u);
        QCOMPARE(messages[1].text, QStringLiteral("Cannot create file %1.").arg(path("f.sub.clean")));
        QCOMPARE(messages[1].icon, QMessageBox::Critical);
        QVERIFY(form->isVisible());
        QCOMPARE(form->m2->items().count(), 1u);

        QVERIFY(QDir(dir->path()).rmdir("f.sub.clean"));
        // The second attempt saves from the list still held by the window, so no new run is needed
        // once the obstacle is gone.
        ScriptedDialogs::queueAnswer(QMessageBox::Yes);
        QVERIFY(form->close());
        QCOMPARE(onlyMessageText(), QStringLiteral("Salvati Fisierul Subtitrat curatat ?"));
        QCOMPARE(readAll(path("f.sub.clean")), QByteArray("x\r\n"));
    }

    void closingBeforeAnyRunAsksNothing() { QVERIFY(form->close()); }
};

// Covers what does not need the form: the program title and the handling of exceptions. It relies
// on the application object made in main, which supplies the title on the error boxes and passes
// on the events.
class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    // The rule is the shared components::programTitle; here, that the
    // application applies it with Qt's letter case to argv[0].
    void titleComesFromTheProgramFile_data() {
        QTest::addColumn<QString>("programPath");
        QTest::addColumn<QString>("title");
        QTest::newRow("installed") << "/usr/bin/orbelin" << "Orbelin";
        // The extension goes, the first letter is upper case and the rest lower case. The accented
        // letter checks that this is not limited to ASCII.
        QTest::newRow("letters past ASCII") << QStringLiteral(u"/opt/\u00C9CRAN.BIN") << QStringLiteral(u"\u00C9cran");
        // Only the slash separates folders, so the whole string is taken as the file name: its
        // first letter stays upper case, the rest is lowered and ".EXE" is dropped.
        QTest::newRow("a backslash is no folder here") << "C:\\Tools\\ORBELIN.EXE" << "C:\\tools\\orbelin";
    }
    void titleComesFromTheProgramFile() {
        QFETCH(QString, programPath);
        QFETCH(QString, title);
        QCOMPARE(widgets::TApplication::titleFromProgramPath(programPath), title);
    }

    void eventHandlerErrorsAreShownButEAbortIsSilent() {
        ScriptedDialogs::reset();
        // dispatchEvent returns false when the handler threw and true when it ran to its end.
        // EAbort stops a handler without a message box.
        QVERIFY(!components::dispatchEvent([] { throw components::EAbort(); }));
        QCOMPARE(ScriptedDialogs::takeMessages().size(), 0u);
        QVERIFY(!components::dispatchEvent([] { throw std::runtime_error("Disk on fire"); }));
        const auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 1u);
        // The shown text ends with a full stop that the exception's own text lacks.
        QCOMPARE(messages[0].text, QStringLiteral("Disk on fire."));
        QCOMPARE(messages[0].caption, widgets::application()->title());
        QVERIFY(components::dispatchEvent([] {}));
    }

    void exceptionsEscapingAnyEventAreCaughtWhereEventsAreDispatched() {
        ScriptedDialogs::reset();
        struct Throwing : QObject {
            bool event(QEvent*) override { throw std::runtime_error("from an event"); }
        } target;
        QEvent event(QEvent::User);
        // sendEvent delivers at once through the application's notify and does not take ownership,
        // so the event can live on the stack. An exception that was not caught there would come
        // out of this call.
        QCoreApplication::sendEvent(&target, &event);
        QCOMPARE(ScriptedDialogs::takeMessages().size(), 1u);
    }
};

int main(int argc, char** argv) {
    // Qt needs the application object before a widget is made, and it must outlive the tests, so
    // both test objects live in inner scopes and are destroyed first.
    widgets::TApplication app(argc, argv);
    int failures = 0;
    {
        ApplicationTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        FormTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    // qExec returns a failure count. It is reduced to 0 or 1 because an exit status keeps only 8
    // bits, and a sum of 256 would read as success.
    return failures == 0 ? 0 : 1;
}

#include "form_test.moc"
