// Where the file dialogs of one kind of file start.
#pragma once

#include <QString>
#include <string_view>

class QFileDialog;

namespace veltron {

// The file of one kind (templates, dictionary) last loaded or saved: the file dialogs of that kind
// open in its folder with only its name filled in, so that a bare name typed over it stays in that
// folder; before there is one, in the working folder with no name.
class TLastFile {
public:
    void Remember(const QString& path) { path_ = path; }
    [[nodiscard]] const QString& Path() const noexcept { return path_; }
    void Prepare(QFileDialog& dialog) const;

private:
    QString path_;
};

// The path a save of that extension (".tem", ".dic") writes, for a path the user chose.
QString SavedPath(const QString& chosen, std::string_view extension);

} // namespace veltron
