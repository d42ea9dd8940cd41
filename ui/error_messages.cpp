#include "ui/error_messages.h"

#include "storage/error_text.h"
#include "storage/storage_error.h"

#include <QRegularExpression>
#include <new>
#include <system_error>

namespace veltron {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Не удалось открыть файл: доступ запрещён."
QString Sentence(const QString& what, TErrorReason reason) {
    return FromUtf8(FailureSentence(what.toStdString(), reason));
}

} // namespace

QString ReasonText(TErrorReason reason) {
    return FromUtf8(FailureReasonText(reason));
}

QString FileErrorMessage(const TStorageError& error) {
    return FromUtf8(FileErrorText(error));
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
    QString text = QString::fromUtf8(error.what());
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    if (text.contains(cyrillic)) {
        return text;
    }
    return QStringLiteral("Команда не выполнена: внутренняя ошибка программы.");
}

} // namespace veltron
