#include "desktop_integration.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

#include "icon_pixels.hpp"

bool installQtTranslations(QCoreApplication& application) {
    // Owned by the application, so it lives as long as the texts it serves.
    auto* translator = new QTranslator(&application);
    // QLocale() is the default locale, and the load falls back to less specific names, such as
    // qtbase_de for de_AT.
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return application.installTranslator(translator);
}

QIcon programIcon() {
    // Pixmaps straight from the pixels: a QIcon given files would load the
    // icon-engine and image-format plugins (SVG, JPEG and others) to read them.
    QIcon icon;
    for (const IconPixels& pixels : iconPixels()) {
        const QImage image(reinterpret_cast<const uchar*>(pixels.argb), pixels.size, pixels.size,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
