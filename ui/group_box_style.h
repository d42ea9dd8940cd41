// A group box whose frame line runs through the middle of its caption, the caption breaking the
// line, so that controls placed close below the caption (as the dictionary window's are) sit
// inside the frame rather than over its top edge. The frame itself is the application style's.
#pragma once

#include <QProxyStyle>
#include <QStyleOptionFrame>

namespace veltron {

class TCaptionOnFrameStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Over a fresh instance of the application's style; owned by owner.
    explicit TCaptionOnFrameStyle(QObject* owner);

    // The caption stands a little in from the frame's left edge, which it would otherwise cover.
    [[nodiscard]] QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    // Where the style draws the top line of a frame given that rectangle, from the rectangle's top.
    [[nodiscard]] int FrameLineOffset(const QStyleOptionFrame& frame, const QWidget* widget) const;
};

} // namespace veltron
