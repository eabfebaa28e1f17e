#pragma once
// A dictionary that survives serialisation as two parallel lists, keyData and valueData. It
// enumerates its entries in insertion order (a key that is set again keeps its place), so a
// dictionary filled with a then b is stored as keyData [a, b].

#include "game/core/JsonField.h"
#include "platform/serial.h"

#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace CustomUtilities {

template <class K, class V>
class SerializedDictionary {
public:
    using Entry = std::pair<K, V>;

    // The value of `key`, inserted with V's default at the end when missing.
    V& operator[](const K& key) {
        const auto found = index_.find(key);
        if (found != index_.end())
            return entries_[found->second].second;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    // Sets `key` to `value`, adding it at the end when new.
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }
    // The value of `key` copied into `value`; false (and `value` untouched) when missing.
    bool TryGetValue(const K& key, V& value) const {
        const auto found = index_.find(key);
        if (found == index_.end())
            return false;
        value = entries_[found->second].second;
        return true;
    }
    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }
    // Removes `key`; false when it was missing. Later entries keep their order.
    bool Remove(const K& key) {
        const auto found = index_.find(key);
        if (found == index_.end())
            return false;
        const std::size_t at = found->second;
        index_.erase(found);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < entries_.size(); ++i)
            index_[entries_[i].first] = i;
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    std::size_t Count() const { return entries_.size(); }

    // The entries in enumeration (insertion) order.
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    // Before serialisation: keyData and valueData become the entries' keys and values, in order.
    void OnBeforeSerialize() {
        keyData.clear();
        valueData.clear();
        for (const Entry& entry : entries_) {
            keyData.push_back(entry.first);
            valueData.push_back(entry.second);
        }
    }
    // After deserialisation: the entries become the pairs of keyData and valueData, as far as
    // both reach; a repeated key keeps the later value.
    void OnAfterDeserialize() {
        Clear();
        for (std::size_t i = 0; i < keyData.size() && i < valueData.size(); ++i) {
            Set(keyData[i], valueData[i]);
        }
    }

    // The stored lists, as the last serialisation callback left them.
    const std::vector<K>& KeyData() const { return keyData; }
    const std::vector<V>& ValueData() const { return valueData; }

    // {"keyData": [...], "valueData": [...]}, after the before-serialisation callback.
    void WriteJson(Json& out) {
        OnBeforeSerialize();
        out = Json::object();
        out["keyData"] = keyData;
        out["valueData"] = valueData;
    }
    // Reads both lists (a missing one is empty), then runs the after-deserialisation callback.
    // Throws when `in` is not such an object or an item has the wrong type or is out of range.
    void ReadJson(const Json& in) {
        if (!in.is_object())
            throw std::invalid_argument("a dictionary must be a JSON object");
        const auto keys = in.find("keyData");
        const auto values = in.find("valueData");
        keyData.clear();
        valueData.clear();
        if (keys != in.end())
            ReadJsonValue(*keys, keyData);
        if (values != in.end())
            ReadJsonValue(*values, valueData);
        OnAfterDeserialize();
    }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t> index_;
    std::vector<K> keyData;
    std::vector<V> valueData;
};

}  // namespace CustomUtilities
