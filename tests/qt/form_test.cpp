// The main form driven as a user would, on the offscreen platform, with its
// dialogs answered by script: the shared scenarios (tests/form_scenarios.hpp)
// through a Qt driver, then what only Qt shows (geometry, fonts, keys,
// paints, the boxes' looks, POSIX file limits).
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

#include "application.hpp"
#include "components/components.hpp"
#include "components/event_handlers.hpp"
#include "scripted_dialogs.hpp"
#include "form_scenarios.hpp"
#include "program_caption.hpp"
#include "torbl.hpp"

using widgets::ScriptedDialogs;
using widgets::MessageRequest;

namespace {

// A file that cannot be opened reads as "<missing>", so a comparison with expected bytes fails
// with a telling value and a missing file is not taken for an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Existing content is replaced, because WriteOnly alone truncates. The file is closed when the
// helper returns, so the bytes are on disk before the form opens it. A failed check here leaves
// only this helper: the failure is recorded and the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Counts what reaches a widget: paints and key presses.
struct EventCounter : QObject {
    int paints = 0;
    int keys = 0;
    QObject* keyAtFirstPaint = nullptr;  // given a key as the first paint begins
    // Returning false lets each event go on to the widget, so counting does not change what the
    // form does. A filter sees only the object it is installed on, so paints of child widgets are
    // not counted.
    bool eventFilter(QObject*, QEvent* event) override {
        // The count is raised before it is compared, so the key is posted at the paint that brings
        // it from 0 to 1 and at no later one, unless a test sets the count back to 0.
        if (event->type() == QEvent::Paint && ++paints == 1 && keyAtFirstPaint) {
            // Posting, unlike sending, leaves the key in the queue until events are next
            // processed, and the queue takes ownership of the event.
            QCoreApplication::postEvent(keyAtFirstPaint, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
        }
        if (event->type() == QEvent::KeyPress) ++keys;
        return false;
    }
};

// What the shared scenarios need of the Qt front end.
class QtFormDriver : public orbelin::testing::FormDriver {
public:
    // Both references are kept, not copied, so the form and the folder must outlive the driver.
    QtFormDriver(TORBL& form, const QTemporaryDir& dir) : form_(form), dir_(dir) {}

    std::string pathOf(const std::string& name) const override {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    // An entry without bytes stands for a folder of that name; one with empty bytes is still a
    // file, of length zero.
    void write(const orbelin::testing::FormFile& file) override {
        if (!file.bytes) {
            QDir(dir_.path()).mkdir(QString::fromStdString(file.name));
            return;
        }
        writeAll(QString::fromStdString(pathOf(file.name)), QByteArray::fromStdString(*file.bytes));
    }
    // rmdir removes only an empty folder, so one with something in it stays.
    void removeFolder(const std::string& name) override { QDir(dir_.path()).rmdir(QString::fromStdString(name)); }
    // A folder gives nullopt just as a missing name does, so a scenario can tell "no file there"
    // from an empty file.
    std::optional<std::string> read(const std::string& name) const override {
        const QString path = QString::fromStdString(pathOf(name));
        if (!QFileInfo(path).isFile()) return std::nullopt;
        return readAll(path).toStdString();
    }
    void setClipboard(const std::string& text) override {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
    std::string clipboard() const override { return QGuiApplication::clipboard()->text().toStdString(); }
    // The dialog's answer is queued first, since the click runs the whole handler, dialog
    // included, before it returns. No path means the dialog is cancelled. The result is the text
    // of the boxes not yet taken, in the order they were shown.
    std::vector<std::string> pressStart(const std::optional<std::string>& path) override {
        ScriptedDialogs::queueOpenFile(path ? std::optional<QString>(QString::fromStdString(*path)) : std::nullopt);
        form_.v->click();
        QCoreApplication::processEvents();  // the program waits for input again
        return texts();
    }
    // Without a reply no answer is queued, which suits a close that is expected to ask nothing.
    // The boxes are collected whether or not the form agreed to close.
    bool requestClose(const std::optional<orbelin::testing::Reply>& reply, std::vector<std::string>& shown) override {
        using orbelin::testing::Reply;
        if (reply) {
            ScriptedDialogs::queueAnswer(*reply == Reply::Yes  ? QMessageBox::Yes
                                         : *reply == Reply::No ? QMessageBox::No
                                                               : QMessageBox::Cancel);
        }
        const bool closed = form_.close();
        shown = texts();
        return closed;
    }
    std::string caption() const override { return form_.caption().toStdString(); }
    std::string gaugeText() const override { return form_.pro->text().toStdString(); }
    std::vector<int> frame() const override {
        const QRect r = form_.frameGeometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    // The two childAt points lie where the compact window has its controls: x = 10 is inside Start
    // (0 to 54) and x = 100 inside the gauge (56 to 344). Finding the list's viewport at both
    // shows that neither control still lies above it. The gap below the list may be 0 to 15
    // pixels, less than one row of 16.
    bool resultListCoversTheWindow() const override {
        const auto& list = *form_.m2;
        return list.isVisible() && !form_.m1->isVisible() && list.geometry().topLeft() == QPoint(0, 0) &&
               list.width() == form_.width() && form_.height() - list.height() >= 0 &&
               form_.height() - list.height() < 16 &&  // whole rows only
               form_.childAt(10, 10) == list.viewport() && form_.childAt(100, 10) == list.viewport();
    }
    // Focus moves only in an active window, hence the wait. The key goes to the window handle, not
    // to a widget, so it takes the same route as a real key press.
    bool tabFocusesTheResultList() override {
        form_.activateWindow();
        if (!QTest::qWaitForWindowActive(&form_)) return false;
        QTest::keyClick(form_.windowHandle(), Qt::Key_Tab);
        return QApplication::focusWidget() == form_.m2;
    }

private:
    // Taking the messages empties the record, so each call returns only the boxes shown since the
    // one before.
    static std::vector<std::string> texts() {
        std::vector<std::string> all;
        for (const MessageRequest& m : ScriptedDialogs::takeMessages()) all.push_back(m.text.toStdString());
        return all;
    }

    TORBL& form_;
    const QTemporaryDir& dir_;
};

}  // namespace

// Each test function, and each data row, runs between init() and cleanup(), so it starts with a
// new form, an empty folder and no scripted answers left over from the test before.
class FormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TORBL> form;
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString& name) const { return dir->filePath(name); }

    // Presses Start with the open dialog answering `fileName`.
    void runOn(const QString& fileName) {
        // The answer must be queued before the click, which opens the dialog at once. Boxes shown
        // by the run are left in the record: the test has to take them, or cleanup() fails.
        ScriptedDialogs::queueOpenFile(fileName);
        form->v->click();
    }

    // When there is not exactly one box, the text returned is a count such as "<2 messages>",
    // which matches no expected text and shows in the failure what went wrong. The record is
    // emptied either way.
    QString onlyMessageText() {
        const auto messages = ScriptedDialogs::takeMessages();
        return messages.size() == 1 ? messages.front().text : QStringLiteral("<%1 messages>").arg(messages.size());
    }

private slots:
    void init() {
        ScriptedDialogs::reset();
        // Assigning the new folder deletes the previous test's folder with its files.
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TORBL>();
        ORBL = form.get();
        form->show();
        // Geometry and paint checks need a window that is really on the screen, so no test starts
        // before the form is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // The global pointer is cleared before the form is destroyed, so it does not point at a dead
    // form in between. The boxes are counted last, so one shown during destruction is caught too.
    void cleanup() {
        ORBL = nullptr;
        form.reset();
        QCOMPARE(ScriptedDialogs::takeMessages().size(), 0u);  // every box was checked by its test
    }

    void compactWindowIsCreatedFromTheFormDescription() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(form->caption(), QStringLiteral(ORBELIN_CAPTION));
        QCOMPARE(form->frameGeometry().size(), QSize(353, 49));
        // The position is worked out with integer division: on a screen of 800 by 600 it is (447 /
        // 2, 551 / 2) = (223, 275).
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
        QCOMPARE(form->pro->text(), QStringLiteral("0%"));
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
        for (QObject* child : form->children()) {
            // Only named children are compared, so helper objects without a name do not upset the
            // list.
            if (!child->objectName().isEmpty()) order << child->objectName();
        }
        QCOMPARE(order, QStringList({"f1", "v", "ed", "f2", "op", "m1", "m2", "pro"}));
    }

    void startIsPressedFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("s") << int(Qt::Key_S) << int(Qt::NoModifier);
        QTest::newRow("S") << int(Qt::Key_S) << int(Qt::ShiftModifier);
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }

    void startIsPressedFromTheKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The rows without Alt depend on this: the key reaches Start only because Start has the
        // focus when the form opens.
        QCOMPARE(QApplication::focusWidget(), form->v);
        ScriptedDialogs::queueOpenFile(std::nullopt);
        // Through the window, as the platform delivers keys, so shortcuts apply too.
        QTest::keyClick(form->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A mnemonic shortcut animates the click, so it lands a moment later.
        std::size_t requests = 0;
        // Taking the requests empties their record, and the macro may evaluate its condition
        // several times, again after it has come true. Adding to a running total keeps an early
        // request from being lost.
        QTRY_VERIFY((requests += ScriptedDialogs::takeOpenFileRequests().size()) >= 1);
        // A key that pressed Start twice would give 2 here.
        QCOMPARE(requests, 1u);
    }

    void openDialogIsAskedWithItsSettings() {
        ScriptedDialogs::queueOpenFile(std::nullopt);
        form->v->click();
        const auto requests = ScriptedDialogs::takeOpenFileRequests();
        QCOMPARE(requests.size(), 1u);
        QCOMPARE(requests[0].title, QStringLiteral("Deschide fiserul Subtitrat...."));
        // The form's filter is one string of name and pattern pairs split by bars. It arrives as
        // two Qt filters, with the semicolon turned into a space and "*.*" into "*", which in Qt
        // also matches names without a dot.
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
        // The run that failed to open its file did not take its request, so two are waiting: that
        // one at index 0 and the cancelled one at index 1.
        QCOMPARE(again.size(), 2u);
        QCOMPARE(again[1].fileName, path("missing.txt"));
        QCOMPARE(again[1].filterIndex, 1);
    }

    // A row carries only the scenario's index, a type Qt Test already knows. scenario() builds the
    // table again and picks by that index, so formScenarios() must return the same order at each
    // call.
    void scenario_data() {
        QTest::addColumn<int>("index");
        const auto scenarios = orbelin::testing::formScenarios();
        for (std::size_t i = 0; i < scenarios.size(); ++i) QTest::newRow(scenarios[i].name.c_str()) << int(i);
    }

    // The shared table of what the form does, as on every platform.
    void scenario() {
        QFETCH(int, index);
        const orbelin::testing::FormScenario s = orbelin::testing::formScenarios()[std::size_t(index)];
        QtFormDriver driver(*form, *dir);
        const std::vector<std::string> faults = orbelin::testing::playScenario(s, *form, driver);
        // All faults are joined into one message, so a failing scenario reports everything it
        // found and not just the first fault.
        std::string all;
        for (const std::string& fault : faults) all += "\n  " + fault;
        QVERIFY2(faults.empty(), all.c_str());
    }

    // A name that exists as typed is kept without an extension. For "oneline" only "oneline.sub"
    // exists, and the dialog then holds that longer name.
    void theOpenDialogKeepsTheNameItOpened() {
        writeAll(path("noext"), "{1}{2}typed\r\n");
        runOn(path("noext"));
        QCOMPARE(form->op->fileNameText(), path("noext"));
        form = std::make_unique<TORBL>();
        writeAll(path("oneline.sub"), "{1}{2}found\r\n");
        runOn(path("oneline"));
        QCOMPARE(form->op->fileNameText(), path("oneline.sub"));
    }

    void theErrorBoxIsTheStopBoxUnderTheApplicationsTitle() {
        runOn(path("nope.sub"));
        const auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(messages[0].caption, QCoreApplication::applicationName());
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QCOMPARE(messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void theQuestionIsTheConfirmationBox_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(QMessageBox::Yes);
        QTest::newRow("No") << int(QMessageBox::No);
        QTest::newRow("Cancel") << int(QMessageBox::Cancel);
    }

    void theQuestionIsTheConfirmationBox() {
        QFETCH(int, answer);
        writeAll(path("s.sub"), "{1}{2}x\r\n");
        runOn(path("s.sub"));
        ScriptedDialogs::queueAnswer(QMessageBox::StandardButton(answer));
        // The result is not checked here because it depends on the answer: Cancel keeps the form
        // open.
        form->close();
        const auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 1u);  // the question, and no error box (Cancel is silent)
        QCOMPARE(messages[0].caption, QStringLiteral("Confirm"));
        QCOMPARE(messages[0].icon, QMessageBox::Question);
        QCOMPARE(messages[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(messages[0].defaultButton, QMessageBox::Yes);
        QCOMPARE(messages[0].escapeButton, QMessageBox::Cancel);
        // After Cancel the form is still open with its result unsaved, so closing asks again. This
        // second question is answered No and its box taken, or cleanup() would find it.
        if (answer != QMessageBox::Cancel) return;
        ScriptedDialogs::queueAnswer(QMessageBox::No);
        QVERIFY(form->close());
        ScriptedDialogs::takeMessages();
    }

    void theFailedSavesBoxIsTheStopBox() {
        writeAll(path("f.sub"), "{1}{2}x\r\n");
        runOn(path("f.sub"));
        // A folder that already has the output's name makes the save fail.
        QVERIFY(QDir(dir->path()).mkdir("f.sub.clean"));
        ScriptedDialogs::queueAnswer(QMessageBox::Yes);
        QVERIFY(!form->close());
        const auto messages = ScriptedDialogs::takeMessages();
        // The question comes first and the error box second, so the checks below look at index 1.
        QCOMPARE(messages.size(), 2u);
        QCOMPARE(messages[1].icon, QMessageBox::Critical);
        QCOMPARE(messages[1].caption, QCoreApplication::applicationName());
        ScriptedDialogs::queueAnswer(QMessageBox::No);
        QVERIFY(form->close());
        ScriptedDialogs::takeMessages();
    }

    void resizingKeepsTheResultListFillingTheWindow() {
        // A hundred rows of 16 pixels make 1600, far more than the window's 500, so the list has
        // enough rows to fill it.
        writeAll(path("r.sub"), QByteArray("{1}{2}one\r\n").repeated(100));
        runOn(path("r.sub"));
        form->resize(700, 500);
        QCOMPARE(form->m2->width(), 700);
        QVERIFY(500 - form->m2->height() >= 0 && 500 - form->m2->height() < 16);
        QCOMPARE(form->childAt(5, 5), form->m2->viewport());
    }

    void startIsLeftWithoutTheFocusAfterARun() {
        writeAll(path("r.sub"), "{1}{2}one\r\n");
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        runOn(path("r.sub"));
        QVERIFY(!form->v->hasFocus());
    }

    // The link itself is replaced by the cleaned file; what it pointed to,
    // the input, is never opened for writing.
    void anOutputLinkedToTheInputReplacesTheLinkAndKeepsTheInput() {
        writeAll(path("film.sub"), "{1}{2}precious\r\n");
        QVERIFY(QFile::link(path("film.sub"), path("film.sub.clean")));
        runOn(path("film.sub"));
        ScriptedDialogs::queueAnswer(QMessageBox::Yes);
        QVERIFY(form->close());
        QCOMPARE(onlyMessageText(), QStringLiteral("Salvati Fisierul Subtitrat curatat ?"));
        QCOMPARE(readAll(path("film.sub")), QByteArray("{1}{2}precious\r\n"));
        QVERIFY(!QFileInfo(path("film.sub.clean")).isSymLink());
        // The two leading brace groups are stripped and the line ending is kept.
        QCOMPARE(readAll(path("film.sub.clean")), QByteArray("precious\r\n"));
    }


    void aFileSizeLimitIsShownAndTheWindowStays() {
        // Each cleaned line is 24 characters and a line ending, 26 bytes, so the output is 26000
        // bytes, well over the limit of 4096 set below.
        writeAll(path("big.sub"), QByteArray("{1}{2}a line that will not fit\r\n").repeated(1000));
        writeAll(path("big.sub.clean"), "previous");
        // The input is loaded before the limit is set, so only the save meets it.
        runOn(path("big.sub"));
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, which is what lets an
        // ordinary process raise the soft one again.
        limit.rlim_cur = 4096;
        // With the default action in place, the test survives only if the save itself keeps this
        // signal from ending the program and turns the failed write into an error.
        const auto previous = std::signal(SIGXFSZ, SIG_DFL);  // its default action ends the program
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ScriptedDialogs::queueAnswer(QMessageBox::Yes);
        // The result is checked only after the limit and the signal handler are restored. A failed
        // check returns from the function at once and would leave both in force for the tests that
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
        // The two files are the input and the earlier output. Hidden names are listed as well, so
        // a temporary whose name starts with a dot would be counted.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary
        ScriptedDialogs::queueAnswer(QMessageBox::No);
        QVERIFY(form->close());
        QCOMPARE(onlyMessageText(), QStringLiteral("Salvati Fisierul Subtitrat curatat ?"));
    }


    // Start looks disabled from the moment the file is chosen; a load that
    // fails leaves it enabled and looking so.
    void startLooksDisabledOnlyWhileTheFileLoads() {
        bool lookedDisabled = false;
        struct PaintWatch : QObject {
            bool* seen;
            explicit PaintWatch(bool* s) : seen(s) {}
            bool eventFilter(QObject* watched, QEvent* event) override {
                // The filter runs before the button handles the paint, so it reads the state about
                // to be drawn. Once true, the flag stays true through later paints. The cast holds
                // because the filter is installed on Start alone.
                if (event->type() == QEvent::Paint) *seen = *seen || static_cast<widgets::TButton*>(watched)->shownDisabled();
                return false;
            }
        } watch(&lookedDisabled);
        form->v->installEventFilter(&watch);
        runOn(path("nope.sub"));
        form->v->removeEventFilter(&watch);
        QCOMPARE(onlyMessageText(), QStringLiteral("Cannot open file %1.").arg(path("nope.sub")));
        QVERIFY2(lookedDisabled, "Start was not drawn disabled before the load");
        QVERIFY(form->v->isEnabled());
        QVERIFY(!form->v->shownDisabled());
    }

    void theFormIsDrawnOnceTheDialogClosesWithoutTakingInput() {
        // A paint still pending from the first showing would otherwise be counted, and would set
        // off the posted key too early.
        QCoreApplication::processEvents();  // nothing left to paint
        EventCounter counter;
        form->installEventFilter(&counter);
        // A key that comes once the dialog has closed, as the form is drawn
        // before the load.
        counter.keyAtFirstPaint = form.get();
        // A file that cannot be opened: nothing else in this click draws the form.
        runOn(path("nope.sub"));
        QCOMPARE(onlyMessageText(), QStringLiteral("Cannot open file %1.").arg(path("nope.sub")));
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
        // This is checked straight after the click, with no events processed in between, so it
        // counts only paints made during the click itself.
        QCOMPARE(counter.paints, 0);
        form->removeEventFilter(&counter);
    }

};

class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    // The rule is the shared components::programTitle; here, that the
    // application applies it with Qt's letter case to argv[0].
    void titleComesFromTheProgramFile_data() {
        QTest::addColumn<QString>("programPath");
        QTest::addColumn<QString>("title");
        // The folder is dropped and the first letter raised. In the next row the ending goes too
        // and the other letters are lowered, so "CRAN" becomes "cran" after its accented capital.
        QTest::newRow("installed") << "/usr/bin/orbelin" << "Orbelin";
        QTest::newRow("letters past ASCII") << QStringLiteral(u"/opt/\u00C9CRAN.BIN") << QStringLiteral(u"\u00C9cran");
        // Only a forward slash ends a folder, so the whole text counts as the file name: it loses
        // ".EXE", keeps its first capital and is lowered after that.
        QTest::newRow("a backslash is no folder here") << "C:\\Tools\\ORBELIN.EXE" << "C:\\tools\\orbelin";
    }
    void titleComesFromTheProgramFile() {
        QFETCH(QString, programPath);
        QFETCH(QString, title);
        QCOMPARE(widgets::TApplication::titleFromProgramPath(programPath), title);
    }

    void eventHandlerErrorsAreShownButEAbortIsSilent() {
        ScriptedDialogs::reset();
        // dispatchEvent returns false when the handler threw, even if no box was shown, and true
        // when it ran to its end.
        QVERIFY(!components::dispatchEvent([] { throw components::EAbort(); }));
        QCOMPARE(ScriptedDialogs::takeMessages().size(), 0u);
        QVERIFY(!components::dispatchEvent([] { throw std::runtime_error("Disk on fire"); }));
        const auto messages = ScriptedDialogs::takeMessages();
        QCOMPARE(messages.size(), 1u);
        // The exception's text has no full stop; the box adds one.
        QCOMPARE(messages[0].text, QStringLiteral("Disk on fire."));
        QCOMPARE(messages[0].caption, QCoreApplication::applicationName());
        // The application's name is its title.
        QCOMPARE(QCoreApplication::applicationName(),
                 widgets::TApplication::titleFromProgramPath(QCoreApplication::arguments().first()));
        QVERIFY(components::dispatchEvent([] {}));
    }

    // The exception leaves a plain QObject that knows nothing of the form. sendEvent passes
    // through the application object's notify, so the test goes on only if the exception is caught
    // on that path and shown as one box.
    void exceptionsEscapingAnyEventAreCaughtWhereEventsAreDispatched() {
        ScriptedDialogs::reset();
        struct Throwing : QObject {
            bool event(QEvent*) override { throw std::runtime_error("from an event"); }
        } target;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&target, &event);
        QCOMPARE(ScriptedDialogs::takeMessages().size(), 1u);
    }
};

int main(int argc, char** argv) {
    // Widgets and the clipboard need an application object, so it is created before the tests and
    // outlives both test objects.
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
    return failures == 0 ? 0 : 1;
}

#include "form_test.moc"
