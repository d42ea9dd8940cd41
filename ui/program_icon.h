// The program's icon, from the picture that is also installed for the desktop.
#pragma once

#include <QIcon>

namespace veltron {

// packaging/veltron.svg, built into the program (so that it is there whether the program is
// installed or run from its build), drawn at the sizes title bars and task bars ask for.
QIcon ProgramIcon();

} // namespace veltron
