// What the web build's C++ library (Emscripten 3.1.6's libc++) lacks of C++20 and the layers use:
// std::bit_cast, std::atomic_ref (on a single thread, a plain reference), std::make_unique_for_overwrite
// of an array, and the std::ranges algorithms below, over whole ranges without projections. cmake/web.cmake puts this
// header before every source file of the web build, so that the layers' code stays the same on every system. A layer
// that starts using another of them is added here (the web build's compile error says which).
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

namespace std { // NOLINT(cert-dcl58-cpp): standard names that this library does not have yet

template <class TTo, class TFrom> constexpr TTo bit_cast(const TFrom& from) noexcept {
    return __builtin_bit_cast(TTo, from);
}

// The web build runs one thread, so an atomic reference is the plain one.
template <class T> class atomic_ref {
public:
    explicit atomic_ref(T& value) noexcept : value_(value) {}
    T load(memory_order /*order*/ = memory_order_seq_cst) const noexcept { return value_; }
    void store(T desired, memory_order /*order*/ = memory_order_seq_cst) const noexcept { value_ = desired; }
    bool compare_exchange_weak(T& expected, T desired, memory_order /*order*/ = memory_order_seq_cst) const noexcept {
        if (value_ == expected) {
            value_ = desired;
            return true;
        }
        expected = value_;
        return false;
    }
    bool compare_exchange_strong(T& expected, T desired, memory_order order = memory_order_seq_cst) const noexcept {
        return compare_exchange_weak(expected, desired, order);
    }
    T fetch_add(T delta, memory_order /*order*/ = memory_order_seq_cst) const noexcept {
        return std::exchange(value_, static_cast<T>(value_ + delta));
    }

private:
    T& value_;
};

// As the standard defines it: the elements are default-initialised, so the caller writes each one.
template <class T, std::enable_if_t<std::is_unbounded_array_v<T>, int> = 0>
std::unique_ptr<T> make_unique_for_overwrite(std::size_t size) {
    return std::unique_ptr<T>(new std::remove_extent_t<T>[size]); // NOLINT(cppcoreguidelines-owning-memory)
}

namespace ranges {

template <class TRange, class TCompare = std::less<>> void sort(TRange&& range, TCompare compare = {}) {
    std::sort(std::begin(range), std::end(range), compare);
}

template <class TRange, class TCompare = std::less<>> void stable_sort(TRange&& range, TCompare compare = {}) {
    std::stable_sort(std::begin(range), std::end(range), compare);
}

template <class TRange, class TValue> auto find(TRange&& range, const TValue& value) {
    return std::find(std::begin(range), std::end(range), value);
}

template <class TRange, class TPredicate> auto find_if(TRange&& range, TPredicate predicate) {
    return std::find_if(std::begin(range), std::end(range), predicate);
}

template <class TRange, class TPredicate> bool any_of(TRange&& range, TPredicate predicate) {
    return std::any_of(std::begin(range), std::end(range), predicate);
}

template <class TRange, class TPredicate> bool all_of(TRange&& range, TPredicate predicate) {
    return std::all_of(std::begin(range), std::end(range), predicate);
}

template <class TRange, class TPredicate> bool none_of(TRange&& range, TPredicate predicate) {
    return std::none_of(std::begin(range), std::end(range), predicate);
}

template <class TRange, class TOut, class TFunction> void transform(TRange&& range, TOut out, TFunction function) {
    std::transform(std::begin(range), std::end(range), out, function);
}

template <class TRange, class TOut> void copy(TRange&& range, TOut out) {
    std::copy(std::begin(range), std::end(range), out);
}

template <class TRange, class TOut> void move(TRange&& range, TOut out) {
    std::move(std::begin(range), std::end(range), out);
}

} // namespace ranges
} // namespace std
