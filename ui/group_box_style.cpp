#include "ui/group_box_style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace veltron {
namespace {

// Room left and right of the caption where it breaks the frame line.
constexpr int kCaptionGap = 2;
// How far the caption stands in from the frame's left edge.
constexpr int kCaptionIndent = 6;
// Wide enough for the frame's corners, narrow enough to be drawn cheaply.
constexpr int kProbeWidth = 32;

} // namespace

TCaptionOnFrameStyle::TCaptionOnFrameStyle(QObject* owner)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    setParent(owner);
}

QRect TCaptionOnFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                           SubControl subControl, const QWidget* widget) const {
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control == CC_GroupBox && subControl == SC_GroupBoxLabel) {
        rect.translate(kCaptionIndent, 0);
    }
    return rect;
}

int TCaptionOnFrameStyle::FrameLineOffset(const QStyleOptionFrame& frame, const QWidget* widget) const {
    // The style may draw the line below the rectangle's top (to leave room for a caption above it);
    // draw it once aside and look where it came out.
    QStyleOptionFrame probe = frame;
    probe.rect = QRect(0, 0, kProbeWidth, frame.rect.height());
    QImage image(probe.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QProxyStyle::drawPrimitive(PE_FrameGroupBox, &probe, &painter, widget);
    }
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(kProbeWidth / 2, y)) != 0) {
            return y;
        }
    }
    return 0;
}

void TCaptionOnFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr || box->text.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    if ((box->subControls & SC_GroupBoxFrame) != 0) {
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*box);
        frame.features = box->features;
        frame.lineWidth = box->lineWidth;
        frame.midLineWidth = box->midLineWidth;
        frame.rect = subControlRect(control, option, SC_GroupBoxFrame, widget);
        const int shift = frame.rect.top() + FrameLineOffset(frame, widget) - caption.center().y();
        painter->save();
        if (shift > 0) { // up to the caption's middle; the bottom line stays where it was
            painter->translate(0, -shift);
            frame.rect.setHeight(frame.rect.height() + shift);
        }
        QProxyStyle::drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
        painter->restore();
        painter->fillRect(caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0), box->palette.window());
    }
    QStyleOptionGroupBox label = *box;
    label.subControls = box->subControls & ~SC_GroupBoxFrame;
    QProxyStyle::drawComplexControl(control, &label, painter, widget);
}

} // namespace veltron
