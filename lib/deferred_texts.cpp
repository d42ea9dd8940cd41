#include "lib/deferred_texts.h"

#include "core/codepage.h"

namespace veltron::lib {

void TDeferredTexts::Clear() noexcept {
    bytes_.clear();
    ends_.clear();
    spelled_.store(false, std::memory_order_relaxed); // the filling thread alone sees the result now
}

const char* TDeferredTexts::Utf8(std::size_t i) const noexcept {
    if (i >= ends_.size()) {
        return nullptr;
    }
    if (!spelled_.load(std::memory_order_acquire) && !Spell()) {
        return nullptr;
    }
    return utf8_.data() + starts_[i];
}

bool TDeferredTexts::Spell() const noexcept {
    try {
        const std::lock_guard lock(spelling_);
        if (spelled_.load(std::memory_order_relaxed)) {
            return true; // another thread spelled them meanwhile
        }
        utf8_.clear();
        starts_.clear();
        const std::string_view bytes = bytes_;
        std::size_t start = 0;
        for (const std::size_t end : ends_) {
            starts_.push_back(utf8_.size());
            AppendCp1251AsUtf8(utf8_, bytes.substr(start, end - start));
            utf8_.push_back('\0');
            start = end;
        }
        spelled_.store(true, std::memory_order_release);
        return true;
    } catch (...) {
        return false; // no memory, or no lock: nothing is spelled yet
    }
}

} // namespace veltron::lib
