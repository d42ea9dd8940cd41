// Texts that a result hands out, kept as the model gives them (Windows-1251) and spelled in UTF-8
// only when one of them is first read: a program that reads no report line pays for none.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::lib {

class TDeferredTexts {
public:
    TDeferredTexts() = default;
    TDeferredTexts(const TDeferredTexts&) = delete;
    TDeferredTexts& operator=(const TDeferredTexts&) = delete;
    ~TDeferredTexts() = default;

    // Empties the list; every buffer keeps its room for the next texts.
    void Clear() noexcept;
    // Appends part to the text being put together; Finish ends it as the next text of the list.
    void Append(std::string_view part) { bytes_.append(part); }
    void Finish() { ends_.push_back(bytes_.size()); }
    void Add(std::string_view text) {
        Append(text);
        Finish();
    }

    [[nodiscard]] std::size_t size() const noexcept { return ends_.size(); }

    // Text i in UTF-8, zero-terminated, valid until the next Clear; nullptr beyond the last, or when
    // there was no memory to spell the texts. The first call spells them all; any number of
    // threads may read at once.
    [[nodiscard]] const char* Utf8(std::size_t i) const noexcept;

private:
    bool Spell() const noexcept;

    std::string bytes_;             // the texts one after the other, Windows-1251
    std::vector<std::size_t> ends_; // where each text ends in bytes_
    mutable std::atomic<bool> spelled_{false};
    mutable std::mutex spelling_;
    mutable std::string utf8_;                // each text in UTF-8 and a zero after it
    mutable std::vector<std::size_t> starts_; // where each text starts in utf8_
};

} // namespace veltron::lib
