// The window's icon: every size rendered from the icon's source at build
// time, the same pixels as the PNG files the desktop gets, and made without
// loading any plugin (an icon read from files loads the icon-engine and
// image-format plugins, SVG and JPEG among them, at every start).
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest>
#include <link.h>

#include <cstring>

#include "desktop_integration.hpp"

namespace {

// Shared objects loaded into this process whose path has `folder` in it.
QStringList loadedFrom(const char* folder) {
    struct Search {
        const char* folder;
        QStringList found;
    } search{folder, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->folder)) s->found << QString::fromLocal8Bit(info->dlpi_name);
            return 0;
        },
        &search);
    return search.found;
}

}  // namespace

class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void holdsEveryRenderedSizeWithoutPlugins() {
        const QIcon icon = programIcon();
        QList<QImage> images;
        for (const int size : {ORBELIN_ICON_SIZES}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
            images << icon.pixmap(QSize(size, size)).toImage();
        }
        QCOMPARE(icon.availableSizes().size(), images.size());
        QCOMPARE(loadedFrom("/imageformats/"), QStringList());
        QCOMPARE(loadedFrom("/iconengines/"), QStringList());

        // The PNGs are read only now, after the check above.
        int i = 0;
        for (const int size : {ORBELIN_ICON_SIZES}) {
            const QImage png(QStringLiteral(ORBELIN_ICON_DIR "/%1x%1/orbelin.png").arg(size));
            QVERIFY2(!png.isNull(), qPrintable(QString::number(size)));
            const QImage shown = images[i++].convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(shown.size(), QSize(size, size));
            QCOMPARE(shown, png.convertToFormat(QImage::Format_ARGB32));
        }
    }
};

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
