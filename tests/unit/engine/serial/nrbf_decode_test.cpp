// The strict decoder: the equivalent encodings other serialisers write are accepted, every
// malformed or foreign stream is rejected with a reason, and hostile lengths never make it
// allocate by what they claim.

#include "platform/serial.h"
#include "unit/engine/serial/allocation_counter.h"
#include "unit/engine/serial/save_examples.h"
#include "unit/engine/serial/save_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <random>
#include <string>

namespace {

using namespace SaveShape;

// Offsets in the ListsAndMissions stream (1327 bytes).
constexpr std::size_t kRootId = 0x01, kHeaderId = 0x05, kMajor = 0x09, kMinor = 0x0d;
// The library record starts at 0x11 with a type byte and a four-byte id, which puts the length
// prefix at 0x16. The name takes 62 bytes and ends just before 0x55, where the root class record
// begins.
constexpr std::size_t kLibraryLength = 0x16, kLibraryName = 0x17;
// The eight letters of SaveData start at 0x5b and run straight into the four-byte member count at
// 0x63.
constexpr std::size_t kClassName = 0x5b, kMemberCount = 0x63, kLevelName = 0x74;
// The 16 members have one type byte each, from 0x11b to 0x12a. The additional type information
// follows, and 0x12c is the byte for member 1.
constexpr std::size_t kFirstMemberType = 0x11b, kLevelInfo = 0x12c, kRootLibraryId = 0x2ad;
// A reference is five bytes: the type 0x09, then the target's id. kSkinRef is the position of the
// type byte, so its id is at kSkinRef + 1, whereas kHiveRefId already points at the id of the next
// reference.
constexpr std::size_t kUnlockProgress = 0x2c1, kSkinRef = 0x2cd, kHiveRefId = 0x2d3;
constexpr std::size_t kVibrate = 0x2ec;
// The list's values begin with the five-byte reference to its array, so _size follows at 0x392 + 5
// = 0x397.
constexpr std::size_t kSkinListMetadata = 0x2f3, kSkinListValues = 0x392, kSkinSize = 0x397;
// The second Int32 list has no metadata of its own. Nine bytes hold its type, its id and the id of
// the earlier record whose metadata it borrows, and its values start right after them at 0x3a8.
constexpr std::size_t kHiveList = 0x39f, kHiveListId = 0x3a0, kHiveMetadataId = 0x3a4;
constexpr std::size_t kHiveItemsId = 0x3a9, kHiveListValues = 0x3a8, kMissionSize = 0x46d;
// The array's type byte, id, length and element type take ten bytes, so its Int32 values start at
// 0x47f.
constexpr std::size_t kSkinArray = 0x475, kSkinArrayLength = 0x47a, kSkinArrayType = 0x47e;
// Element 2 is at 0x47f + 2 * 4 = 0x487. It lies at or above the list's _size, so its value is not
// part of the record.
constexpr std::size_t kSkinElement2 = 0x487, kMissionArray = 0x4a9;
constexpr std::size_t kArrayShape = 0x4ae, kArrayRank = 0x4af, kArrayLength = 0x4b3;
// The null run is two bytes, the type 0x0d and a one-byte count. It fills the two slots left after
// the references to the two missions.
constexpr std::size_t kArrayElementName = 0x4b9, kSecondSlotId = 0x4d4, kNullRun = 0x4d8;
// The first mission carries the full metadata; its values are two Int32 and one Boolean, nine
// bytes from 0x513 to 0x51b.
constexpr std::size_t kFirstMissionMetadata = 0x4df, kFirstMissionValues = 0x513;
// The second mission refers back to that metadata, so its head is also just nine bytes: type, own
// id, metadata id.
constexpr std::size_t kSecondMission = 0x51c;
// In the FreshRecord stream: the HiveUnlocks list's _items reference.
constexpr std::size_t kFreshHiveItemsId = 0x3a9;

// Parsed on the first call and then shared by reference. Tests change copies of it, since all the
// offsets above hold for the unchanged stream.
const Bytes& Lists() {
    static const Bytes bytes = SaveExamples::FromHex(SaveExamples::kListsAndMissionsHex);
    return bytes;
}
const Bytes& Fresh() {
    static const Bytes bytes = SaveExamples::FromHex(SaveExamples::kFreshRecordHex);
    return bytes;
}
Nrbf::Record ListsRecord() {
    return ToRecord(ListsAndMissions());
}
// Takes the half-open range from `from` up to but not including `to`; both must lie within the
// stream, with from no greater than to.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}
// 17 bytes: the record type and four Int32, which are the root id, the header id and the two
// version numbers.
Bytes Header() {
    return Slice(Lists(), 0, 0x11);
}
// Adds no length prefix. A patch with it must therefore keep the old length, and a new string
// record has to write its own prefix.
Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Nrbf::Result<Nrbf::Record> Decode(const Bytes& bytes) {
    return Nrbf::Decode(bytes, SaveLayout(), kLibrary);
}

// ---------------------------------------------------------------------------------------------

struct VariantCase {
    // Becomes part of the test's name, so it must be unique in its table and use only letters,
    // digits and underscores.
    const char* name;
    // A function, so the stream is built when the test runs and not while the table is being
    // initialised.
    std::function<Bytes()> make;
    std::function<Nrbf::Record()> expected;
};

const VariantCase kVariants[] = {
    {"MonoDefaults",  // simple library name, two nulls as 0A 0A
     [] { return SaveExamples::FromHex(SaveExamples::kListsAndMissionsMonoHex); }, ListsRecord},
    {"OlderCoreLibraryVersion",
     [] { return ReplaceAll(Lists(), "mscorlib, Version=4.0.0.0", "mscorlib, Version=2.0.0.0"); },
     ListsRecord},
    {"TwoNullsAsSingleNulls",
     [] {
         // Replaces the run of two nulls by two single null records of one byte each.
         return Splice(Lists(), kNullRun, 2, {0x0a, 0x0a});
     },
     ListsRecord},
    {"TwoNullsAsLongRun",
     [] {
         // The long form 0x0e spends four bytes on the count where 0x0d spends one, so the stream
         // grows by three bytes.
         return Splice(Lists(), kNullRun, 2, Concat({{0x0e}, LittleEndian(2)}));
     },
     ListsRecord},
    {"SeparateEmptyInt32Arrays",
     [] {
         // Points the second list at a new empty array with id 8, which is then added before the
         // end. The array it referred to before must still be used elsewhere, or the decoder would
         // reject it as not reachable.
         const Bytes patched = Patch(Fresh(), kFreshHiveItemsId, LittleEndian(8));
         return BeforeEnd(patched, Concat({{0x0f}, LittleEndian(8), LittleEndian(0), {0x08}}));
     },
     [] { return ToRecord(Fields{}); }},
    {"FullMetadataForTheSecondMission",
     [] {
         // Swaps the nine-byte head for a complete class record with the same id 10 and a copy of
         // the first mission's metadata. The values after it stay where they are and are read as
         // before.
         return Splice(Lists(), kSecondMission, 9,
                       Concat({{0x05},
                               LittleEndian(10),
                               Slice(Lists(), kFirstMissionMetadata, kFirstMissionValues)}));
     },
     ListsRecord},
    {"FullMetadataForTheSecondInt32List",
     [] {
         // The same exchange for a list: type 0x04 with the list's id 4 and the metadata copied
         // from the first list, in place of the nine bytes that borrowed it.
         return Splice(
             Lists(), kHiveList, kHiveListValues - kHiveList,
             Concat({{0x04}, LittleEndian(4), Slice(Lists(), kSkinListMetadata, kSkinListValues)}));
     },
     ListsRecord},
    {"LeftoverValuesBeyondSize", [] { return Patch(Lists(), kSkinElement2, LittleEndian(77)); },
     ListsRecord},
    {"ArraysAfterTheMissions",
     [] {
         // Moves both Int32 arrays behind the mission records. The references to them come earlier
         // in either case, so the decoder may not depend on the order in which the targets arrive.
         const Bytes arrays = Slice(Lists(), kSkinArray, kMissionArray);
         return BeforeEnd(Splice(Lists(), kSkinArray, arrays.size(), {}), arrays);
     },
     ListsRecord},
};

class AcceptedVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(AcceptedVariant, DecodesToTheSameRecord) {
    const auto decoded = Decode(GetParam().make());
    ASSERT_TRUE(decoded) << decoded.Error;
    EXPECT_EQ(ContentsOf(*decoded.Value), GetParam().expected());
}

INSTANTIATE_TEST_SUITE_P(Nrbf, AcceptedVariant, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NrbfDecode, MonoStreamReencodesWithDotNetConventions) {
    const auto decoded = Decode(SaveExamples::FromHex(SaveExamples::kListsAndMissionsMonoHex));
    ASSERT_TRUE(decoded) << decoded.Error;
    const auto encoded = Nrbf::Encode(SaveLayout(), *decoded.Value, kLibrary);
    ASSERT_TRUE(encoded) << encoded.Error;
    // The Mono stream differs in its library name and in how it writes nulls. Equality with the
    // .NET bytes shows that neither difference is carried along in the decoded record.
    EXPECT_TRUE(*encoded.Value == Lists());
}

// ---------------------------------------------------------------------------------------------

struct RejectCase {
    const char* name;
    std::function<Bytes()> make;
    const char* fragment;  // part of the expected reason
};

// Entries that patch the last byte put another record type where the MessageEnd stood, so it is
// read at a record boundary. Entries that add a record use id 12 where they need one, because an
// id already taken would be rejected for that instead.
const RejectCase kRejected[] = {
    // Framing
    {"Empty", [] { return Bytes{}; }, "empty"},
    {"NotAStream", [] { return Patch(Lists(), 0, {0x01}); }, "not a serialisation stream"},
    {"MajorVersion2", [] { return Patch(Lists(), kMajor, LittleEndian(2)); }, "format version"},
    {"MinorVersion1", [] { return Patch(Lists(), kMinor, LittleEndian(1)); }, "format version"},
    {"RootId2", [] { return Patch(Lists(), kRootId, LittleEndian(2)); }, "root id"},
    {"HeaderId0", [] { return Patch(Lists(), kHeaderId, LittleEndian(0)); }, "header id"},
    {"TrailingByte",
     [] {
         return Concat({Lists(), {0x00}});
     },
     "follow the MessageEnd"},
    {"NoMessageEnd", [] { return Slice(Lists(), 0, Lists().size() - 1); }, "without a MessageEnd"},
    {"SecondHeader", [] { return BeforeEnd(Lists(), Header()); }, "second stream header"},
    // Record types
    {"UndefinedRecord", [] { return Patch(Lists(), Lists().size() - 1, {0x12}); },
     "unknown record type 0x12"},
    {"MethodCallRecord", [] { return Patch(Lists(), Lists().size() - 1, {0x15}); },
     "not part of this file's layout"},
    {"ClassWithoutTypes", [] { return Patch(Lists(), Lists().size() - 1, {0x03}); },
     "not part of this file's layout"},
    {"StringRecord",
     [] {
         // A well-formed string record holding one letter, so it is the record type that gets it
         // rejected.
         return BeforeEnd(Lists(), Concat({{0x06}, LittleEndian(12), {0x01, 'A'}}));
     },
     "not part of this file's layout"},
    {"NullOutsideArray", [] { return BeforeEnd(Lists(), {0x0a}); }, "outside any object"},
    {"InlineRecordAsMember", [] { return Patch(Lists(), kSkinRef, {0x06}); }, "inline record"},
    {"NullRunAsMember", [] { return Patch(Lists(), kSkinRef, {0x0d}); }, "only arrays may hold"},
    // Enumerations
    {"UndefinedMemberType", [] { return Patch(Lists(), kFirstMemberType, {0x08}); },
     "member type 0x8 is undefined"},
    {"NullAsPrimitive", [] { return Patch(Lists(), kLevelInfo, {0x11}); }, "not a fixed-size"},
    {"PrimitiveZero", [] { return Patch(Lists(), kLevelInfo, {0x00}); }, "names no primitive"},
    {"JaggedArray", [] { return Patch(Lists(), kArrayShape, {0x01}); }, "single-dimensional"},
    {"UndefinedArrayShape", [] { return Patch(Lists(), kArrayShape, {0x06}); }, "undefined"},
    {"Rank2", [] { return Patch(Lists(), kArrayRank, LittleEndian(2)); }, "rank 2"},
    // Strings
    {"StringLongerThanTheFile",
     [] {
         // The prefix decodes to 0x7fffffff, the largest length that fits 31 bits, so the check
         // against the remaining bytes has to catch it.
         return Concat({Header(), {0x0c}, LittleEndian(2), {0xff, 0xff, 0xff, 0xff, 0x07}});
     },
     "exceeds the remaining"},
    {"LengthPrefixPast31Bits",
     [] {
         // With 0x0f as the last byte bit 31 is set too, so the value is refused before it is
         // compared with the remaining size.
         return Concat({Header(), {0x0c}, LittleEndian(2), {0xff, 0xff, 0xff, 0xff, 0x0f}});
     },
     "does not fit 31 bits"},
    {"OverlongLengthPrefix",
     [] {
         // 0xbe 0x00 still means 62, the right length, but takes two bytes where 0x3e alone would
         // do.
         return Splice(Lists(), kLibraryLength, 1, {0xbe, 0x00});
     },
     "not written minimally"},
    {"InvalidUtf8", [] { return Patch(Lists(), kLibraryName + 3, {0xff}); }, "not valid UTF-8"},
    // Counts and lengths
    {"MemberCountPastTheEnd", [] { return Patch(Lists(), kMemberCount, LittleEndian(0x7fffffff)); },
     "member count"},
    {"NegativeMemberCount", [] { return Patch(Lists(), kMemberCount, LittleEndian(-1)); },
     "member count"},
    {"ArrayLongerThanTheFile",
     [] { return Patch(Lists(), kSkinArrayLength, LittleEndian(0x10000000)); }, "bytes, "},
    {"NegativeArrayLength", [] { return Patch(Lists(), kSkinArrayLength, LittleEndian(-4)); },
     "out of range"},
    {"HugeMissionArray",
     [] {
         // The null run is adjusted to match: 2 missions + 0x00ffffff nulls = 0x01000001 slots.
         // The array is thus filled exactly, and its size is the one thing left to object to.
         const Bytes longer = Patch(Lists(), kArrayLength, LittleEndian(0x01000001));
         return Splice(longer, kNullRun, 2, Concat({{0x0e}, LittleEndian(0x00ffffff)}));
     },
     "larger than any list"},
    {"NullRunOfZero", [] { return Patch(Lists(), kNullRun + 1, {0x00}); }, "null run of 0"},
    {"NullRunPastTheArray", [] { return Patch(Lists(), kNullRun + 1, {0x03}); }, "runs past"},
    // Ids and references
    {"DanglingReference", [] { return Patch(Lists(), kSkinRef + 1, LittleEndian(99)); },
     "no object of the stream has"},
    {"ReferenceToTheLibrary", [] { return Patch(Lists(), kHiveRefId, LittleEndian(2)); },
     "no object of the stream has"},
    {"ReferenceToIdZero", [] { return Patch(Lists(), kSkinRef + 1, LittleEndian(0)); },
     "reference to id 0"},
    {"DuplicateId", [] { return Patch(Lists(), kHiveListId, LittleEndian(3)); }, "used twice"},
    {"MetadataDefinedLater", [] { return Patch(Lists(), kHiveMetadataId, LittleEndian(5)); },
     "names no earlier record"},
    {"UndefinedLibrary", [] { return Patch(Lists(), kRootLibraryId, LittleEndian(9)); },
     "no earlier library"},
    {"ObjectReferredTwice", [] { return Patch(Lists(), kSecondSlotId, LittleEndian(9)); },
     "more than once"},
    {"NonEmptyArrayShared", [] { return Patch(Lists(), kHiveItemsId, LittleEndian(6)); },
     "more than once"},
    {"UnreachableObject",
     [] {
         // An empty Int32 array that is valid in itself, but no reference leads to id 12.
         return BeforeEnd(Lists(), Concat({{0x0f}, LittleEndian(12), LittleEndian(0), {0x08}}));
     },
     "not reachable"},
    // Layout
    {"SecondLibrary",
     [] {
         return BeforeEnd(Lists(), Concat({{0x0c}, LittleEndian(12), {0x03}, Text("Foo")}));
     },
     "2 library records"},
    {"ForeignLibrary", [] { return Patch(Lists(), kLibraryName, Text("X")); },
     "the stream's library"},
    {"WrongClassName", [] { return Patch(Lists(), kClassName + 7, Text("b")); },
     "'SaveDatb' record"},
    {"WrongMemberName", [] { return Patch(Lists(), kLevelName, Text("l")); },
     "member 1 of 'SaveData' is 'level'"},
    {"WrongMemberType", [] { return Patch(Lists(), kLevelInfo, {0x0b}); }, "not declared as Int32"},
    {"NullList", [] { return Splice(Lists(), kSkinRef, 5, {0x0a}); }, "is null"},
    {"SizeBeyondTheArray", [] { return Patch(Lists(), kSkinSize, LittleEndian(5)); },
     "_size 5 does not fit"},
    {"NegativeSize", [] { return Patch(Lists(), kSkinSize, LittleEndian(-1)); }, "does not fit"},
    {"Int32ListOfUInt32", [] { return Patch(Lists(), kSkinArrayType, {0x0f}); },
     "not an Int32 array"},
    {"MissionArrayOfAnotherClass", [] { return Patch(Lists(), kArrayElementName, Text("Q")); },
     "not an array of"},
    {"MissingMission", [] { return Patch(Lists(), kMissionSize, LittleEndian(3)); },
     "slot 2 below _size is null"},
    {"MissionBeyondSize", [] { return Patch(Lists(), kMissionSize, LittleEndian(1)); },
     "slot 1 at or above _size"},
    // Values
    {"BooleanTwo", [] { return Patch(Lists(), kVibrate, {0x02}); }, "Boolean"},
    {"SingleNaN",
     [] {
         // Little-endian for 0x7fc00000, a quiet NaN; the entry after it uses 0x7f800000, positive
         // infinity.
         return Patch(Lists(), kUnlockProgress, {0x00, 0x00, 0xc0, 0x7f});
     },
     "finite"},
    {"SingleInfinity",
     [] {
         return Patch(Lists(), kUnlockProgress, {0x00, 0x00, 0x80, 0x7f});
     },
     "finite"},
};

class RejectedStream : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RejectedStream, IsRejectedWithItsReason) {
    const auto decoded = Decode(GetParam().make());
    EXPECT_FALSE(decoded);
    // The reason is checked as well as the refusal, since a stream turned down for some other
    // cause would hide a check that no longer works.
    EXPECT_NE(decoded.Error.find(GetParam().fragment), std::string::npos) << decoded.Error;
}

INSTANTIATE_TEST_SUITE_P(Nrbf, RejectedStream, ::testing::ValuesIn(kRejected),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NrbfDecode, RejectsEveryTruncation) {
    // Covers lengths 0 to 1326; the full 1327 bytes are the valid stream and are left out.
    for (std::size_t length = 0; length < Lists().size(); ++length) {
        const auto decoded = Decode(Slice(Lists(), 0, length));
        EXPECT_FALSE(decoded) << "prefix of " << length << " bytes";
    }
}

TEST(NrbfDecode, RejectsAFileOfAnotherLayout) {
    // The mission class read as if it were the root record's class.
    const auto decoded = Nrbf::Decode(Lists(), MissionLayout(), kLibrary);
    EXPECT_FALSE(decoded);
    EXPECT_NE(decoded.Error.find("expected 'PlayerMissionData'"), std::string::npos)
        << decoded.Error;
}

TEST(NrbfDecode, HostileLengthsAllocateInProportionToTheInput) {
    // The claims go up to about two thousand million elements or bytes, while the streams are at
    // most 1330 bytes long. In the third, 2 missions + 0x7ffffefe nulls again equal the claimed
    // length.
    const Bytes hostile[] = {
        Patch(Lists(), kMemberCount, LittleEndian(0x7fffffff)),
        Patch(Lists(), kSkinArrayLength, LittleEndian(0x7ffffff0)),
        Splice(Patch(Lists(), kArrayLength, LittleEndian(0x7fffff00)), kNullRun, 2,
               Concat({{0x0e}, LittleEndian(0x7ffffefe)})),
        Concat({Header(), {0x0c}, LittleEndian(2), {0xff, 0xff, 0xff, 0xff, 0x07}}),
    };
    for (const Bytes& bytes : hostile) {
        // Created after the stream has been built, so the count covers the decoding.
        const AllocationCounter counter;
        const auto decoded = Decode(bytes);
        // Read before the checks below, which may allocate for their own messages.
        const std::size_t allocated = counter.Bytes();
        EXPECT_FALSE(decoded);
        // Without this, a counter that had stopped working would report 0 and pass the limit
        // below.
        EXPECT_GT(allocated, 0u) << "the counter saw no allocation at all";
        // For the 1327-byte streams the limit is 84,928 bytes, and for the last one, of 27 bytes,
        // it is 1,728.
        EXPECT_LT(allocated, 64 * bytes.size()) << decoded.Error;
    }
}

TEST(NrbfDecode, SurvivesThousandsOfCorruptedStreams) {
    // Fixed seed: bit flips, truncations, insertions and tampered length fields of a valid
    // stream. Whatever is accepted must re-encode to a stream that decodes to the same record.
    std::mt19937 random(20240611);
    const Bytes& valid = Lists();
    // The null run's count is a single byte, but the tampering writes four, so it also overwrites
    // the first three bytes of the mission record behind it.
    const std::size_t lengthFields[] = {kMemberCount, kSkinArrayLength, kArrayLength,
                                        kSkinSize,    kMissionSize,     kNullRun + 1};
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        Bytes bytes = valid;
        // The distribution includes its upper bound, hence size - 1. The size must not be 0, or
        // the subtraction would wrap around.
        const auto at = [&](std::size_t size) {
            return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
        };
        switch (round % 4) {
            case 0:
                // Rounds 0, 4 and 8 give 1, 2 and 3 flips, and so on in turn. Two flips can hit
                // the same bit and cancel out, so a stream may come through unchanged.
                for (int flips = 1 + round % 3; flips > 0; --flips) {
                    bytes[at(bytes.size())] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                }
                break;
            case 1:
                // The new length is at most one below the old, so at least the last byte is lost.
                bytes.resize(at(bytes.size()));
                break;
            case 2:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at(bytes.size())),
                             static_cast<std::uint8_t>(random()));
                break;
            case 3: {
                const std::size_t field = lengthFields[random() % std::size(lengthFields)];
                const std::int32_t values[] = {0, -1, 1, 0x7fffffff,
                                               static_cast<std::int32_t>(random())};
                bytes = Patch(bytes, field, LittleEndian(values[random() % std::size(values)]));
                break;
            }
        }
        const auto decoded = Decode(bytes);
        if (!decoded) {
            EXPECT_FALSE(decoded.Error.empty());
            continue;
        }
        ++accepted;
        const auto encoded = Nrbf::Encode(SaveLayout(), *decoded.Value, kLibrary);
        ASSERT_TRUE(encoded) << encoded.Error;
        const auto again = Decode(*encoded.Value);
        ASSERT_TRUE(again) << again.Error;
        // Compares the whole records, without the ContentsOf used for the accepted variants.
        EXPECT_EQ(*again.Value, *decoded.Value);
    }
    // Some flips land in plain values and still give a valid record.
    EXPECT_GT(accepted, 0);
}

}  // namespace
