// Saves the whole screen, or a rectangle of it, as a PNG file; or checks
// that the outline of a rectangle on screen is black all round; or prints
// the grey level (0 black to 255 white) of a rectangle's darkest pixel.
//   grab_screen OUT.png [x,y,w,h]
//   grab_screen --black-outline x,y,w,h
//   grab_screen --darkest x,y,w,h
#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <QImage>
#include <algorithm>

namespace {

// Parses "x,y,w,h"; an empty result means the text was not a rectangle.
QRect parseRect(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4) return {};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields[i].trimmed().toInt(&ok);
        if (!ok) return {};
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

// Exit status 0 when every pixel on the outline of `rect` is black.
int checkBlackOutline(const QImage& screen, const QRect& rect) {
    int wrong = 0;
    QString first;
    const auto look = [&](int x, int y) {
        const QRgb pixel = screen.pixel(x, y);
        if ((pixel & 0xffffff) == 0) return;
        if (wrong++ == 0) first = QStringLiteral("(%1,%2) is #%3").arg(x).arg(y).arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'));
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        look(x, rect.top());
        look(x, rect.bottom());
    }
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        look(rect.left(), y);
        look(rect.right(), y);
    }
    if (wrong == 0) return 0;
    std::fprintf(stderr, "%d outline pixels are not black; first %s\n", wrong, qPrintable(first));
    return 1;
}

int printDarkest(const QImage& screen, const QRect& rect) {
    int darkest = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) darkest = std::min(darkest, qGray(screen.pixel(x, y)));
    }
    std::printf("%d\n", darkest);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: grab_screen OUT.png [x,y,w,h] | grab_screen --black-outline|--darkest x,y,w,h\n", stderr);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fputs("grab_screen: no screen\n", stderr);
        return 1;
    }
    QPixmap shot = screen->grabWindow(0);
    if (shot.isNull()) {
        std::fputs("grab_screen: the screen could not be read\n", stderr);
        return 1;
    }
    const bool outline = std::strcmp(argv[1], "--black-outline") == 0;
    if (outline || std::strcmp(argv[1], "--darkest") == 0) {
        const QRect wanted = argc == 3 ? parseRect(QString::fromLocal8Bit(argv[2])) : QRect();
        if (wanted.isEmpty() || !shot.rect().contains(wanted)) {
            std::fprintf(stderr, "grab_screen: %s needs a rectangle on the screen\n", argv[1]);
            return 2;
        }
        return outline ? checkBlackOutline(shot.toImage(), wanted) : printDarkest(shot.toImage(), wanted);
    }
    if (argc == 3) {
        const QRect wanted = parseRect(QString::fromLocal8Bit(argv[2]));
        if (wanted.isEmpty()) {
            std::fprintf(stderr, "grab_screen: not a rectangle: %s\n", argv[2]);
            return 2;
        }
        // A rectangle reaching past the screen's edge keeps only what is on it.
        const QRect kept = wanted.intersected(shot.rect());
        if (kept.isEmpty()) {
            std::fprintf(stderr, "grab_screen: %s lies off the screen\n", argv[2]);
            return 1;
        }
        shot = shot.copy(kept);
    }
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "grab_screen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
