/*
 * Makes UTF-8 copies of object names and case forms on first request and keeps them until the
 * TObjectTexts is destroyed. Name and Form compute a slot number, and Text reaches it through a
 * table of chunks, each allocated when one of its slots is first needed. Both levels are filled by
 * compare-and-exchange instead of a lock: racing threads may each build a copy, but one is stored
 * and the others are freed.
 */
#include "lib/object_texts.h"

#include "core/codepage.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace veltron::lib {
namespace {

// A text of malloc, so that a thread that lost the race to store one frees it without a destructor.
char* CopyOfUtf8(const std::string& cp1251) {
    const std::string utf8 = Cp1251ToUtf8(cp1251);
    auto* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    }
    return copy;
}

} // namespace

// The chunk count rounds up: 1000 objects of 7 texts make 7000 slots, and (7000 + 4095) / 4096
// gives 2 chunks.
TObjectTexts::TObjectTexts(std::size_t objects)
    : texts_(objects * kTextsPerObject), chunks_((texts_ + kChunkTexts - 1) / kChunkTexts) {}

// Takes no lock, so no look-up may still be running, and every pointer handed out dies here.
TObjectTexts::~TObjectTexts() {
    for (std::size_t chunk = 0; chunk * kChunkTexts < texts_; ++chunk) {
        TChunk* texts = chunks_[chunk].load(std::memory_order_acquire);
        if (texts == nullptr) {
            continue;
        }
        for (std::atomic<char*>& text : texts->Texts) {
            std::free(text.load(std::memory_order_relaxed));
        }
        delete texts; // NOLINT(cppcoreguidelines-owning-memory): owned through the atomic pointer
    }
}

template <typename TMake> const char* TObjectTexts::Text(std::size_t slot, const TMake& make) const noexcept {
    // Slot 5000 is text 904 of chunk 1.
    std::atomic<TChunk*>& chunkSlot = chunks_[slot / kChunkTexts];
    TChunk* chunk = chunkSlot.load(std::memory_order_acquire);
    if (chunk == nullptr) {
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): owned through the atomic pointer
        auto* made = new (std::nothrow) TChunk();
        if (made == nullptr) {
            return nullptr;
        }
        TChunk* expected = nullptr;
        // Release publishes the constructed chunk to threads that load it with acquire; on failure
        // the exchange puts the winner's pointer into expected.
        if (chunkSlot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
            chunk = made;
        } else {
            delete made; // NOLINT(cppcoreguidelines-owning-memory): another thread stored its chunk first
            chunk = expected;
        }
    }
    std::atomic<char*>& textSlot = chunk->Texts[slot % kChunkTexts];
    char* text = textSlot.load(std::memory_order_acquire);
    if (text != nullptr) {
        return text;
    }
    // Text is noexcept, so an exception leaving make() or the conversion would end the program.
    // The slot stays null and a later call tries again.
    try {
        text = CopyOfUtf8(make());
    } catch (...) {
        return nullptr;
    }
    if (text == nullptr) {
        return nullptr;
    }
    char* expected = nullptr;
    if (textSlot.compare_exchange_strong(expected, text, std::memory_order_acq_rel)) {
        return text;
    }
    std::free(text); // another thread stored the same text first
    return expected;
}

// The bound checked is that of items, so items must hold no more objects than the constructor was
// told.
const char* TObjectTexts::Name(const TItemList& items, std::size_t object) const noexcept {
    if (object >= items.size()) {
        return nullptr;
    }
    return Text(object * kTextsPerObject, [&] { return NominativeName(items, object); });
}

const char* TObjectTexts::Form(const TItemList& items, std::size_t object, std::size_t caseIndex) const noexcept {
    // Without the case check, case 6 of object 0 would give slot 0 * 7 + 1 + 6 = 7, the name of
    // object 1.
    if (object >= items.size() || caseIndex >= kCaseCount) {
        return nullptr;
    }
    return Text(object * kTextsPerObject + 1 + caseIndex, [&] { return ObjectForm(items, object, caseIndex); });
}

} // namespace veltron::lib
