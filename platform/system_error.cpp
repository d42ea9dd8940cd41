#include "platform/system_error.h"

#include <array>
#include <cerrno>
#include <string>

namespace veltron {
namespace {

class TFileProblemCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "veltron-file"; }

    [[nodiscard]] std::string message(int problem) const override {
        switch (static_cast<TFileProblem>(problem)) {
        case TFileProblem::NotARegularFile:
            return "Not a regular file";
        case TFileProblem::EmptyName:
            return "The file name is empty";
        case TFileProblem::DanglingLink:
            return "The symbolic link points to nothing";
        case TFileProblem::LinkLoop:
            return "The symbolic links form a loop";
        case TFileProblem::LinkNotFollowed:
            return "The symbolic link belongs to another user in a folder that all users may write to; "
                   "it is not followed";
        case TFileProblem::ReparsePoint:
            return "The name is a link to another place; it is not followed";
        case TFileProblem::ReadOnlyFile:
            return "The file is read-only";
        case TFileProblem::FolderRefusesNewFile:
            return "The folder does not allow a new file in it";
        }
        return "Unknown file problem";
    }
};

TErrorReason ReasonOfProblem(TFileProblem problem) noexcept {
    switch (problem) {
    case TFileProblem::NotARegularFile:
        return TErrorReason::NotARegularFile;
    case TFileProblem::EmptyName:
        return TErrorReason::NameInvalid;
    case TFileProblem::DanglingLink:
        return TErrorReason::DanglingLink;
    case TFileProblem::LinkLoop:
        return TErrorReason::LinkLoop;
    case TFileProblem::LinkNotFollowed:
    case TFileProblem::ReparsePoint:
        return TErrorReason::LinkNotFollowed;
    case TFileProblem::ReadOnlyFile:
        return TErrorReason::ReadOnly;
    case TFileProblem::FolderRefusesNewFile:
        return TErrorReason::FolderNotWritable;
    }
    return TErrorReason::Other;
}

struct TReasonOfCondition {
    std::errc Condition;
    TErrorReason Reason;
};

// Each system's category maps its codes to these portable conditions.
constexpr auto kReasons = std::to_array<TReasonOfCondition>({
    {std::errc::no_such_file_or_directory, TErrorReason::NotFound},
    {std::errc::permission_denied, TErrorReason::AccessDenied},
    {std::errc::operation_not_permitted, TErrorReason::AccessDenied},
    {std::errc::is_a_directory, TErrorReason::IsAFolder},
    {std::errc::not_a_directory, TErrorReason::NotAFolder},
    {std::errc::no_space_on_device, TErrorReason::NoSpace},
    {std::errc::file_too_large, TErrorReason::FileTooLarge},
    {std::errc::read_only_file_system, TErrorReason::ReadOnly},
    {std::errc::invalid_argument, TErrorReason::NameInvalid},
    {std::errc::filename_too_long, TErrorReason::NameTooLong},
    {std::errc::too_many_symbolic_link_levels, TErrorReason::LinkLoop},
    {std::errc::interrupted, TErrorReason::Interrupted},
    {std::errc::no_such_device, TErrorReason::NotARegularFile},
    {std::errc::no_such_device_or_address, TErrorReason::NotARegularFile},
});

} // namespace

std::error_code NewFileRefusal(const std::error_code& failure) noexcept {
    return ReasonOf(failure) == TErrorReason::AccessDenied ? make_error_code(TFileProblem::FolderRefusesNewFile)
                                                           : failure;
}

const std::error_category& FileProblemCategory() noexcept {
    static const TFileProblemCategory category;
    return category;
}

std::error_code make_error_code(TFileProblem problem) noexcept { // NOLINT(readability-identifier-naming)
    return {static_cast<int>(problem), FileProblemCategory()};
}

TErrorReason ReasonOf(const std::error_code& error) noexcept {
    if (!error) {
        return TErrorReason::None;
    }
    if (error.category() == FileProblemCategory()) {
        return ReasonOfProblem(static_cast<TFileProblem>(error.value()));
    }
    for (const TReasonOfCondition& known : kReasons) {
        if (error == known.Condition) {
            return known.Reason;
        }
    }
#ifdef EDQUOT
    if (error.default_error_condition() == std::error_condition(EDQUOT, std::generic_category())) {
        return TErrorReason::NoSpace;
    }
#endif
    return TErrorReason::Other;
}

} // namespace veltron
