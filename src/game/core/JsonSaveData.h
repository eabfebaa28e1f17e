#pragma once
// Base of a record that keeps itself in a JSON text file of its own, named after the record type:
// data folder + "/" + T::TypeName + ".save" (the analytics counters use "AnalyticsData.save").
//
// Why "Json": the player's progress record is the class SaveData, which lives in the binary save
// file. A class and a class template cannot share one name, so the self-storing template is named
// for what sets it apart: its file is JSON.
//
// T derives from JsonSaveData<T> and provides
//   static constexpr std::string_view TypeName;  // the record's full type name
//   static constexpr auto JsonFields();          // its serialised fields in declaration order,
//                                                // a tuple of JsonField (see core/JsonField.h)
// The file is one compact JSON object: "Timestamp" first, then T's fields in that order.

#include "game/core/JsonField.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/serial.h"
#include "platform/storage.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>

template <class T>
class JsonSaveData {
public:
    std::string Timestamp;  // UTC time of the last save, "MM/dd/yyyy HH:mm:ss"

    // Stamps Timestamp with the current UTC time and replaces the record's file atomically.
    // Failures are logged; the record in memory is unchanged.
    void Save() {
        T& self = static_cast<T&>(*this);
        Timestamp = Clock::UtcNow().ToString();
        const std::string path = FilePath();
        try {
            Json json = Json::object();
            json["Timestamp"] = Timestamp;
            std::apply(
                [&](const auto&... field) {
                    (WriteJsonValue(json[field.Name], self.*field.Field), ...);
                },
                T::JsonFields());
            const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
            const StorageResult written = Storage::WriteAllText(path, text);
            if (!written)
                Log::Error("Unable to save data!\nException: " + written.Error);
        } catch (const std::exception& e) {
            Log::Error(std::string("Unable to save data!\nException: ") + e.what());
        }
    }

    // The record of T's file; a new T (its defaults, not written back) when the file is missing,
    // empty, unreadable, too large (FileLimits::JsonRecord), nested too deep or not a JSON object
    // of T's fields (a number out of its field's range included). Fields missing from the file keep
    // their defaults; keys the record does not know are ignored.
    static T Load() {
        static_assert(std::is_base_of_v<JsonSaveData<T>, T>, "T derives from JsonSaveData<T>");
        const std::string path = FilePath();
        if (!Storage::Exists(path))
            return T();

        std::string failure;
        const std::optional<std::string> text =
            Storage::ReadAllText(path, &failure, FileLimits::JsonRecord);
        if (!text) {
            Log::Error("Failed to read file at filePath: " + path + "\n" + failure);
            return T();
        }
        if (text->empty()) {
            Log::Error("fileContents is empty: " + std::string(T::TypeName) + " : " + path);
            return T();
        }
        Log::Info("Loaded: " + std::string(T::TypeName) + " / " + path + " : " + *text);
        try {
            if (!Storage::JsonDepthWithin(*text, FileLimits::RecordJsonDepth))
                throw std::invalid_argument("the text nests deeper than " +
                                            std::to_string(FileLimits::RecordJsonDepth) +
                                            " levels");
            const Json json = Json::parse(*text);
            if (!json.is_object())
                throw std::invalid_argument("JSON must represent an object");
            T record;
            if (const auto stamp = json.find("Timestamp"); stamp != json.end()) {
                ReadJsonValue(*stamp, record.Timestamp);
            }
            std::apply(
                [&](const auto&... field) {
                    const auto read = [&](const auto& f) {
                        if (const auto value = json.find(f.Name); value != json.end()) {
                            ReadJsonValue(*value, record.*f.Field);
                        }
                    };
                    (read(field), ...);
                },
                T::JsonFields());
            return record;
        } catch (const std::exception& e) {
            Log::Error("Failed to parse JSON at filePath: " + path + ":" + e.what() + "\n" + *text);
            return T();
        }
    }

    // Removes T's file if there is one; a failure is logged.
    static void Delete() {
        const std::string path = FilePath();
        if (!Storage::Exists(path))
            return;
        const StorageResult removed = Storage::Delete(path);
        if (!removed)
            Log::Error("Unable to delete file: " + removed.Error);
    }

    // data folder + "/" + T::TypeName + ".save"
    static std::string FilePath() {
        return Storage::DataFolder() + "/" + std::string(T::TypeName) + ".save";
    }

protected:
    JsonSaveData() = default;  // only records deriving from it exist
};
