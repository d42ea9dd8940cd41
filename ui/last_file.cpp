#include "ui/last_file.h"

#include "storage/file_io.h"
#include "ui/window_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace veltron {

void TLastFile::Prepare(QFileDialog& dialog) const {
    const QFileInfo last(path_);
    dialog.setDirectory(path_.isEmpty() ? QDir::currentPath() : last.absolutePath());
    const QString name = path_.isEmpty() ? QString() : last.fileName();
    dialog.selectFile(name);
    // selectFile leaves an empty name alone, and the dialog would keep the one typed last time.
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); edit != nullptr) {
        edit->setText(name);
    }
}

QString SavedPath(const QString& chosen, std::string_view extension) {
    return FromLocalPath(ForceExtension(LocalPath(chosen), extension));
}

} // namespace veltron
