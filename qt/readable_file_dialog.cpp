#include "readable_file_dialog.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>
#include <algorithm>

namespace widgets {

QList<QUrl> usualPlaces() {
    // "file:" is what Qt's side bar shows as Computer.
    QList<QUrl> places{QUrl(QStringLiteral("file:"))};
    const QString home = QDir::cleanPath(QDir::homePath());
    places << QUrl::fromLocalFile(home);
    const QStandardPaths::StandardLocation usual[] = {
        QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
        QStandardPaths::MusicLocation,   QStandardPaths::PicturesLocation,  QStandardPaths::MoviesLocation};
    for (const auto location : usual) {
        const QString path = QDir::cleanPath(QStandardPaths::writableLocation(location));
        if (path.isEmpty() || path == home || !QFileInfo(path).isDir()) continue;
        const QUrl url = QUrl::fromLocalFile(path);
        if (!places.contains(url)) places << url;
    }
    return places;
}

namespace {

// Every shown column as wide as what it shows; the dialog wider by what the
// list then lacks, within the screen.
void fitColumns(QFileDialog& dialog, QTreeView& view) {
    QHeaderView* header = view.header();
    int needed = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        view.resizeColumnToContents(column);  // its cells and its title
        needed += header->sectionSize(column);
    }
    const int lacking = needed - view.viewport()->width();
    if (lacking <= 0) return;
    const QScreen* screen = dialog.screen();
    const int room = screen ? screen->availableGeometry().width() - dialog.frameGeometry().width() : lacking;
    if (room > 0) dialog.resize(dialog.width() + std::min(lacking, room), dialog.height());
}

// The side bar as wide as its longest place's name, the list taking the rest.
void fitSideBar(QFileDialog& dialog) {
    auto* sideBar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!sideBar || !splitter || splitter->count() != 2) return;
    const int needed = sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth() + sideBar->spacing() * 2;
    QList<int> sizes = splitter->sizes();
    const int total = sizes[0] + sizes[1];
    if (sizes[0] >= needed || total <= needed) return;
    splitter->setSizes({needed, total - needed});
}

}  // namespace

void makeReadable(QFileDialog& dialog) {
    dialog.setSidebarUrls(usualPlaces());
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model) return;
    // The list fills as the folder is read, after the dialog has opened.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view,
                     [&dialog, view] {
                         fitColumns(dialog, *view);
                         fitSideBar(dialog);
                     }, Qt::QueuedConnection);
}

}  // namespace widgets
