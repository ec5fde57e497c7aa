// The number of fields an aggregate is brace-initialised with (an array member counts once): a
// fingerprint of a struct's shape that changes when a field is added, for tables of cases that
// must name every field.
#pragma once

#include <cstddef>

namespace synth {

struct AnyField
{
    template <class T> operator T() const;
};

template <class T, class... Fields> constexpr std::size_t FieldCount()
{
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return FieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

} // namespace synth
