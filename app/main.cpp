// Start-up of the window program: the application object, the four windows, the message loop.
#include "ui/application.h"
#include "ui/prompts.h"
#include "ui/startup.h"
#include "ui/text_widgets.h"

int main(int argc, char* argv[]) {
    veltron::TQtPrompts prompts;
    veltron::TApplication application(argc, argv, prompts);
    veltron::InstallStandardFont();
    const auto windows = veltron::CreateWindows(prompts);
    windows->frmMain->show();
    return veltron::TApplication::exec();
}
