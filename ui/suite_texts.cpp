/*
 * Puts a suite case's result and the suite reader's English faults into Russian. A result is built
 * key by key from small helpers for outcomes, quoted texts and number lists. A fault is first
 * split by a pattern into its place and its reason, and the reason is then translated by its
 * opening words. The patterns and the table are static: built on first use and only read after
 * that.
 */
#include "ui/suite_texts.h"

#include "core/outcome.h"
#include "jsonio/utf8_text.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace veltron {
namespace {

QString OutcomeWords(TOutcome outcome) {
    switch (outcome) {
    case TOutcome::Recognised:
        return QStringLiteral("распознана");
    case TOutcome::NotRecognised:
        return QStringLiteral("не распознана");
    case TOutcome::UnknownVerb:
        return QStringLiteral("неизвестный глагол");
    case TOutcome::UnknownWord:
        return QStringLiteral("неизвестное слово");
    case TOutcome::InvalidCombination:
        return QStringLiteral("недопустимое сочетание");
    case TOutcome::NoVerbInPhrase:
        return QStringLiteral("в фразе нет глагола");
    case TOutcome::NoVerbs:
        return QStringLiteral("нет глаголов в словаре");
    case TOutcome::NoTemplates:
        return QStringLiteral("нет шаблонов");
    }
    // Reached only by a value that no case above names; the English name is shown then.
    return QString::fromUtf8(OutcomeName(outcome));
}

QString Quoted(const std::optional<std::string>& utf8) {
    // An absent text becomes the bare word «нет», so it stays distinct from a text that reads
    // "нет", which is shown in quotes, and from an empty one, shown as «».
    return utf8 ? QStringLiteral("«%1»").arg(QString::fromUtf8(PrintableUtf8(*utf8))) : QStringLiteral("нет");
}

QString NumberList(const std::vector<std::size_t>& numbers) {
    QStringList texts;
    for (const std::size_t number : numbers) {
        texts << QString::number(number);
    }
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The English reasons the suite reader gives, by their start, longer starts first.
QString ReasonWords(const QString& reason) {
    // The first match wins, so an entry that is the start of another must stand after it: with
    // "expected " on top, "expected one of a, b" would come out as «ожидалось: one of a, b».
    static const std::array<std::pair<const char*, const char*>, 9> kReasons = {{
        {"unknown key; expected one of ", "неизвестный ключ; ожидался один из: "},
        {"expected a text (a JSON string) or null", "ожидался текст (строка JSON) или null"},
        {"expected a text (a JSON string)", "ожидался текст (строка JSON)"},
        {"expected a whole number from 0", "ожидалось целое число от 0"},
        {"expected an array of object numbers", "ожидался массив номеров предметов"},
        {"expected an array of cases", "ожидался массив тестов"},
        {"expected an object with the key \"cases\"", "ожидался объект с ключом «cases»"},
        {"expected one of ", "ожидалось одно из: "},
        {"expected ", "ожидалось: "},
    }};
    // The key stands inside the sentence, where replacing the start alone would leave the closing
    // quote behind, so this reason has a pattern of its own.
    static const QRegularExpression missingKey(QStringLiteral(R"re(^missing key "(.*)"$)re"));
    if (const auto match = missingKey.match(reason); match.hasMatch()) {
        return QStringLiteral("нет ключа «%1»").arg(match.captured(1));
    }
    for (const auto& [english, russian] : kReasons) {
        const QString start = QString::fromUtf8(english);
        if (reason.startsWith(start)) {
            // What follows the known start (key names, allowed values) is kept as the reader wrote
            // it.
            return QString::fromUtf8(russian) + reason.mid(start.size());
        }
    }
    return reason;
}

} // namespace

QString SuiteResultText(const TSuiteCase& result) {
    QString text = OutcomeWords(result.Outcome);
    // Two optionals, one in the other: the outer tells whether the case has the key at all, the
    // inner is empty when the key says that there is no template.
    if (result.Template) {
        text += QStringLiteral(", шаблон ") +
                (*result.Template ? QString::number(**result.Template) : QStringLiteral("нет"));
    }
    if (result.Objects) {
        text += QStringLiteral(", предметы ") + NumberList(*result.Objects);
    }
    if (result.Command) {
        text += QStringLiteral(", команда ") + Quoted(*result.Command);
    }
    if (result.Verb) {
        text += QStringLiteral(", глагол ") + Quoted(*result.Verb);
    }
    return text;
}

QString SuiteFaultText(std::string_view fault) {
    const QString text = QString::fromUtf8(fault.data(), static_cast<qsizetype>(fault.size()));
    // "cases[2].outcome: expected one of a, b" gives 2, "outcome" and the rest, hence «тест 2,
    // ключ «outcome»: ожидалось одно из: a, b». Number and key may both be missing, as in "cases:
    // ...". The key ends at the first ": ", so later colons stay in the reason, and the dot option
    // lets a reason run over several lines.
    static const QRegularExpression placed(QStringLiteral(R"re(^cases(?:\[(\d+)\])?(?:\.(.+?))?: (.*)$)re"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const auto match = placed.match(text);
    if (!match.hasMatch()) {
        return ReasonWords(text);
    }
    QString place =
        match.captured(1).isEmpty() ? QStringLiteral("ключ «cases»") : QStringLiteral("тест %1").arg(match.captured(1));
    if (!match.captured(2).isEmpty()) {
        place += QStringLiteral(", ключ «%1»").arg(match.captured(2));
    }
    return place + QStringLiteral(": ") + ReasonWords(match.captured(3));
}

} // namespace veltron
