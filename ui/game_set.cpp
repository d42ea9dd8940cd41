#include "ui/game_set.h"

#include "storage/command_set_files.h"
#include "storage/template_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace veltron {

TDictionaryCopy::TDictionaryCopy(const TItemList& items) : objects_(items.size()) {
    const auto records = items.ContiguousRecords();
    if (!records || items.empty()) {
        whole_ = items;
        return;
    }
    size_ = records->size();
    buffer_ = NewByteBuffer(size_ + kRecordPadding);
    std::memset(buffer_.get() + size_, 0, kRecordPadding);
}

bool TDictionaryCopy::CopySome(const TItemList& items, std::size_t bytes) {
    if (whole_) {
        return true;
    }
    const auto now = items.ContiguousRecords();
    if (!now || now->size() != size_ || items.size() != objects_) { // changed after all: copied as it now is
        whole_ = items;
        buffer_.reset();
        return true;
    }
    const std::size_t count = std::min(bytes, size_ - copied_);
    std::memcpy(buffer_.get() + copied_, now->data() + copied_, count);
    copied_ += count;
    return copied_ == size_;
}

TItemList TDictionaryCopy::Take() {
    if (whole_) {
        return std::move(*whole_);
    }
    return TItemList::FromRecords(std::move(buffer_), size_, size_ + kRecordPadding, objects_);
}

std::optional<std::shared_ptr<const TGameVocabulary>>
LoadGameVocabulary(const std::vector<std::string>& paths, TDictionaryCopy& items, TWorkProgress& progress) {
    auto vocabulary = std::make_shared<TGameVocabulary>();
    vocabulary->Files = TemplateFilesOf(paths);
    progress.Total = vocabulary->Files.size() + 1;
    for (const std::string& file : vocabulary->Files) {
        if (progress.Cancelled) {
            return std::nullopt;
        }
        TNamedCommand& named = vocabulary->Commands.emplace_back();
        named.Name = CommandNameOf(file);
        LoadTemplateFile(named.Command, file);
        ++progress.Done;
    }
    vocabulary->Items = items.Take();
    const std::vector<std::size_t> cases = CaseIndexesLookedUp(vocabulary->Commands);
    // Every case, not only those the templates use: a word that a phrase's object does not have in
    // its case is looked for in the others too, to tell why the phrase failed.
    constexpr std::array<std::size_t, kCaseCount> kEveryCase = {0, 1, 2, 3, 4, 5};
    vocabulary->Items.PrepareLookups(kEveryCase);
    // The forms near a word that no object has are looked for in lists built at the first look in
    // a case: built here, they are not built on the window's thread at the first such phrase.
    for (const std::size_t caseIndex : cases) {
        static_cast<void>(vocabulary->Suggester.Suggest(vocabulary->Items, "-", caseIndex));
    }
    vocabulary->Verbs = TVerbIndex(vocabulary->Commands);
    ++progress.Done;
    if (progress.Cancelled) {
        return std::nullopt;
    }
    return std::shared_ptr<const TGameVocabulary>(std::move(vocabulary));
}

} // namespace veltron
