// The application object with the program's one top-level error handler.
#pragma once

#include <QApplication>

namespace veltron {

class IPrompts;

// Delivers every event inside a guard: an exception that a command did not handle itself ends that
// command only; its message is shown in an error box and the program goes on.
class TApplication final : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TApplication)
public:
    TApplication(int& argc, char** argv, IPrompts& prompts);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void ShowUnhandled(const QString& message);

    IPrompts& prompts_;
};

} // namespace veltron
