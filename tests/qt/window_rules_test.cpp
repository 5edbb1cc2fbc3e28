// How the form holds its geometry whatever the window manager's frame, how
// it answers a maximize, and how the question and Alt+F4 behave on any
// desktop. Offscreen; the real window managers are the window test's part.
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "application.hpp"
#include "close_key.hpp"
#include "dialog_seam.hpp"
#include "tform.hpp"

using widgets::CloseKey;
using widgets::DialogSeam;
using widgets::MessageRequest;
using widgets::TForm;

namespace {

// A desktop whose own dialogs read Cancel, No, Yes from the left.
class GnomeOrderStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonLayout) return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

MessageRequest question() {
    MessageRequest request;
    request.caption = QStringLiteral("Confirm");
    request.text = QStringLiteral("Salvati Fisierul Subtitrat curatat ?");
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::Cancel;
    return request;
}

// Shows the real question, lets `answer` act on the box once it is up, and
// returns the button the box reports.
QMessageBox::StandardButton ask(const std::function<void(QMessageBox*)>& answer) {
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        answer(box);
    });
    return DialogSeam::messageBox(question());
}

}  // namespace

class WindowRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Outer size 353 x 49 was designed around a frame of 4 on each side and a
    // 19-pixel caption: a client of 345 x 22. Frames are drawn in device
    // pixels, unscaled; the form's position and client are logical pixels,
    // so scaled, the client stays 345 x 22 logical pixels plus whatever the
    // frame is thinner than designed, in device pixels.
    void clientKeepsTheDesignedAreaUnderAThickerFrame_data() {
        QTest::addColumn<QMargins>("frame");  // left, top, right, bottom; device pixels
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRect>("client");    // device pixels
        QTest::newRow("no frame") << QMargins() << 1.0 << QRect(100, 50, 353, 49);
        QTest::newRow("the designed frame") << QMargins(4, 23, 4, 4) << 1.0 << QRect(104, 73, 345, 22);
        QTest::newRow("openbox: thinner") << QMargins(1, 20, 1, 5) << 1.0 << QRect(101, 70, 351, 24);
        QTest::newRow("xfwm4: thicker") << QMargins(5, 29, 5, 5) << 1.0 << QRect(105, 79, 345, 22);
        QTest::newRow("metacity: caption only") << QMargins(0, 37, 0, 0) << 1.0 << QRect(100, 87, 353, 22);
        QTest::newRow("metacity: all round") << QMargins(5, 42, 5, 5) << 1.0 << QRect(105, 92, 345, 22);
        // Scaled: 345 x 22 logical pixels are 690 x 44 device pixels at 2.
        QTest::newRow("no frame at 2") << QMargins() << 2.0 << QRect(200, 100, 698, 71);
        QTest::newRow("the designed frame at 2") << QMargins(4, 23, 4, 4) << 2.0 << QRect(204, 123, 690, 44);
        QTest::newRow("openbox at 2") << QMargins(1, 20, 1, 5) << 2.0 << QRect(201, 120, 696, 46);
        QTest::newRow("xfwm4 at 2") << QMargins(5, 29, 5, 5) << 2.0 << QRect(205, 129, 690, 44);
        QTest::newRow("metacity at 2") << QMargins(5, 42, 5, 5) << 2.0 << QRect(205, 142, 690, 44);
        QTest::newRow("openbox at 1.5") << QMargins(1, 20, 1, 5) << 1.5 << QRect(151, 95, 524, 35);
        QTest::newRow("metacity at 1.5") << QMargins(5, 42, 5, 5) << 1.5 << QRect(155, 117, 518, 33);
        QTest::newRow("openbox at 1.25") << QMargins(1, 20, 1, 5) << 1.25 << QRect(126, 83, 437, 30);
        QTest::newRow("xfwm4 at 1.25") << QMargins(5, 29, 5, 5) << 1.25 << QRect(130, 92, 431, 28);
    }
    void clientKeepsTheDesignedAreaUnderAThickerFrame() {
        QFETCH(QMargins, frame);
        QFETCH(qreal, scale);
        QFETCH(QRect, client);
        const QRect outer(100, 50, 353, 49);
        QCOMPARE(TForm::clientFor(outer, frame, scale), client);
        // And back: what the user leaves is read by the same rule.
        QCOMPARE(TForm::outerFor(client, frame, scale), outer);
    }

    void maximizeIsAnsweredByTheNormalGeometry() {
        TForm form;
        form.setLeft(120);
        form.setTop(75);
        form.setOuterWidth(550);
        form.setOuterHeight(400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(!(form.windowState() & Qt::WindowMaximized));
        QTRY_COMPARE(form.frameGeometry(), QRect(120, 75, 550, 400));
        QCOMPARE(form.outerWidth(), 550);
    }

    void questionReadsYesNoCancelFromTheLeftWhateverTheDesktop() {
        QApplication::setStyle(new GnomeOrderStyle(QStringLiteral("Fusion")));
        QList<QString> order;
        QString focused;
        const auto answer = ask([&](QMessageBox* box) {
            auto buttons = box->findChildren<QPushButton*>();
            std::sort(buttons.begin(), buttons.end(),
                      [](auto* a, auto* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
            for (auto* b : buttons) order << b->text();
            focused = box->focusWidget() ? qobject_cast<QPushButton*>(box->focusWidget())->text() : QString();
            box->button(QMessageBox::Cancel)->click();
        });
        QCOMPARE(order, (QList<QString>{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")}));
        QCOMPARE(focused, QStringLiteral("&Yes"));
        QCOMPARE(answer, QMessageBox::Cancel);
    }

    void enterYesEscapeAndClosingCancel_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << int(QMessageBox::Yes);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << int(QMessageBox::Cancel);
        QTest::newRow("Alt+F4, with no window manager") << int(Qt::Key_F4) << int(Qt::AltModifier)
                                                       << int(QMessageBox::Cancel);
        QTest::newRow("N") << int(Qt::Key_N) << int(Qt::AltModifier) << int(QMessageBox::No);
    }
    void enterYesEscapeAndClosingCancel() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, answer);
        CloseKey closeKey;
        qApp->installEventFilter(&closeKey);
        const auto chosen = ask([&](QMessageBox* box) {
            QTRY_COMPARE(QApplication::activeWindow(), box);
            QTest::keyClick(box->focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        });
        qApp->removeEventFilter(&closeKey);
        QCOMPARE(int(chosen), answer);
    }

    void altF4ClosesTheActiveForm() {
        CloseKey closeKey;
        qApp->installEventFilter(&closeKey);
        TForm form;
        form.setOuterWidth(353);
        form.setOuterHeight(49);
        int asked = 0;
        form.onClose = [&](QObject*) { ++asked; };
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        QCOMPARE(QApplication::activeWindow(), &form);
        QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
        QCOMPARE(asked, 1);  // through the form's own close, so its handler decides
        QVERIFY(!form.isVisible());
        qApp->removeEventFilter(&closeKey);
    }
};

int main(int argc, char** argv) {
    widgets::TApplication app(argc, argv);
    WindowRulesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_rules_test.moc"
