// What the core's tests may see of a list beyond its members: its look-up indexes.
#pragma once

#include "core/internal/form_index.h"
#include "core/model.h"

namespace veltron {

struct TItemListInternals {
    // The indexes, or none while no look-up has needed them.
    static const TFormIndex* Index(const TItemList& list) noexcept { return list.index_.get(); }
};

} // namespace veltron
