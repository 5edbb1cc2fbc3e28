/*
 * Loads Qt's own translation into the application and builds the window icon from compiled-in
 * resources, one file per size directory.
 */
#include "desktop_integration.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString& size : sizes.entryList(QDir::Dirs)) {
        icon.addFile(sizes.filePath(size + QStringLiteral("/orbelin.png")));
    }
    return icon;
}
