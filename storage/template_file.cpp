#include "storage/template_file.h"

#include "storage/dictionary_file.h"
#include "storage/file_io.h"
#include "storage/internal/reader_helpers.h"
#include "storage/internal/save_seams.h"
#include "storage/storage_error.h"

#include <cstring>
#include <utility>

namespace veltron {
namespace {

constexpr std::string_view kKind = "файлом шаблонов";
// Holds because LoadTemplateFile parses into a separate content object and assigns to the command
// last.
constexpr std::string_view kUnchanged = " Глаголы и шаблоны не изменены.";
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// Calls line(text) for every verb line: a line runs up to the next 0D or 0A; after it one 0D and
// then one 0A are skipped, so 0D 0A, a lone 0D and a lone 0A each end one line.
template <typename LineFn> void ForEachVerbLine(std::string_view text, LineFn line) {
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find_first_of("\r\n", position);
        if (end == std::string_view::npos) {
            // A last line without a line end still counts, while a line end at the very end adds
            // no empty line: "a\r\n\r\nb" gives "a", "" and "b", and "a\r\n" gives just "a".
            end = text.size();
        }
        line(text.substr(position, end - position));
        position = end;
        if (position < text.size() && text[position] == kCarriageReturn) {
            ++position;
        }
        if (position < text.size() && text[position] == kLineFeed) {
            ++position;
        }
    }
}

std::vector<std::string> SplitVerbLines(std::string_view text) {
    // The first pass only counts, so that the second fills a vector that never has to grow.
    std::size_t count = 0;
    ForEachVerbLine(text, [&count](std::string_view) { ++count; });
    std::vector<std::string> verbs;
    verbs.reserve(count);
    ForEachVerbLine(text, [&verbs](std::string_view line) { verbs.emplace_back(line); });
    return verbs;
}

[[noreturn]] void ThrowDamaged(const std::string& fileName, const std::string& detail) {
    throw TStorageError(TStorageErrorKind::Damaged,
                        DamagedFileMessage(fileName, kKind, detail + std::string(kUnchanged)));
}

[[noreturn]] void ThrowUnsaveable(const std::string& detail) {
    throw TStorageError(TStorageErrorKind::NotSaveable, "Нельзя сохранить шаблоны: " + detail + " Файл не записан.");
}

// Texts that the format cannot hold would come back changed, or shift everything after them.
void CheckWritable(const std::vector<std::string>& verbs, const std::vector<TTemplate>& templates) {
    if (templates.size() > kMaxTemplates) {
        ThrowUnsaveable("их " + std::to_string(templates.size()) + ", а файл шаблонов вмещает не больше " +
                        std::to_string(kMaxTemplates) + " шаблонов.");
    }
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const TTemplate& tmpl = templates[i];
        if (tmpl.Elements.size() > kMaxElements) {
            ThrowUnsaveable("в шаблоне " + std::to_string(i + 1) + " по порядку элементов " +
                            std::to_string(tmpl.Elements.size()) + ", а файл шаблонов вмещает не больше " +
                            std::to_string(kMaxElements) + " элементов в одном шаблоне.");
        }
        for (const TElement& element : tmpl.Elements) {
            if (element.Param.find('\0') != std::string::npos) {
                ThrowUnsaveable("параметр элемента шаблона " + std::to_string(i + 1) +
                                " по порядку содержит нулевой байт.");
            }
        }
        if (tmpl.AuxText.find('\0') != std::string::npos) {
            ThrowUnsaveable("вспомогательный текст шаблона " + std::to_string(i + 1) +
                            " по порядку содержит нулевой байт.");
        }
    }
    for (std::size_t i = 0; i < verbs.size(); ++i) {
        if (verbs[i].find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            ThrowUnsaveable("глагол " + std::to_string(i + 1) +
                            " по порядку содержит перевод строки или нулевой байт.");
        }
    }
}

} // namespace

void WriteTemplate(std::string& out, const TTemplate& tmpl) {
    out.push_back(static_cast<char>(tmpl.Elements.size()));
    for (const TElement& element : tmpl.Elements) {
        out.push_back(static_cast<char>(element.Code));
        WriteText(out, element.Param);
    }
    WriteText(out, tmpl.AuxText);
    out.push_back('\0'); // the auxiliary count: the model holds no auxiliary records
}

// Appends to tmpl.Elements without clearing it, so the caller passes a fresh template. If the
// bytes run out, TTruncatedFile leaves tmpl half filled.
void ReadTemplate(TByteReader& in, TTemplate& tmpl) {
    const std::uint8_t count = in.ReadByte();
    tmpl.Elements.reserve(count);
    for (std::uint8_t i = 0; i < count; ++i) {
        TElement element;
        element.Code = in.ReadByte();
        element.Param = ReadTextView(in);
        tmpl.Elements.push_back(std::move(element));
    }
    tmpl.AuxText = ReadTextView(in);
    // The auxiliary count: no entries follow it, whatever its value.
    in.ReadByte();
}

std::string SerializeTemplateFile(const std::vector<std::string>& verbs, const std::vector<TTemplate>& templates) {
    CheckWritable(verbs, templates);
    std::string out;
    for (const std::string& verb : verbs) {
        out += verb;
        out += "\r\n";
    }
    out.push_back('\0');
    out.push_back(static_cast<char>(templates.size()));
    for (const TTemplate& tmpl : templates) {
        WriteTemplate(out, tmpl);
    }
    return out;
}

namespace {

// How far a file image reads as a template file.
struct TTemplateRead {
    enum class TEnd : std::uint8_t { Complete, NoVerbEnd, NoCount, CutTemplate } End = TEnd::Complete;
    std::size_t CutTemplate = 0; // for CutTemplate: the template it ends in, from 0
    std::size_t Count = 0;       // the template count
    std::size_t Unread = 0;      // for Complete: the bytes after the last template record
};

TTemplateRead ReadTemplateFile(std::string_view bytes, TTemplateFileContent& content) {
    TTemplateRead read;
    const std::size_t verbEnd = bytes.find('\0');
    if (verbEnd == std::string_view::npos) {
        read.End = TTemplateRead::TEnd::NoVerbEnd;
        return read;
    }
    content.Verbs = SplitVerbLines(bytes.substr(0, verbEnd));
    TByteReader in(bytes);
    in.Advance(verbEnd + 1);
    if (in.AtEnd()) {
        read.End = TTemplateRead::TEnd::NoCount;
        return read;
    }
    read.Count = in.ReadByte();
    content.Templates.reserve(read.Count);
    for (std::size_t i = 0; i < read.Count; ++i) {
        try {
            ReadTemplate(in, content.Templates.emplace_back());
        } catch (const TTruncatedFile&) {
            read.End = TTemplateRead::TEnd::CutTemplate;
            read.CutTemplate = i;
            return read;
        }
    }
    read.Unread = in.Remaining();
    return read;
}

// A dictionary file read as templates mostly stops early or leaves bytes over; the message then
// says what the file is. An empty dictionary is no hint: it is any file of a byte or none.
std::string DictionaryHint(std::string_view bytes) {
    return bytes.size() >= kItemSlots && ReadsAsDictionaryFile(bytes) ? " Похоже, это файл словаря (*.dic)." : "";
}

} // namespace

bool ReadsAsTemplateFile(std::string_view bytes) {
    TTemplateFileContent content;
    const TTemplateRead read = ReadTemplateFile(bytes, content);
    return read.End == TTemplateRead::TEnd::Complete && read.Unread == 0;
}

TTemplateFileContent ParseTemplateFile(std::string_view bytes, const std::string& fileName) {
    TTemplateFileContent content;
    const TTemplateRead read = ReadTemplateFile(bytes, content);
    switch (read.End) {
    case TTemplateRead::TEnd::NoVerbEnd:
        ThrowDamaged(fileName, "в нём нет нулевого байта, которым кончается список глаголов." + DictionaryHint(bytes));
    case TTemplateRead::TEnd::NoCount:
        ThrowDamaged(fileName, "он кончается сразу после списка глаголов, без числа шаблонов." + DictionaryHint(bytes));
    case TTemplateRead::TEnd::CutTemplate:
        // Numbered from 0, as the windows, the report and the dictionary's messages number.
        ThrowDamaged(fileName, "он кончается посреди шаблона №" + std::to_string(read.CutTemplate) +
                                   " (шаблонов в файле: " + std::to_string(read.Count) + ")." + DictionaryHint(bytes));
    case TTemplateRead::TEnd::Complete:
        break;
    }
    // Bytes after the last template are passed over, as a template file ends there; but when the
    // whole file is a dictionary, the templates read are its first texts, and loading them would
    // empty the command without a word. A template file as written has nothing after its last
    // template, so this refuses none.
    if (read.Unread != 0 && bytes.size() >= kItemSlots && ReadsAsDictionaryFile(bytes)) {
        ThrowDamaged(fileName, "после его последнего шаблона идут ещё байты (лишних байтов: " +
                                   std::to_string(read.Unread) + "), а весь он читается как файл словаря (*.dic).");
    }
    return content;
}

void SaveTemplateFileWith(const TCommand& command, const std::string& path, const TReplaceOptions& options) {
    const std::string bytes = SerializeTemplateFile(command.Verbs, command.Templates);
    ReplaceFile(SavePath(path, kTemplateExtension), bytes, options);
}

void SaveTemplateFile(const TCommand& command, const std::string& path) {
    SaveTemplateFileWith(command, path, {});
}

void LoadTemplateFile(TCommand& command, const std::string& path) {
    const TFileImage image = ReadWholeFile(path);
    // The verbs and templates in content are strings of their own, so they do not depend on image
    // once parsing is over. Any throw up to here leaves the command as it was.
    TTemplateFileContent content = ParseTemplateFile(image.Bytes(), path);
    FreeTemplates(command);
    command.Verbs = std::move(content.Verbs);
    command.Templates = std::move(content.Templates);
}

} // namespace veltron
