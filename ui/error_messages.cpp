#include "ui/error_messages.h"

#include "storage/storage_error.h"

#include <QRegularExpression>
#include <new>
#include <system_error>

namespace veltron {

QString ReasonText(TErrorReason reason) {
    switch (reason) {
    case TErrorReason::None:
        return {};
    case TErrorReason::NotFound:
        return QStringLiteral("нет такого файла или папки");
    case TErrorReason::AccessDenied:
        return QStringLiteral("доступ запрещён");
    case TErrorReason::NotARegularFile:
        return QStringLiteral("это не обычный файл");
    case TErrorReason::IsAFolder:
        return QStringLiteral("это папка, а не файл");
    case TErrorReason::NotAFolder:
        return QStringLiteral("часть пути — не папка");
    case TErrorReason::NoSpace:
        return QStringLiteral("недостаточно места на диске");
    case TErrorReason::FileTooLarge:
        return QStringLiteral("файл больше, чем разрешено");
    case TErrorReason::ReadOnly:
        return QStringLiteral("запись запрещена: только для чтения");
    case TErrorReason::NameInvalid:
        return QStringLiteral("недопустимое имя файла");
    case TErrorReason::NameTooLong:
        return QStringLiteral("слишком длинное имя файла");
    case TErrorReason::LinkLoop:
        return QStringLiteral("символические ссылки ведут по кругу");
    case TErrorReason::DanglingLink:
        return QStringLiteral("символическая ссылка ведёт в никуда");
    case TErrorReason::LinkNotFollowed:
        return QStringLiteral("по этой символической ссылке сохранение не идёт");
    case TErrorReason::Interrupted:
        return QStringLiteral("операция прервана");
    case TErrorReason::Other:
        return QStringLiteral("ошибка операционной системы");
    }
    return QStringLiteral("ошибка операционной системы");
}

namespace {

// "Не удалось открыть файл: доступ запрещён."
QString Sentence(const QString& what, TErrorReason reason) {
    const QString why = ReasonText(reason);
    return why.isEmpty() ? what + QLatin1Char('.') : what + QStringLiteral(": ") + why + QLatin1Char('.');
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString FileErrorMessage(const TStorageError& error) {
    const QString message = FromUtf8(error.Message());
    const auto withSentence = [&](const QString& what) {
        return message + QLatin1Char('\n') + Sentence(what, error.Reason());
    };
    switch (error.Kind()) {
    case TStorageErrorKind::CannotOpen:
        return withSentence(QStringLiteral("Не удалось открыть файл"));
    case TStorageErrorKind::CannotCreate:
        return withSentence(QStringLiteral("Не удалось создать файл"));
    case TStorageErrorKind::CannotWrite:
        return withSentence(QStringLiteral("Не удалось записать файл"));
    case TStorageErrorKind::CannotRead: // the system's words alone would say it in English
        return Sentence(QStringLiteral("Не удалось прочитать файл"), error.Reason());
    case TStorageErrorKind::Damaged:
    case TStorageErrorKind::NotSaveable:
        return message;
    }
    return message;
}

QString UnhandledErrorMessage(const std::exception& error) {
    if (const auto* storage = dynamic_cast<const TStorageError*>(&error)) {
        return FileErrorMessage(*storage);
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return QStringLiteral("Недостаточно памяти: команда не выполнена.");
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        return Sentence(QStringLiteral("Команда не выполнена"), ReasonOf(system->code()));
    }
    const QString text = QString::fromUtf8(error.what());
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    if (text.contains(cyrillic)) {
        return text;
    }
    return QStringLiteral("Команда не выполнена: внутренняя ошибка программы.");
}

} // namespace veltron
