// The start-up baseline: the smallest Qt Widgets program with a window, one
// button in it, built like the program. run_start_bench.sh times both from
// exec to their window mapped.
#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QPushButton button(QStringLiteral("Start"));
    button.show();
    return application.exec();
}
