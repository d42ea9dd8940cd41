// A test suite's results and faults as the game window shows them: in Russian words, while the
// suite file and the command line keep their English names.
#pragma once

#include "suite/suite.h"

#include <QString>
#include <string_view>

namespace veltron {

// «распознана, шаблон 2, предметы [3, 4], команда «взять», глагол «взять»», with the keys that the
// case has; the texts with their control characters made visible.
[[nodiscard]] QString SuiteResultText(const TSuiteCase& result);

// A suite's fault ("cases[2].outcome: expected one of ...") with its place and reason in Russian;
// a reason not known here is kept as it is.
[[nodiscard]] QString SuiteFaultText(std::string_view fault);

} // namespace veltron
