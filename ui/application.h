// The application object with the program's one top-level error handler.
#pragma once

#include <QApplication>
#include <QTranslator>

namespace veltron {

class IPrompts;

// Delivers every event inside a guard: an exception that a command did not handle itself ends that
// command only; its message is shown in an error box and the program goes on. Qt's own texts (the
// standard buttons, file dialogs and the input prompt) speak Russian, as the program does, and every
// window has the program's icon.
class TApplication final : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TApplication)
public:
    TApplication(int& argc, char** argv, IPrompts& prompts);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Whether Qt's Russian translations were found and loaded (without them Qt's texts stay English).
    [[nodiscard]] bool Translated() const noexcept { return translated_; }

private:
    void ShowUnhandled(const QString& message);
    bool InstallRussianTranslations();

    IPrompts& prompts_;
    QTranslator qtTranslator_;  // Debian's qt6-translations-l10n
    QTranslator ownTranslator_; // ui/translations: what the one above leaves in English
    bool translated_ = false;
};

} // namespace veltron
