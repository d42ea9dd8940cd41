// The program's icon: the picture of packaging/veltron.svg, which is installed for the desktop.
#pragma once

#include <QIcon>
#include <QImage>

namespace veltron {

// The picture drawn at one size (the SVG's 64 × 64 units scaled to it), on a transparent ground.
QImage ProgramIconImage(int size);

// The picture at the sizes title bars and task bars ask for. It is drawn in code rather than read
// from the SVG, so that the program needs no SVG renderer on any system and has its icon whether
// it is installed or run from its build; a test compares the two pictures.
QIcon ProgramIcon();

} // namespace veltron
