// Under a German locale: Qt's own texts (the open dialog) speak German, the
// program's own texts (captions, filter, the question and its buttons) stay
// exactly as designed. The real dialogs are shown on the offscreen platform
// and read while they are up.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "application.hpp"
#include "desktop_integration.hpp"
#include "program_caption.hpp"
#include "torbl.hpp"

namespace {

// The texts of a row of buttons, read from the left.
QStringList textsOf(QList<QAbstractButton*> buttons) {
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList texts;
    for (const QAbstractButton* button : buttons) texts << button->text();
    return texts;
}

QStringList labelsOf(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// Runs `handle` on the next modal dialog of type Dialog once it is up.
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> handle) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, handle] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->deleteLater();
        timer->stop();
        handle(dialog);
    });
    timer->start(20);
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(installQtTranslations(*qApp)); }

    void qtSpeaksGermanTheProgramStaysAsDesigned() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath(QStringLiteral("film.sub"));
        {
            QFile file(input);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{1}{2}Bun\xc4\x83 seara.\r\n");
        }

        TORBL form;
        ORBL = &form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QString dialogTitle;
        QStringList dialogButtons, dialogLabels, dialogFilters;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            dialogTitle = dialog->windowTitle();
            dialogButtons = textsOf(dialog->findChild<QDialogButtonBox*>()->buttons());
            dialogLabels = labelsOf(dialog);
            dialogFilters = dialog->nameFilters();
            // Typed, as a user would: selectFile leaves a focused name field
            // as it is, and the dialog would then open the folder instead.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(input);
            static_cast<QDialog*>(dialog)->accept();  // public in QDialog; QFileDialog's override runs
        });
        form.v->click();
        QTRY_VERIFY(!form.v->isEnabled());

        // Qt's own texts, translated.
        QVERIFY2(dialogButtons.contains(QStringLiteral("Abbrechen")), qPrintable(dialogButtons.join('|')));
        QVERIFY2(dialogButtons.contains(QStringLiteral("&\u00d6ffnen")), qPrintable(dialogButtons.join('|')));
        QVERIFY2(dialogLabels.contains(QStringLiteral("Datei&name:")), qPrintable(dialogLabels.join('|')));
        // The program's own, not.
        QCOMPARE(dialogTitle, QStringLiteral("Deschide fiserul Subtitrat...."));
        QCOMPARE(dialogFilters.value(0), QStringLiteral("Subtitrari (*.txt *.sub)"));
        QCOMPARE(form.windowTitle(), QStringLiteral("film.sub - " ORBELIN_CAPTION));

        QString question, caption;
        QStringList answers;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            caption = box->windowTitle();
            answers = textsOf(box->findChild<QDialogButtonBox*>()->buttons());
            box->button(QMessageBox::Cancel)->click();
        });
        form.close();
        QTRY_VERIFY(!answers.isEmpty());
        QCOMPARE(question, QStringLiteral("Salvati Fisierul Subtitrat curatat ?"));
        QCOMPARE(caption, QStringLiteral("Confirm"));
        QCOMPARE(answers, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")}));
        QVERIFY(form.isVisible());  // Cancel kept it open
        ORBL = nullptr;
    }
};

int main(int argc, char** argv) {
    // The user's language, as a German desktop sets it.
    setenv("LANG", "de_DE.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANGUAGE");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    widgets::TApplication application(argc, argv);
    LanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "language_test.moc"
