#include "untMain.h"

namespace veltron {

TfrmMain::TfrmMain(IPrompts& prompts, QWidget* parent) : QWidget(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("frmMain"));
}

void TfrmMain::Report(const std::string& /*line*/) {}

} // namespace veltron
