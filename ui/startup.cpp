#include "ui/startup.h"

#include <QFileInfo>
#include <QString>

namespace veltron {

namespace {

enum class TFileKind { Templates, Dictionary, Folder, Other };

// By the name first: a folder named like a template file or a dictionary is refused as the load
// buttons refuse one.
TFileKind KindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("tem"), Qt::CaseInsensitive) == 0) {
        return TFileKind::Templates;
    }
    if (suffix.compare(QLatin1String("dic"), Qt::CaseInsensitive) == 0) {
        return TFileKind::Dictionary;
    }
    return QFileInfo(path).isDir() ? TFileKind::Folder : TFileKind::Other;
}

// The index of the last file of that kind, -1 for none.
qsizetype LastOfKind(const QStringList& files, TFileKind kind) {
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        if (KindOf(files[i]) == kind) {
            return i;
        }
    }
    return -1;
}

// A path as the file dialogs give one: absolute (a relative one from the working folder at start)
// and with "/" between the folders on every system.
QString DialogPath(const QString& argument) {
    return QFileInfo(argument).absoluteFilePath();
}

} // namespace

std::unique_ptr<TWindows> CreateWindows(IPrompts& prompts) {
    auto windows = std::make_unique<TWindows>();
    windows->frmMain = std::make_unique<TfrmMain>(windows->Model, windows->Unsaved, prompts);
    windows->frmDictionary = std::make_unique<TfrmDictionary>(windows->Model, windows->Unsaved, prompts);
    windows->frmItem = std::make_unique<TfrmItem>(windows->Model.CurrentItem, prompts);
    windows->frmTemplateElement = std::make_unique<TfrmTemplateElement>(prompts);
    windows->frmDeclension = std::make_unique<TfrmDeclension>();
    windows->frmGame = std::make_unique<TfrmGame>(windows->Model, windows->Unsaved, prompts);

    windows->frmMain->SetDictionaryWindow(windows->frmDictionary.get());
    windows->frmMain->SetTemplateElementDialog(windows->frmTemplateElement.get());
    windows->frmDictionary->SetItemDialog(windows->frmItem.get());
    windows->frmItem->SetDeclensionDialog(windows->frmDeclension.get());
    windows->frmMain->SetGameWindow(windows->frmGame.get());
    windows->frmGame->SetMainWindow(windows->frmMain.get());
    windows->frmGame->SetDictionaryWindow(windows->frmDictionary.get());
    return windows;
}

void OpenStartupFiles(TWindows& windows, IPrompts& prompts, const QStringList& files) {
    const qsizetype templates = LastOfKind(files, TFileKind::Templates);
    const qsizetype dictionary = LastOfKind(files, TFileKind::Dictionary);
    QStringList folders;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].isEmpty()) {
            continue;
        }
        const QString path = DialogPath(files[i]);
        if (i == templates) {
            windows.frmMain->OpenTemplateFile(path);
        } else if (i == dictionary) {
            windows.frmDictionary->LoadDictionary(path, *windows.frmMain);
        } else if (KindOf(path) == TFileKind::Folder) {
            folders << path;
        } else if (KindOf(path) == TFileKind::Other) {
            prompts.ShowError(windows.frmMain.get(),
                              QStringLiteral("Cannot open file ") + path +
                                  QStringLiteral("\nНе удалось открыть файл: открываются только файлы шаблонов (.tem) "
                                                 "и словари (.dic)."));
        }
    }
    // After the dictionary, which the set is made ready with.
    if (!folders.isEmpty()) {
        if (dictionary < 0) {
            for (const QString& folder : folders) {
                windows.frmDictionary->LoadDictionaryOfFolder(folder, *windows.frmMain);
            }
        }
        windows.frmGame->ShowWindow();
        windows.frmGame->OpenSet(folders);
    }
}

} // namespace veltron
