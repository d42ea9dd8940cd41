#include "ui/game_set.h"

#include "storage/command_set_files.h"
#include "storage/template_file.h"

#include <utility>

namespace veltron {

std::optional<std::shared_ptr<const TGameVocabulary>> LoadGameVocabulary(const std::vector<std::string>& paths,
                                                                         TItemList items, TWorkProgress& progress) {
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
    vocabulary->Items = std::move(items);
    vocabulary->Items.PrepareLookups(CaseIndexesLookedUp(vocabulary->Commands));
    vocabulary->Verbs = TVerbIndex(vocabulary->Commands);
    ++progress.Done;
    if (progress.Cancelled) {
        return std::nullopt;
    }
    return std::shared_ptr<const TGameVocabulary>(std::move(vocabulary));
}

} // namespace veltron
