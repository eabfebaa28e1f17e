#pragma once
// Named fields of components and settings records. A type lists its fields in one function,
//
//     void Fields(FieldVisitor& f) override { f("Speed", Speed); f("Target", Target); }
//
// and the engine uses that list to fill the fields from scene and template files, to copy them when
// an object is instantiated, and to write them out (state dumps). Only listed fields are copied by
// Instantiate; everything else starts from the type's default member values.
//
// Supported field types: bool, int, float, double, std::string, Vector2/3/4, Quaternion (written in
// files as an Euler triple in degrees), Color, enumerations (by name when the enumeration declares
// names, see EnumNames below, else by value), Ref<GameObject>, Ref<Transform>, Ref<AnyComponent>,
// std::vector of any of these, and plain structs that have their own `void Fields(FieldVisitor&)`.

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class FieldVisitor;
class GameObject;
class Transform;
template <class T>
class Ref;

// Names of an enumeration's constants for scene files. Declare it next to the enumeration, as a
// free function in the same namespace or as a hidden friend of the enclosing class:
//     inline EnumNameList EnumNames(BonusLevelType) { return {{"Hotdog", 0}, {"FreeBees", 1}}; }
using EnumNameList = std::vector<std::pair<std::string_view, int>>;

template <class E>
concept EnumWithNames = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::convertible_to<EnumNameList>;
};

// A type whose fields can be listed (components, settings records, nested structs).
template <class T>
concept HasFields = requires(T& value, FieldVisitor& visitor) {
    value.Fields(visitor);
};

// Type-erased access to an enumeration field.
class EnumField {
public:
    virtual ~EnumField() = default;
    virtual int Get() const = 0;
    virtual void Set(int value) = 0;
    virtual EnumNameList Names() const = 0;  // empty when the enumeration declares no names
};

// Type-erased access to a reference field (Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>).
class RefField {
public:
    virtual ~RefField() = default;
    virtual Object* Get() const = 0;  // the current target, or nullptr
    // Points the field at `target` if it is of the field's type and returns true; else false and
    // the field is unchanged. nullptr clears the field.
    virtual bool Set(Object* target) = 0;
    // Whether `target` (a scene object, a transform or a component) fits the field's type.
    virtual bool Accepts(const Object& target) const = 0;
    // What the field holds: 0 a scene object, 1 a transform, 2 a component.
    virtual int Kind() const = 0;
};

// Type-erased access to a std::vector field.
class ListField {
public:
    virtual ~ListField() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t size) = 0;
    // Visits element `index` as a field with an empty name.
    virtual void VisitElement(std::size_t index, FieldVisitor& visitor) = 0;
};

// Type-erased access to a nested struct field.
class StructField {
public:
    virtual ~StructField() = default;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
};

// Receives the fields of one object. Call it as `f("Name", member)`; the engine implements it.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    template <class T>
    void operator()(std::string_view name, T& value);

    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, int& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, double& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, Vector2& value) = 0;
    virtual void Field(std::string_view name, Vector3& value) = 0;
    virtual void Field(std::string_view name, Vector4& value) = 0;
    virtual void Field(std::string_view name, Quaternion& value) = 0;
    virtual void Field(std::string_view name, Color& value) = 0;
    virtual void Field(std::string_view name, EnumField& value) = 0;
    virtual void Field(std::string_view name, RefField& value) = 0;
    virtual void Field(std::string_view name, ListField& value) = 0;
    virtual void Field(std::string_view name, StructField& value) = 0;
};

namespace field_detail {
template <class T>
bool IsA(const Object& target) {
    return dynamic_cast<const T*>(&target) != nullptr;
}

template <class E>
class EnumAdapter final : public EnumField {
public:
    explicit EnumAdapter(E& value) : value_(value) {}
    int Get() const override { return static_cast<int>(value_); }
    void Set(int value) override { value_ = static_cast<E>(value); }
    EnumNameList Names() const override {
        if constexpr (EnumWithNames<E>) {
            return EnumNames(E{});
        } else {
            return {};
        }
    }

private:
    E& value_;
};

template <class T>
class RefAdapter final : public RefField {
public:
    explicit RefAdapter(Ref<T>& value) : value_(value) {}
    Object* Get() const override { return value_.Get(); }
    bool Set(Object* target) override {
        if (!target) {
            value_.Reset();
            return true;
        }
        T* typed = dynamic_cast<T*>(target);
        if (!typed)
            return false;
        value_ = Ref<T>(typed);
        return true;
    }
    bool Accepts(const Object& target) const override { return IsA<T>(target); }
    int Kind() const override {
        if constexpr (std::is_same_v<T, GameObject>) {
            return 0;
        } else if constexpr (std::is_same_v<T, Transform>) {
            return 1;
        } else {
            return 2;
        }
    }

private:
    Ref<T>& value_;
};

template <class T>
class ListAdapter final : public ListField {
public:
    explicit ListAdapter(std::vector<T>& value) : value_(value) {}
    std::size_t Size() const override { return value_.size(); }
    void Resize(std::size_t size) override { value_.resize(size); }
    void VisitElement(std::size_t index, FieldVisitor& visitor) override {
        if constexpr (std::is_same_v<T, bool>) {
            bool element = value_[index];
            visitor("", element);
            value_[index] = element;
        } else {
            visitor("", value_[index]);
        }
    }

private:
    std::vector<T>& value_;
};

template <class T>
class StructAdapter final : public StructField {
public:
    explicit StructAdapter(T& value) : value_(value) {}
    void VisitFields(FieldVisitor& visitor) override { value_.Fields(visitor); }

private:
    T& value_;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
}  // namespace field_detail

template <class T>
void FieldVisitor::operator()(std::string_view name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        field_detail::EnumAdapter<T> adapter(value);
        Field(name, static_cast<EnumField&>(adapter));
    } else if constexpr (field_detail::IsRef<T>::value) {
        field_detail::RefAdapter<typename field_detail::IsRef<T>::Target> adapter(value);
        Field(name, static_cast<RefField&>(adapter));
    } else if constexpr (field_detail::IsVector<T>::value) {
        field_detail::ListAdapter<typename field_detail::IsVector<T>::Element> adapter(value);
        Field(name, static_cast<ListField&>(adapter));
    } else if constexpr (HasFields<T>) {
        field_detail::StructAdapter<T> adapter(value);
        Field(name, static_cast<StructField&>(adapter));
    } else {
        Field(name, value);
    }
}
