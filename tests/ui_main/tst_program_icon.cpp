// The icon drawn in code is the picture of packaging/veltron.svg, the one installed for the desktop.
#include "ui/program_icon.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <algorithm>
#include <cstdlib>

namespace veltron {

class TestProgramIcon : public QObject {
    Q_OBJECT

private slots:
    void isThePictureOfTheSvg_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 32, 64, 256}) {
            QTest::addRow("%d", size) << size;
        }
    }

    // Pixel for pixel, up to the renderers' different smoothing of edges: at most one pixel in a
    // hundred of another colour, and little difference on average.
    void isThePictureOfTheSvg() {
        QFETCH(int, size);
        QSvgRenderer svg(QStringLiteral(VELTRON_ICON_SVG));
        QVERIFY(svg.isValid());
        QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        svg.render(&painter);
        painter.end();
        const QImage drawn = ProgramIconImage(size);
        int farOff = 0; // pixels of clearly another colour, not a smoothed edge
        long long total = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor a = expected.pixelColor(x, y);
                const QColor b = drawn.pixelColor(x, y);
                const int difference = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                                 std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
                farOff += difference > 96 ? 1 : 0;
                total += difference;
            }
        }
        QVERIFY2(farOff * 100 <= size * size, qPrintable(QStringLiteral("%1 pixels of another colour").arg(farOff)));
        QVERIFY2(total <= 4LL * size * size,
                 qPrintable(QStringLiteral("mean difference %1").arg(double(total) / (size * size))));
    }
};

} // namespace veltron

QTEST_MAIN(veltron::TestProgramIcon)
#include "tst_program_icon.moc"
