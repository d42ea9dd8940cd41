// The objects' names and forms in UTF-8, which the C interface hands out as texts that live as long
// as the recogniser: made when first asked for, so that a vocabulary of a million objects costs
// nothing for them until a program reads them back, and shared by every thread that asks.
#pragma once

#include "core/model.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace veltron::lib {

class TObjectTexts {
public:
    // The texts kept per object: the name, then the form in each of the six cases.
    static constexpr std::size_t kTextsPerObject = 1 + kCaseCount;

    explicit TObjectTexts(std::size_t objects);
    TObjectTexts(const TObjectTexts&) = delete;
    TObjectTexts& operator=(const TObjectTexts&) = delete;
    ~TObjectTexts();

    // Object's name (NominativeName) or its form in caseIndex (ObjectForm); nullptr beyond the
    // list or the cases, or when there is no memory for it. Safe from any number of threads.
    [[nodiscard]] const char* Name(const TItemList& items, std::size_t object) const noexcept;
    [[nodiscard]] const char* Form(const TItemList& items, std::size_t object, std::size_t caseIndex) const noexcept;

private:
    static constexpr std::size_t kChunkTexts = 4096;
    struct TChunk {
        std::array<std::atomic<char*>, kChunkTexts> Texts{};
    };

    template <typename TMake> const char* Text(std::size_t slot, const TMake& make) const noexcept;

    std::size_t texts_;
    mutable std::vector<std::atomic<TChunk*>> chunks_; // filled by the const look-ups
};

} // namespace veltron::lib
