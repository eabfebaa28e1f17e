#pragma once
// One serialised field of a JSON record: its key and the member that holds it. A record lists its
// fields in declaration order, which is the order they are written in.
//
//     static constexpr auto JsonFields() {
//         return std::tuple{JsonField{"InstallTime", &AnalyticsData::InstallTime}, ...};
//     }
//
// A field's type is written and read through nlohmann's conversions (numbers, strings, bools,
// vectors, ...) unless it brings its own WriteJson(Json&) / ReadJson(const Json&), as
// SerializedDictionary does. Reading a value of the wrong JSON type, or a number out of the
// member's range, throws; the record store catches it and treats the file as unparsable.

#include "platform/serial.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <class Record, class Member>
struct JsonField {
    const char* Name;
    Member Record::*Field;
};

template <class Record, class Member>
JsonField(const char*, Member Record::*) -> JsonField<Record, Member>;

// Writes `value` into `out`.
template <class Member>
void WriteJsonValue(Json& out, Member& value) {
    if constexpr (requires { value.WriteJson(out); }) {
        value.WriteJson(out);
    } else {
        out = value;
    }
}

namespace json_field_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace json_field_detail

// Reads `value` from `in`; throws when `in` holds another JSON type or a number the member cannot
// hold exactly: a whole-number member takes only whole numbers within its range, a float member
// only finite numbers within its range (1e10 is no int, 1e308 no float), item by item in a list.
template <class Member>
void ReadJsonValue(const Json& in, Member& value) {
    if constexpr (requires { value.ReadJson(in); }) {
        value.ReadJson(in);
    } else if constexpr (std::is_same_v<Member, bool>) {
        value = in.template get<bool>();
    } else if constexpr (std::is_integral_v<Member>) {
        if (in.is_number_unsigned()) {
            const auto number = in.template get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<Member>::max()))
                throw std::out_of_range("the number " + in.dump() + " is too large");
            value = static_cast<Member>(number);
        } else if (in.is_number_integer()) {
            const auto number = in.template get<std::int64_t>();
            const bool fits =
                std::is_signed_v<Member>
                    ? number >= static_cast<std::int64_t>(std::numeric_limits<Member>::min()) &&
                          (sizeof(Member) >= sizeof(std::int64_t) ||
                           number <= static_cast<std::int64_t>(std::numeric_limits<Member>::max()))
                    : number >= 0;
            if (!fits)
                throw std::out_of_range("the number " + in.dump() + " is out of range");
            value = static_cast<Member>(number);
        } else if (in.is_number()) {
            throw std::out_of_range("expected a whole number, not " + in.dump());
        } else {
            value = in.template get<Member>();  // throws the type error
        }
    } else if constexpr (std::is_floating_point_v<Member>) {
        if (!in.is_number()) {
            value = in.template get<Member>();  // throws the type error
        } else {
            const double number = in.template get<double>();
            if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<Member>::max())))
                throw std::out_of_range("the number " + in.dump() + " is out of range");
            value = static_cast<Member>(number);
        }
    } else if constexpr (json_field_detail::IsVector<Member>::value) {
        if (!in.is_array())
            throw std::invalid_argument("expected a list, not " + std::string(in.type_name()));
        Member items;
        items.reserve(in.size());
        for (const Json& item : in) {
            typename Member::value_type read{};
            ReadJsonValue(item, read);
            items.push_back(std::move(read));
        }
        value = std::move(items);
    } else {
        value = in.template get<Member>();
    }
}
