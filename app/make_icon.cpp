// Draws the program's icon: a subtitle card whose timing braces are being
// swept away. Run at build time, so the icon is made from this source.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) return 2;
    constexpr int size = 256;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The card, in the gauge's blue.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(68, 68, 138));
    p.drawRoundedRect(QRectF(12, 28, 232, 200), 28, 28);

    // Two lines of subtitle text.
    p.setBrush(QColor(236, 236, 244));
    p.drawRoundedRect(QRectF(96, 120, 124, 22), 11, 11);
    p.drawRoundedRect(QRectF(40, 164, 180, 22), 11, 11);

    // A pair of braces, in the list's selection colour, lifting off the first line.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(96);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(176, 176, 240));
    p.drawText(QRectF(28, 22, 80, 100), Qt::AlignCenter, QStringLiteral("{"));
    p.drawText(QRectF(64, 8, 80, 100), Qt::AlignCenter, QStringLiteral("}"));
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
