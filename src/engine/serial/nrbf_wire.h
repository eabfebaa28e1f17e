#pragma once
// Wire-level vocabulary shared by the MS-NRBF encoder and decoder: record and type codes, the
// .NET type names of generic lists, and little-endian byte output.

#include "platform/serial.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Nrbf::Wire {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0x00,
    ClassWithId = 0x01,
    SystemClassWithMembers = 0x02,
    ClassWithMembers = 0x03,
    SystemClassWithMembersAndTypes = 0x04,
    ClassWithMembersAndTypes = 0x05,
    BinaryObjectString = 0x06,
    BinaryArray = 0x07,
    MemberPrimitiveTyped = 0x08,
    MemberReference = 0x09,
    ObjectNull = 0x0A,
    MessageEnd = 0x0B,
    BinaryLibrary = 0x0C,
    ObjectNullMultiple256 = 0x0D,
    ObjectNullMultiple = 0x0E,
    ArraySinglePrimitive = 0x0F,
    ArraySingleObject = 0x10,
    ArraySingleString = 0x11,
    MethodCall = 0x15,
    MethodReturn = 0x16,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

inline constexpr std::int32_t MaxArrayLength = 2'147'483'591;  // the largest .NET array
inline constexpr int MaxNesting = 64;                          // records inside records

inline constexpr std::string_view ItemsMember = "_items";
inline constexpr std::string_view SizeMember = "_size";
inline constexpr std::string_view VersionMember = "_version";

// "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=<v>, ...]]"; .NET writes
// 4.0.0.0, runtimes with a 2.0-era core library 2.0.0.0.
std::string Int32ListTypeName(std::string_view mscorlibVersion = "4.0.0.0");
// "System.Collections.Generic.List`1[[<element>, <library>]]", always with the full library name.
std::string RecordListTypeName(std::string_view element, std::string_view library);
// The assembly name up to its first comma ("BeeGame" of "BeeGame, Version=1.0.0.0, ...").
std::string_view SimpleLibraryName(std::string_view library);
// Byte size of a primitive's wire value; 0 for those without a fixed size (Char, Decimal, String,
// Null) and for codes that name no primitive.
int PrimitiveSize(std::uint8_t primitive);
// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Little-endian output.
class ByteWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void Record(RecordType type) { U8(static_cast<std::uint8_t>(type)); }
    void I32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    void F32(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        I32(static_cast<std::int32_t>(bits));
    }
    // A LengthPrefixedString: the UTF-8 byte count in 7-bit groups, low group first, then the
    // bytes.
    void String(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        do {
            std::uint8_t group = length & 0x7F;
            length >>= 7;
            if (length != 0)
                group |= 0x80;
            bytes_.push_back(group);
        } while (length != 0);
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace Nrbf::Wire
