#include "platform/mapped_file.h"

#include "platform/internal/mapped_ranges.h"

#include <cstdint>
#include <cstdlib>
#include <windows.h>

namespace veltron {
namespace {

// Windows refuses to shorten a file while a view of it is mapped, so the fault that POSIX raises
// then does not come; a view of a file on a network share or a removed medium can still fail to
// read a page (EXCEPTION_IN_PAGE_ERROR), which ends the process with the mapping's text.
LONG CALLBACK OnPageError(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_IN_PAGE_ERROR || record->NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (const std::string* text = mapped_ranges::TextAt(static_cast<std::uintptr_t>(record->ExceptionInformation[1]))) {
        // The message once: a thread that comes second waits for the end.
        if (!mapped_ranges::FirstToEnd()) {
            ::Sleep(INFINITE);
        }
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text->data(), static_cast<DWORD>(text->size()), &written,
                    nullptr);
        std::_Exit(mapped_ranges::ExitStatus());
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

std::size_t PageSize() noexcept {
    static const std::size_t page = [] {
        SYSTEM_INFO info{};
        ::GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return page;
}

} // namespace

namespace mapped_ranges {

void InstallFaultHandler() {
    ::AddVectoredExceptionHandler(1, OnPageError);
}

} // namespace mapped_ranges

std::optional<TMappedBytes> MapFile(std::intptr_t file, std::size_t size, std::size_t spareBytes,
                                    std::string_view faultMessage) {
    if (!MappedFileFaultsEndProcess() || size == 0) {
        return std::nullopt;
    }
    // A view ends with the file's last page; the spare bytes must fit in it, or the file is read.
    const std::size_t filePages = (size + PageSize() - 1) / PageSize() * PageSize();
    if (filePages - size < spareBytes) {
        return std::nullopt;
    }
    // A handle of its own that shares no writing, taken before the first read of the view: while it
    // is open no other program can open the file to write it, so the view's bytes never change (a
    // copy-on-write view shows what others write). Refused when a program holds the file open for
    // writing: the file is then read instead.
    HANDLE guard = ::ReOpenFile(reinterpret_cast<HANDLE>(file), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, 0);
    if (guard == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    HANDLE mapping = ::CreateFileMappingW(reinterpret_cast<HANDLE>(file), nullptr, PAGE_WRITECOPY, 0, 0, nullptr);
    if (mapping == nullptr) {
        ::CloseHandle(guard);
        return std::nullopt;
    }
    void* view = ::MapViewOfFile(mapping, FILE_MAP_COPY, 0, 0, 0);
    ::CloseHandle(mapping); // the view keeps the mapping
    if (view == nullptr) {
        ::CloseHandle(guard);
        return std::nullopt;
    }
    auto* bytes = static_cast<char*>(view);
    if (!mapped_ranges::Keep(bytes, filePages, faultMessage, reinterpret_cast<std::intptr_t>(guard))) {
        ::UnmapViewOfFile(view);
        ::CloseHandle(guard);
        return std::nullopt;
    }
    return TMappedBytes{bytes, size, filePages};
}

void UnmapFile(char* bytes, std::size_t /*mapped*/) noexcept {
    const std::intptr_t guard = mapped_ranges::Forget(bytes);
    ::UnmapViewOfFile(bytes);
    if (guard != 0) {
        ::CloseHandle(reinterpret_cast<HANDLE>(guard));
    }
}

} // namespace veltron
