// Qt's file dialog as the program shows it: the desktop's usual folders in
// its side bar, those that exist, and every column of its list readable at
// the size it opens with.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>

#include "readable_file_dialog.hpp"

using widgets::makeReadable;
using widgets::usualPlaces;

// Checks the side bar and the column widths of a Qt file dialog after makeReadable has worked on
// it. initTestCase runs first and points the process at a temporary home with a known set of
// folders, which both tests then rely on. One test compares usualPlaces and the dialog's side bar
// with that set; the other opens the dialog on two prepared files and measures its columns and
// side bar entries against their size hints.
class OpenDialogTest : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object; its destructor removes the folder with everything the
    // tests created in it.
    QTemporaryDir home;

    QString in(const QString& name) const { return QDir(home.path()).filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        // A home of its own, with no user-dirs.dirs: the usual folders are
        // the default ones, of which some exist.
        qputenv("HOME", home.path().toUtf8());
        // Without this, a value inherited from the user's session could still lead to their own
        // user-dirs.dirs.
        qputenv("XDG_CONFIG_HOME", in(QStringLiteral(".config")).toUtf8());
        // "films" is no usual folder: it exists, yet must stay out of the side bar.
        for (const char* folder : {"Desktop", "Documents", "Videos", "films"}) QVERIFY(QDir(home.path()).mkdir(folder));
    }

    void sideBarHoldsTheUsualFoldersThatExist() {
        // The comparison is ordered: the file system root, then home, then the folders.
        const QList<QUrl> expected{QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(home.path()),
                                   QUrl::fromLocalFile(in(QStringLiteral("Desktop"))),
                                   QUrl::fromLocalFile(in(QStringLiteral("Documents"))),
                                   QUrl::fromLocalFile(in(QStringLiteral("Videos")))};
        QCOMPARE(usualPlaces(), expected);
        QFileDialog dialog;
        // The side bar and the child views looked up by name belong to Qt's own widget dialog, not
        // to a platform's native one.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        makeReadable(dialog);
        QCOMPARE(dialog.sidebarUrls(), expected);
    }

    // Long names, large sizes and the dates of today: each column at least
    // as wide as its widest cell, none cut short.
    void everyColumnIsReadableAtTheSizeItOpensWith() {
        const QString films = in(QStringLiteral("films"));
        for (const QString& name : {QStringLiteral("A rather long film title, part one (2026).sub"),
                                    QStringLiteral("short.txt")}) {
            QFile file(QDir(films).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(243LL * 1024 * 1024));  // "243.00 MiB", sparse
        }
        QFileDialog dialog(nullptr, QStringLiteral("Deschide fiserul Subtitrat...."), films);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setNameFilters({QStringLiteral("Subtitrari (*.txt *.sub)"), QStringLiteral("Alte Tipuri (*)")});
        makeReadable(dialog);
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // QFileSystemModel reads folders in the background, so the rows arrive some time after the
        // dialog is shown.
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
        const QHeaderView* header = view->header();
        // What a column's widest cell needs.
        const auto needs = [&](int column) {
            int width = 0;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                width = std::max(width, view->sizeHintForIndex(view->model()->index(row, column, view->rootIndex())).width());
            }
            return width;
        };
        // Lists the visible columns that are too narrow with their numbers, such as "Name (120 <
        // 260)", so a failure tells which one and by how much.
        const auto cut = [&] {
            QStringList columns;
            for (int c = 0; c < header->count(); ++c) {
                if (!header->isSectionHidden(c) && header->sectionSize(c) < needs(c)) {
                    columns << QStringLiteral("%1 (%2 < %3)")
                                   .arg(view->model()->headerData(c, Qt::Horizontal).toString())
                                   .arg(header->sectionSize(c))
                                   .arg(needs(c));
                }
            }
            return columns.join(QStringLiteral(", "));
        };
        // Retried, calling cut afresh each time, because widths may still change after the rows
        // arrive.
        QTRY_COMPARE(cut(), QString());
        auto* sideBar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        QVERIFY(sideBar);
        for (int row = 0; row < sideBar->model()->rowCount(); ++row) {
            const QModelIndex place = sideBar->model()->index(row, 0);
            QVERIFY2(sideBar->visualRect(place).width() >= sideBar->sizeHintForIndex(place).width(),
                     qPrintable(place.data().toString() + QStringLiteral(" is cut in the side bar")));
        }
        int shown = 0;
        for (int c = 0; c < header->count(); ++c) shown += header->isSectionHidden(c) ? 0 : header->sectionSize(c);
        // The overrun may be at most the last column's width: with a viewport of 600 and a last
        // column of 120, a sum of 720 passes and 721 fails.
        QVERIFY2(shown <= view->viewport()->width() + header->sectionSize(header->count() - 1),
                 "the columns reach past the list");
    }
};

QTEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
