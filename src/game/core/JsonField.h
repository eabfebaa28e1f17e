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
// SerializedDictionary does. Reading a value of the wrong JSON type throws; the record store
// catches it and treats the file as unparsable.

#include "platform/serial.h"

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

// Reads `value` from `in`; throws when `in` holds another JSON type.
template <class Member>
void ReadJsonValue(const Json& in, Member& value) {
    if constexpr (requires { value.ReadJson(in); }) {
        value.ReadJson(in);
    } else {
        value = in.template get<Member>();
    }
}
