/*
 * Reads and writes listed fields as JSON through two visitors: one looks up each visited name in a
 * JSON node and assigns the value if it fits, the other builds JSON from the current values. Lists
 * and structs are handled by nested visitors of the same kind. While reading, these share one
 * context, so errors are counted and references resolved in one place as the path prefix grows
 * with depth. A component is wrapped as a struct and takes the same route. Copying a component
 * writes it to a JSON snapshot and reads that into the target, with references held as indices
 * into a side list.
 */
#include "engine/scene/field_json.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"

using nlohmann::json;

// Counts the error and logs it, and reading then goes on, so one pass can report several bad
// fields. An empty Where is left out together with its comma. A full line looks like:
// scenes/Level1.json: component 'Spinner', field 'speed': expected a number, got a text.
void FieldReadContext::Report(std::string_view fieldPath, std::string_view message) {
    ++Errors;
    std::string text = File;
    text += ": ";
    if (!Where.empty()) {
        text += Where;
        text += ", ";
    }
    text += "field '";
    text += fieldPath;
    text += "': ";
    text += message;
    Log::Error(text);
}

namespace {
// The default case covers signed, unsigned and floating numbers, which the JSON library keeps as
// three separate types.
const char* TypeText(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        case json::value_t::discarded:
            return "nothing";
        default:
            return "a number";
    }
}

std::string Expected(const char* what, const json& value) {
    return std::string("expected ") + what + ", got " + TypeText(value);
}

// A number a float field can hold: finite and within the float range (1e308 is none).
bool FloatNumber(const json& value) {
    // The type test must come first, because get<double> throws on a value that is not a number. A
    // NaN fails the comparison and so is refused too.
    return value.is_number() &&
           std::fabs(value.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Reads exactly `count` numbers from an array, or from an object by the first `count` names. It is
// all or nothing: on false, `out` has not been touched. `count` may be at most 4, the size of the
// buffer and of the name tables.
bool ReadFloats(const json& value, float* out, int count, const char* const* names) {
    if (value.is_array()) {
        if (static_cast<int>(value.size()) != count)
            return false;
        // Every element is checked before the first one is stored, so a bad last element cannot
        // leave `out` half written.
        for (int i = 0; i < count; ++i) {
            if (!FloatNumber(value[i]))
                return false;
        }
        for (int i = 0; i < count; ++i)
            out[i] = value[i].get<float>();
        return true;
    }
    if (value.is_object()) {
        // The object form collects into a buffer for the same reason. Extra keys are ignored here:
        // {"x", "y", "q"} still reads as two numbers.
        float read[4];
        for (int i = 0; i < count; ++i) {
            auto it = value.find(names[i]);
            if (it == value.end() || !FloatNumber(*it))
                return false;
            read[i] = it->get<float>();
        }
        for (int i = 0; i < count; ++i)
            out[i] = read[i];
        return true;
    }
    return false;
}

// The order is the order of the output floats; shorter vectors use just the leading names.
constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kRgba[] = {"r", "g", "b", "a"};

// Returns 0 to 15, or -1 for a character that is not a hex digit; both cases are accepted, so 'c'
// and 'C' give 12.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accepts hex text, an array or an object. Alpha is 1 when it is not given, and `out` is assigned
// only on success.
bool ReadColor(const json& value, Color& out) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // The lengths are '#' plus 6 or 8 digits. Besides refusing other forms, this guarantees
        // that the loop below finds digits in pairs and never fills more than four parts.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
            return false;
        float parts[4] = {1, 1, 1, 1};
        // `i` steps over digit pairs while `k` counts the parts. "#FF8000" gives 255/255 = 1,
        // 128/255 = about 0.502 and 0, and the fourth part keeps its initial 1.
        for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
            const int hi = HexDigit(text[i]);
            const int lo = HexDigit(text[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    float parts[4] = {1, 1, 1, 1};
    // Three components leave parts[3] at 1. An object takes this route only when it has no "a";
    // with an invalid "a" it is refused rather than made opaque.
    if (value.is_array() && value.size() == 3) {
        if (!ReadFloats(value, parts, 3, kRgba))
            return false;
    } else if (value.is_object() && !value.contains("a")) {
        if (!ReadFloats(value, parts, 3, kRgba))
            return false;
    } else if (!ReadFloats(value, parts, 4, kRgba)) {
        return false;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Fills visited fields from one JSON node. A missing key is no error and leaves the field as it
// was; a value that does not fit is reported and also leaves it.
class Reader final : public FieldVisitor {
public:
    Reader(const json& node, FieldReadContext& context, std::string prefix)
        : node_(node), context_(context), prefix_(std::move(prefix)) {}

    // Call this only after the fields have been visited: whatever is not in used_ by then counts
    // as unknown.
    void ReportUnknown(std::initializer_list<std::string_view> reserved) {
        if (!node_.is_object())
            return;
        for (auto it = node_.begin(); it != node_.end(); ++it) {
            const std::string& key = it.key();
            if (used_.count(key))
                continue;
            bool isReserved = false;
            for (std::string_view r : reserved)
                isReserved = isReserved || r == key;
            if (!isReserved)
                context_.Report(prefix_ + key, "unknown field");
        }
    }

    void Field(std::string_view name, bool& value) override {
        if (const json* v = Find(name)) {
            // No conversion from numbers: 0 and 1 are reported as wrong, not read as false and
            // true.
            if (v->is_boolean()) {
                value = v->get<bool>();
            } else {
                Bad(name, Expected("true or false", *v));
            }
        }
    }
    void Field(std::string_view name, int& value) override {
        if (const json* v = Find(name)) {
            if (v->is_number_integer()) {
                const auto n = v->get<long long>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                    Bad(name, "whole number out of range");
                } else {
                    value = static_cast<int>(n);
                }
            } else if (v->is_number_float() && std::floor(v->get<double>()) == v->get<double>() &&
                       std::fabs(v->get<double>()) < 2147483648.0) {
                // Numbers written like 3.0 or 1e3 are stored as floating values but are whole, so
                // they are accepted, while 2.5 is not. The size limit in the condition keeps this
                // cast within the range of int.
                value = static_cast<int>(v->get<double>());
            } else {
                Bad(name, Expected("a whole number", *v));
            }
        }
    }
    void Field(std::string_view name, float& value) override {
        if (const json* v = Find(name)) {
            if (FloatNumber(*v)) {
                value = v->get<float>();
            } else if (v->is_number()) {
                // Reached by a number such as 1e308, which is valid JSON but does not fit, so it
                // gets its own message instead of "expected a number, got a number".
                Bad(name, "number out of the range of a float");
            } else {
                Bad(name, Expected("a number", *v));
            }
        }
    }
    void Field(std::string_view name, double& value) override {
        if (const json* v = Find(name)) {
            if (v->is_number()) {
                value = v->get<double>();
            } else {
                Bad(name, Expected("a number", *v));
            }
        }
    }
    void Field(std::string_view name, std::string& value) override {
        if (const json* v = Find(name)) {
            if (v->is_string()) {
                value = v->get<std::string>();
            } else {
                Bad(name, Expected("a text", *v));
            }
        }
    }
    // The vector overloads write through the address of x, so the components must be consecutive
    // floats in the order x, y, z, w.
    void Field(std::string_view name, Vector2& value) override { Floats(name, &value.x, 2); }
    void Field(std::string_view name, Vector3& value) override { Floats(name, &value.x, 3); }
    void Field(std::string_view name, Vector4& value) override { Floats(name, &value.x, 4); }
    void Field(std::string_view name, Quaternion& value) override {
        if (const json* v = Find(name)) {
            float parts[4];
            // Only an array of three is taken as Euler angles. An object with x, y and z but no w
            // falls to the next test and is reported.
            if (v->is_array() && v->size() == 3 && ReadFloats(*v, parts, 3, kXyzw)) {
                value = Quat::Euler(parts[0], parts[1], parts[2]);
            } else if (ReadFloats(*v, parts, 4, kXyzw)) {
                // JSON has w last, but this constructor takes it first.
                value = Quaternion(parts[3], parts[0], parts[1], parts[2]);
            } else {
                Bad(name, "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
            }
        }
    }
    void Field(std::string_view name, Color& value) override {
        if (const json* v = Find(name)) {
            Color read;
            if (ReadColor(*v, read)) {
                value = read;
            } else {
                Bad(name,
                    "expected a colour [r, g, b(, a)], {\"r\", \"g\", \"b\", \"a\"} or "
                    "\"#RRGGBB(AA)\"");
            }
        }
    }
    void Field(std::string_view name, EnumField& value) override {
        const json* v = Find(name);
        if (!v)
            return;
        const EnumNameList names = value.Names();
        if (v->is_string()) {
            const std::string text = v->get<std::string>();
            for (const auto& [constant, number] : names) {
                // Names must match exactly, including case.
                if (constant == text) {
                    value.Set(number);
                    return;
                }
            }
            Bad(name, "unknown constant \"" + text + "\"");
        } else if (v->is_number_integer()) {
            // Compared as a double so that a huge unsigned value stays huge and fails the range
            // test before the conversion to int.
            const double wide = v->get<double>();
            if (!(wide >= std::numeric_limits<int>::min() &&
                  wide <= std::numeric_limits<int>::max())) {
                Bad(name, "no constant has the value " + v->dump());
                return;
            }
            const int number = v->get<int>();
            // An enum that lists no names accepts any int; otherwise the number must belong to a
            // listed constant.
            if (!names.empty()) {
                bool known = false;
                for (const auto& entry : names)
                    known = known || entry.second == number;
                if (!known) {
                    Bad(name, "no constant has the value " + std::to_string(number));
                    return;
                }
            }
            value.Set(number);
        } else {
            Bad(name, Expected("a constant's name or value", *v));
        }
    }
    void Field(std::string_view name, RefField& value) override {
        const json* v = Find(name);
        if (!v)
            return;
        // JSON null clears the reference without asking the resolver, so ResolveRef is not called
        // with null.
        if (v->is_null()) {
            value.Set(nullptr);
            return;
        }
        std::string error;
        // A context without a resolver ends up here as well; `error` is then empty and the general
        // message is used.
        if (!context_.ResolveRef || !context_.ResolveRef(*v, value, error)) {
            Bad(name, error.empty() ? "cannot resolve the reference" : error);
        }
    }
    void Field(std::string_view name, ListField& value) override {
        const json* v = Find(name);
        if (!v)
            return;
        if (!v->is_array()) {
            Bad(name, Expected("an array", *v));
            return;
        }
        // The list takes the length of the array, and does so before the visits because each one
        // addresses an element by index.
        value.Resize(v->size());
        for (std::size_t i = 0; i < v->size(); ++i) {
            // The element visits itself under an empty name, which makes Find return the node. Its
            // prefix already carries the index, so an error reads "points[2]".
            Reader element((*v)[i], context_, Path(name) + "[" + std::to_string(i) + "]");
            value.VisitElement(i, element);
        }
    }
    void Field(std::string_view name, StructField& value) override {
        const json* v = Find(name);
        if (!v)
            return;
        if (!v->is_object()) {
            Bad(name, Expected("an object", *v));
            return;
        }
        // The dot separates the levels, giving paths such as "weapon.damage" or, inside a list,
        // "waves[2].count".
        Reader inner(*v, context_, Path(name) + ".");
        value.VisitFields(inner);
        // Nested structs have no reserved keys; the caller's list applies to the outermost object
        // alone.
        inner.ReportUnknown({});
    }

private:
    // The value for `name`: the node itself for list elements (empty name).
    const json* Find(std::string_view name) {
        if (name.empty())
            return &node_;
        // On a node that is not an object, every named field counts as missing.
        if (!node_.is_object())
            return nullptr;
        auto it = node_.find(std::string(name));
        if (it == node_.end())
            return nullptr;
        // Recorded before the caller checks the type, so a key with a bad value is reported once
        // and not a second time as unknown.
        used_.insert(std::string(name));
        return &*it;
    }
    std::string Path(std::string_view name) const {
        if (name.empty()) {
            // An element: the prefix already names it (strip nothing).
            return prefix_;
        }
        return prefix_ + std::string(name);
    }
    void Bad(std::string_view name, std::string_view message) {
        context_.Report(Path(name), message);
    }
    void Floats(std::string_view name, float* out, int count) {
        if (const json* v = Find(name)) {
            float parts[4];
            if (ReadFloats(*v, parts, count, kXyzw)) {
                for (int i = 0; i < count; ++i)
                    out[i] = parts[i];
            } else {
                Bad(name, "expected " + std::to_string(count) + " numbers");
            }
        }
    }

    // Held by reference, as is the context: the JSON must outlive the reader, and nested readers
    // point into the same tree.
    const json& node_;
    FieldReadContext& context_;
    std::string prefix_;
    std::set<std::string> used_;
};

// Builds the JSON for visited fields in out_, in forms that Reader accepts.
class Writer final : public FieldVisitor {
public:
    Writer(json& out, const std::function<json(Object*)>& writeRef)
        : out_(out), writeRef_(writeRef) {}

    void Field(std::string_view name, bool& value) override { Put(name, value); }
    void Field(std::string_view name, int& value) override { Put(name, value); }
    void Field(std::string_view name, float& value) override { Put(name, value); }
    void Field(std::string_view name, double& value) override { Put(name, value); }
    void Field(std::string_view name, std::string& value) override { Put(name, value); }
    void Field(std::string_view name, Vector2& value) override {
        Put(name, json::array({value.x, value.y}));
    }
    void Field(std::string_view name, Vector3& value) override {
        Put(name, json::array({value.x, value.y, value.z}));
    }
    void Field(std::string_view name, Vector4& value) override {
        Put(name, json::array({value.x, value.y, value.z, value.w}));
    }
    void Field(std::string_view name, Quaternion& value) override {
        // Four components: a copy must be exact, and Euler angles would round.
        Put(name, json::array({value.x, value.y, value.z, value.w}));
    }
    void Field(std::string_view name, Color& value) override {
        Put(name, json::array({value.r, value.g, value.b, value.a}));
    }
    void Field(std::string_view name, EnumField& value) override {
        const int number = value.Get();
        // When several constants share a value, the first listed name is written. A value without
        // a name is written as the number.
        for (const auto& [constant, n] : value.Names()) {
            if (n == number) {
                Put(name, std::string(constant));
                return;
            }
        }
        Put(name, number);
    }
    void Field(std::string_view name, RefField& value) override {
        // writeRef_ is called for empty references too, so it has to handle nullptr.
        Put(name, writeRef_(value.Get()));
    }
    void Field(std::string_view name, ListField& value) override {
        json list = json::array();
        for (std::size_t i = 0; i < value.Size(); ++i) {
            // Starts as null and is replaced when the element is visited under an empty name. It
            // is appended in any case, so positions match those in the list.
            json element;
            Writer inner(element, writeRef_);
            value.VisitElement(i, inner);
            list.push_back(std::move(element));
        }
        Put(name, std::move(list));
    }
    void Field(std::string_view name, StructField& value) override {
        // Starts as an object so that a struct without fields is written as {} and not as null.
        json object = json::object();
        Writer inner(object, writeRef_);
        value.VisitFields(inner);
        Put(name, std::move(object));
    }

private:
    // An empty name replaces the whole output, the counterpart of Find returning its own node; a
    // repeated name overwrites the earlier value.
    void Put(std::string_view name, json value) {
        if (name.empty()) {
            out_ = std::move(value);
        } else {
            out_[std::string(name)] = std::move(value);
        }
    }

    json& out_;
    const std::function<json(Object*)>& writeRef_;
};

// Lets a component be visited like a struct. It holds only a reference, so it must not outlive the
// component.
class ComponentFields final : public StructField {
public:
    explicit ComponentFields(Component& c) : c_(c) {}
    void VisitFields(FieldVisitor& visitor) override { c_.Fields(visitor); }

private:
    Component& c_;
};
}  // namespace

void ReadFields(const json& object, StructField& fields, FieldReadContext& context,
                std::initializer_list<std::string_view> reserved) {
    // The empty prefix makes top-level paths plain field names. The visit must precede
    // ReportUnknown, which relies on the names it recorded.
    Reader reader(object, context, "");
    fields.VisitFields(reader);
    reader.ReportUnknown(reserved);
}

void ReadFields(const json& object, Component& component, FieldReadContext& context,
                std::initializer_list<std::string_view> reserved) {
    ComponentFields fields(component);
    ReadFields(object, fields, context, reserved);
}

json WriteFields(StructField& fields, const std::function<json(Object*)>& writeRef) {
    json out = json::object();
    Writer writer(out, writeRef);
    fields.VisitFields(writer);
    return out;
}

json WriteFields(Component& component, const std::function<json(Object*)>& writeRef) {
    ComponentFields fields(component);
    return WriteFields(fields, writeRef);
}

void CopyFields(Component& from, Component& to,
                const std::unordered_map<const Object*, Object*>& remap) {
    // Holds the real pointers, which JSON cannot carry; the snapshot has only positions in this
    // list.
    std::vector<Object*> targets;
    const json snapshot = WriteFields(from, [&targets](Object* target) -> json {
        if (!target)
            return nullptr;
        targets.push_back(target);
        // The pointer has just been appended, so its index is size - 1: the first reference
        // becomes {"$ref": 0}, the next {"$ref": 1}. A target referenced twice gets two entries.
        return json::object({{"$ref", targets.size() - 1}});
    });
    FieldReadContext context;
    context.File = "(copy)";
    context.Where = std::string("component '") + std::string(to.TypeName()) + "'";
    context.ResolveRef = [&](const json& value, RefField& field, std::string& error) {
        const std::size_t index = value.at("$ref").get<std::size_t>();
        Object* target = targets.at(index);
        // A target missing from `remap` is kept, so the copy then refers to the same object as the
        // original.
        auto it = remap.find(target);
        if (it != remap.end())
            target = it->second;
        if (!field.Set(target)) {
            error = "reference of the wrong type";
            return false;
        }
        return true;
    };
    ReadFields(snapshot, to, context);
}
