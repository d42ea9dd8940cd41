// The prompts of a window benchmark: an open dialog is answered with Path when one is set, and any
// other prompt is a fault of the benchmark, which stops it.
#pragma once

#include "ui/prompts.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace veltron::bench {

class TBenchPrompts final : public IPrompts {
public:
    std::optional<QString> Path;

    void ShowError(QWidget*, const QString& text, const QString&) override { Fail(text); }
    void ShowInformation(QWidget*, const QString& text) override { Fail(text); }
    bool Confirm(QWidget*, const QString& text) override { Fail(text); }
    std::optional<QString> AskText(QWidget*, const TTextPrompt& prompt) override { Fail(prompt.Label); }
    std::optional<QString> ChooseFile(QFileDialog&) override {
        if (!Path) {
            Fail(QStringLiteral("a file dialog"));
        }
        return Path;
    }
    bool ShowModal(QDialog&) override { Fail(QStringLiteral("a dialog")); }
    bool ConfirmDiscard(QWidget*, const TDiscardQuestion& question) override { Fail(question.Text); }

private:
    [[noreturn]] static void Fail(const QString& what) {
        std::fprintf(stderr, "unexpected prompt: %s\n", what.toUtf8().constData());
        std::abort();
    }
};

} // namespace veltron::bench
