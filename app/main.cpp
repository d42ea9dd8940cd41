// Start-up of the window program: the application object, the windows, the files the program
// was started with, the message loop.
#include "ui/application.h"
#include "ui/prompts.h"
#include "ui/startup.h"
#include "ui/text_widgets.h"

#include <QTimer>

int main(int argc, char* argv[]) {
    veltron::TQtPrompts prompts;
    veltron::TApplication application(argc, argv, prompts);
    veltron::InstallStandardFont();
    const auto windows = veltron::CreateWindows(prompts);
    windows->frmMain->show();
    // Inside the message loop, where the main window is on screen to stand under an error box and
    // an unhandled error ends only the opening.
    QTimer::singleShot(0, windows->frmMain.get(), [&] {
        veltron::OpenStartupFiles(*windows, prompts, veltron::TApplication::arguments().mid(1));
    });
    return veltron::TApplication::exec();
}
