// Renders the program's icon from its SVG source into the PNG sizes the
// desktop looks up, at build time, so every picture of it has one source.
//
//   orbelin_render_icon SOURCE.svg OUTPUT_DIR SIZE...
//
// writes OUTPUT_DIR/SIZExSIZE/orbelin.png for each SIZE.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: orbelin_render_icon SOURCE.svg OUTPUT_DIR SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "orbelin_render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0) return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString folder = QStringLiteral("%1x%1").arg(size);
        if (!out.mkpath(folder) || !image.save(out.filePath(folder + QStringLiteral("/orbelin.png")))) {
            std::fprintf(stderr, "orbelin_render_icon: cannot write the %d-pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
