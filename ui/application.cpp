#include "ui/application.h"

#include "ui/error_messages.h"
#include "ui/program_icon.h"
#include "ui/prompts.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>
#include <exception>

namespace veltron {

TApplication::TApplication(int& argc, char** argv, IPrompts& prompts) : QApplication(argc, argv), prompts_(prompts) {
    translated_ = InstallRussianTranslations();
    setWindowIcon(ProgramIcon());
}

bool TApplication::InstallRussianTranslations() {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    const bool qt = qtTranslator_.load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                    installTranslator(&qtTranslator_);
    // Installed last, so that it is asked first.
    const bool own =
        ownTranslator_.load(QStringLiteral(":/translations/veltron_ru.qm")) && installTranslator(&ownTranslator_);
    return qt && own;
}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowUnhandled(UnhandledErrorMessage(error));
    } catch (...) {
        ShowUnhandled(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

void TApplication::ShowUnhandled(const QString& message) {
    // Over the window the user was working in, so that the box does not hide behind it.
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr) {
        parent = QApplication::activeWindow();
    }
    try {
        prompts_.ShowError(parent, message);
    } catch (...) {
        // Showing the box failed as well (no memory, say): the event is dropped and the program goes on.
    }
}

} // namespace veltron
