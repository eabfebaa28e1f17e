/*
 * Builds the .NET type names of generic lists and answers small questions about primitive sizes
 * and text encoding. The functions keep no state and do not call one another. The name builders
 * join their arguments unchecked, so the encoder runs its names through IsValidUtf8 first.
 */
#include "engine/serial/nrbf_wire.h"

namespace Nrbf::Wire {

std::string Int32ListTypeName(std::string_view mscorlibVersion) {
    std::string name = "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=";
    name += mscorlibVersion;
    name += ", Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
    return name;
}

std::string RecordListTypeName(std::string_view element, std::string_view library) {
    std::string name = "System.Collections.Generic.List`1[[";
    name += element;
    name += ", ";
    name += library;
    name += "]]";
    return name;
}

std::string_view SimpleLibraryName(std::string_view library) {
    // Without a comma, find returns npos and the whole name is kept. The result points into the
    // argument and must not outlive it.
    return library.substr(0, library.find(','));
}

int PrimitiveSize(std::uint8_t primitive) {
    switch (static_cast<PrimitiveType>(primitive)) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;
    }
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t code = 0;
        // The smallest value that needs this sequence length, used below to refuse overlong forms.
        std::uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // Keeps the reads below in bounds: a lead byte that needs two more fails if only two bytes
        // remain, itself included.
        if (text.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The bytes C0 80 decode to 0, which is below the two-byte minimum of 0x80, so they are
        // refused.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace Nrbf::Wire
