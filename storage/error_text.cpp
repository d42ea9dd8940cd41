/*
 * Turns a failed file operation into the Russian text shown to the user. FileErrorText picks the
 * sentence by the error's kind and passes it with the reason to FailureSentence, which takes the
 * cause from FailureReasonText. Nothing is kept between calls, so the functions may be called in
 * any order.
 */
#include "storage/error_text.h"

#include "storage/storage_error.h"

namespace veltron {

// The empty text for None is a signal to FailureSentence, not a phrase to show. Phrases have no
// full stop, since FailureSentence adds it.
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
    case TErrorReason::Other:
        // Leaves the switch for the general phrase below, which also covers a value outside the
        // listed ones.
        break;
    }
    return "ошибка операционной системы";
}

std::string FailureSentence(const std::string& what, TErrorReason reason) {
    const std::string why = FailureReasonText(reason);
    // With NoSpace, "Не удалось записать файл" becomes "Не удалось записать файл: недостаточно
    // места на диске."; with None it only gains the full stop.
    return why.empty() ? what + "." : what + ": " + why + ".";
}

std::string FileErrorText(const TStorageError& error) {
    std::string message(error.Message());
    const auto withSentence = [&](const char* what) { return message + "\n" + FailureSentence(what, error.Reason()); };
    switch (error.Kind()) {
    case TStorageErrorKind::CannotOpen:
        return withSentence("Не удалось открыть файл");
    case TStorageErrorKind::CannotCreate:
        return withSentence("Не удалось создать файл");
    case TStorageErrorKind::CannotWrite:
        return withSentence("Не удалось записать файл");
    case TStorageErrorKind::CannotRead:
        // The one kind that drops the error's own message.
        return FailureSentence("Не удалось прочитать файл", error.Reason());
    case TStorageErrorKind::Damaged:
    case TStorageErrorKind::NotSaveable:
        // The message already tells the whole story, so it is returned unchanged.
        break;
    }
    return message;
}

} // namespace veltron
