#pragma once
// One member of a class the save file holds: the name the file stores it under and the member
// that holds it. A saved class lists its members once, in the file's order, and everything that
// reads or writes them (the file's layout, its encoding and decoding, the state dump) walks that
// list:
//
//     static constexpr std::string_view ClassName = "PlayerMissionData";
//     static constexpr auto SaveFields() {
//         return std::tuple{SaveField{"Id", &PlayerMissionData::Id}, ...};
//     }
//
// The order and the names are the file format: changing them makes existing save files
// unreadable.

#include <string_view>
#include <tuple>
#include <type_traits>

template <class Record, class Member>
struct SaveField {
    std::string_view Name;
    Member Record::*Field;
};

template <class Record, class Member>
SaveField(const char*, Member Record::*) -> SaveField<Record, Member>;

// Calls `visit(name, member)` for each saved member of `record`, in the file's order; `record`
// may be const.
template <class Record, class Visit>
void ForEachSaveField(Record& record, Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field.Name, record.*(field.Field)), ...); },
               std::remove_const_t<Record>::SaveFields());
}
