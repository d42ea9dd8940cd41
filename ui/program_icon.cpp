#include "ui/program_icon.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <array>

namespace veltron {
namespace {

// The SVG's units: a 64 × 64 square.
constexpr qreal kUnits = 64.0;

struct TBar {
    QRectF Place;
    qreal Radius;
    QColor Colour;
};

void DrawPicture(QPainter& painter) {
    const QColor bubble(0x2f, 0x5d, 0x8a);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bubble);
    painter.drawRoundedRect(QRectF(4, 6, 56, 40), 8, 8);
    painter.drawPolygon(QPolygonF({QPointF(16, 44), QPointF(14, 58), QPointF(30, 45)}));
    // The phrase: the verb marked, then the words after it.
    const std::array words = {
        TBar{QRectF(11, 15, 16, 6), 3, QColor(0xf2, 0xb6, 0x32)},
        TBar{QRectF(30, 15, 23, 6), 3, QColor(0xff, 0xff, 0xff)},
        TBar{QRectF(11, 27, 26, 6), 3, QColor(0xff, 0xff, 0xff)},
        TBar{QRectF(40, 27, 13, 6), 3, QColor(0x9c, 0xc3, 0xe6)},
    };
    for (const TBar& word : words) {
        painter.setBrush(word.Colour);
        painter.drawRoundedRect(word.Place, word.Radius, word.Radius);
    }
}

} // namespace

QImage ProgramIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kUnits, size / kUnits);
    DrawPicture(painter);
    return image;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    }
    return icon;
}

} // namespace veltron
