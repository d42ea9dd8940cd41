/*
 * Turns a TStorageError into text for the user in two layers. A reason becomes a short phrase, and
 * a phrase joined to what failed becomes a sentence. The full text is then chosen by the error's
 * kind, usually putting that sentence on a line below the error's own message. A folder that
 * refuses new files is handled apart, because its sentence names the folder, which is cut out of
 * the message text. Nothing here keeps state between calls.
 */
#include "storage/error_text.h"

#include "platform/path.h"
#include "storage/storage_error.h"

#include <string_view>

namespace veltron {

std::string FailureReasonText(TErrorReason reason) {
    switch (reason) {
    case TErrorReason::None:
        return {};
    case TErrorReason::NotFound:
        return "нет такого файла или папки";
    case TErrorReason::AccessDenied:
        return "доступ запрещён";
    case TErrorReason::NotARegularFile:
        return "это не обычный файл";
    case TErrorReason::IsAFolder:
        return "это папка, а не файл";
    case TErrorReason::NotAFolder:
        return "часть пути — не папка";
    case TErrorReason::NoSpace:
        return "недостаточно места на диске";
    case TErrorReason::FileTooLarge:
        return "файл больше, чем разрешено";
    case TErrorReason::ReadOnly:
        return "запись запрещена: только для чтения";
    case TErrorReason::NameInvalid:
        return "недопустимое имя файла";
    case TErrorReason::NameTooLong:
        return "слишком длинное имя файла";
    case TErrorReason::LinkLoop:
        return "символические ссылки ведут по кругу";
    case TErrorReason::DanglingLink:
        return "символическая ссылка ведёт в никуда";
    case TErrorReason::LinkNotFollowed:
        return "по этой символической ссылке сохранение не идёт";
    case TErrorReason::Interrupted:
        return "операция прервана";
    case TErrorReason::FolderNotWritable:
        return "в этой папке нельзя создавать файлы";
    // Leaves the switch for the general phrase below, so an unclassified failure still gives a
    // reason; only None yields an empty string.
    case TErrorReason::Other:
        break;
    }
    return "ошибка операционной системы";
}

std::string FailureSentence(const std::string& what, TErrorReason reason) {
    const std::string why = FailureReasonText(reason);
    // The phrases carry no final period because it is added here. With None the colon goes too:
    // "Не удалось записать файл" becomes "Не удалось записать файл."
    return why.empty() ? what + "." : what + ": " + why + ".";
}

namespace {

// Must match the start of the CannotCreate messages exactly, trailing space included; otherwise
// the folder is no longer found and the text speaks of the current folder.
constexpr std::string_view kCannotCreate = "Cannot create file ";

// The folder of the file that a "Cannot create file <path>" message names.
std::string FolderOfCreatedFile(std::string_view message) {
    if (!message.starts_with(kCannotCreate)) {
        return {};
    }
    const std::string_view path = message.substr(kCannotCreate.size());
    const std::string_view name = FileNameOf(path);
    // Taking the name's length off the end leaves the folder with its separator: for "/srv/a.tem"
    // and the name "a.tem", 10 - 5 keeps "/srv/".
    std::string_view folder = path.substr(0, path.size() - name.size());
    // Drops the closing separator, so "/srv/" becomes "/srv", but a lone "/" stays, since an empty
    // result would mean that no folder was named.
    if (folder.size() > 1 && kNameSeparators.find(folder.back()) != std::string_view::npos) {
        folder.remove_suffix(1);
    }
    return std::string(folder);
}

} // namespace

std::string FileErrorText(const TStorageError& error) {
    // Message() stops before the system's words, so the Russian sentence takes their place instead
    // of following them.
    std::string message(error.Message());
    if (error.Kind() == TStorageErrorKind::CannotCreate && error.Reason() == TErrorReason::FolderNotWritable) {
        // A save writes a new file beside the old one: the folder refuses it, though the file may be writable.
        const std::string folder = FolderOfCreatedFile(message);
        return message + "\n" +
               (folder.empty() ? std::string("Не удалось создать файл: в текущей папке нельзя создавать файлы.")
                               : "Не удалось создать файл: в папке «" + folder + "» нельзя создавать файлы.");
    }
    const auto withSentence = [&](const char* what) { return message + "\n" + FailureSentence(what, error.Reason()); };
    switch (error.Kind()) {
    case TStorageErrorKind::CannotOpen:
        return withSentence("Не удалось открыть файл");
    case TStorageErrorKind::CannotCreate:
        return withSentence("Не удалось создать файл");
    case TStorageErrorKind::CannotWrite:
        return withSentence("Не удалось записать файл");
    case TStorageErrorKind::CannotRead:
        return FailureSentence("Не удалось прочитать файл", error.Reason());
    case TStorageErrorKind::Damaged:
    case TStorageErrorKind::NotSaveable:
        // These messages already say what is wrong in full, so no sentence is added.
        break;
    }
    return message;
}

} // namespace veltron
