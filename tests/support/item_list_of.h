// A dictionary list holding the given objects, in order, for the tests of the list and of its file.
#pragma once

#include "core/model.h"

#include <vector>

namespace veltron::test {

inline TItemList ListOf(const std::vector<TItem>& items) {
    TItemList list;
    list.Assign(items);
    return list;
}

} // namespace veltron::test
