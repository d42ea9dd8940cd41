// Start-up of the window program: the application object, the four windows, the message loop.
#include "application.h"
#include "prompts.h"
#include "startup.h"
#include "text_widgets.h"

int main(int argc, char* argv[]) {
    veltron::TQtPrompts prompts;
    veltron::TApplication application(argc, argv, prompts);
    veltron::InstallStandardFont();
    const auto windows = veltron::CreateWindows(prompts);
    windows->frmMain->show();
    return veltron::TApplication::exec();
}
