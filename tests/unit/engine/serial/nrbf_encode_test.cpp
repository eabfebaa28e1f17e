// The encoder against the reference streams of the .NET serialiser, and its refusals.

#include "platform/serial.h"
#include "unit/engine/serial/save_examples.h"
#include "unit/engine/serial/save_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace SaveShape;

struct ReferenceCase {
    const char* name;
    Fields fields;
    std::string_view hex;
};

const ReferenceCase kReferenceCases[] = {
    {"FreshRecord", Fields{}, SaveExamples::kFreshRecordHex},
    {"ListsAndMissions", ListsAndMissions(), SaveExamples::kListsAndMissionsHex},
    {"NonZeroScalars", NonZeroScalars(), SaveExamples::kNonZeroScalarsHex},
};

class ReferenceStream : public ::testing::TestWithParam<ReferenceCase> {};

// Offset and hex of the first difference, so a failure says where the layout went wrong.
std::string FirstDifference(const Bytes& actual, const Bytes& expected) {
    // Looks through the length both streams share; if that part agrees, one is a prefix of the
    // other and the sizes tell them apart.
    const std::size_t common = std::min(actual.size(), expected.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (actual[i] != expected[i]) {
            return "byte " + std::to_string(i) + ": " + std::to_string(actual[i]) + " instead of " +
                   std::to_string(expected[i]);
        }
    }
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
}

TEST_P(ReferenceStream, EncodesByteForByte) {
    const auto encoded = Nrbf::Encode(SaveLayout(), ToRecord(GetParam().fields), kLibrary);
    ASSERT_TRUE(encoded) << encoded.Error;
    const Bytes expected = SaveExamples::FromHex(GetParam().hex);
    EXPECT_TRUE(*encoded.Value == expected) << FirstDifference(*encoded.Value, expected);
}

TEST_P(ReferenceStream, DecodesToTheSameRecordAndReencodesIdentically) {
    const Bytes bytes = SaveExamples::FromHex(GetParam().hex);
    const auto decoded = Nrbf::Decode(bytes, SaveLayout(), kLibrary);
    ASSERT_TRUE(decoded) << decoded.Error;
    EXPECT_EQ(ContentsOf(*decoded.Value), ToRecord(GetParam().fields));

    // Encodes the decoded record itself, so whatever the stream's bytes depend on has to survive
    // decoding, not just the contents compared above.
    const auto again = Nrbf::Encode(SaveLayout(), *decoded.Value, kLibrary);
    ASSERT_TRUE(again) << again.Error;
    EXPECT_TRUE(*again.Value == bytes) << FirstDifference(*again.Value, bytes);
}

INSTANTIATE_TEST_SUITE_P(Nrbf, ReferenceStream, ::testing::ValuesIn(kReferenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NrbfEncode, KeepsTheCapacityAndVersionOfAList) {
    Nrbf::Record record = ToRecord(WithLists({1, 2, 3}, {{1, 2, true}}));
    // Members are found by position: 7 and 8 hold Int32 lists, 13 the missions. std::get throws if
    // the member holds another kind, so a changed layout shows up here.
    auto& skins = std::get<Nrbf::Int32List>(record.Members[7]);
    skins.Capacity = 300;
    skins.Version = 41;
    auto& missions = std::get<Nrbf::RecordList>(record.Members[13]);
    // 299 is past 255, the most that the short run's one-byte count can hold, so the form with a
    // four-byte count is needed.
    missions.Capacity = 300;  // 299 trailing nulls: one ObjectNullMultiple run
    missions.Version = -7;
    auto& hives = std::get<Nrbf::Int32List>(record.Members[8]);
    // This list is empty, so a capacity of 0 is enough for its items and has to come back as 0.
    hives.Capacity = 0;
    hives.Version = 0;

    const auto encoded = Nrbf::Encode(SaveLayout(), record, kLibrary);
    ASSERT_TRUE(encoded) << encoded.Error;
    const auto decoded = Nrbf::Decode(*encoded.Value, SaveLayout(), kLibrary);
    ASSERT_TRUE(decoded) << decoded.Error;
    EXPECT_EQ(*decoded.Value, record);
}

TEST(NrbfEncode, CapacityBelowTheItemCountFallsBackToGrowth) {
    Nrbf::Record record = ToRecord(WithLists({1, 2, 3, 4, 5}, {}));
    std::get<Nrbf::Int32List>(record.Members[7]).Capacity = 2;
    const auto encoded = Nrbf::Encode(SaveLayout(), record, kLibrary);
    ASSERT_TRUE(encoded) << encoded.Error;
    const auto decoded = Nrbf::Decode(*encoded.Value, SaveLayout(), kLibrary);
    ASSERT_TRUE(decoded) << decoded.Error;
    // Capacity 2 cannot hold five items, so it is replaced by what growth would give: 4, then
    // doubled to 8.
    EXPECT_EQ(std::get<Nrbf::Int32List>(decoded.Value->Members[7]).Capacity, 8);
}

TEST(NrbfEncode, RefusesRecordsItsDecoderWouldReject) {
    struct Case {
        const char* name;
        Nrbf::Record record;
        const char* fragment;
    };
    Nrbf::Record nan = ToRecord({});
    nan.Members[4] = std::numeric_limits<float>::quiet_NaN();
    Nrbf::Record infinite = ToRecord({});
    infinite.Members[4] = std::numeric_limits<float>::infinity();
    Nrbf::Record wrongKind = ToRecord({});
    // Member 1 is an Int32 in the layout, so a float does not fit it.
    wrongKind.Members[1] = 1.5f;
    Nrbf::Record tooFew = ToRecord({});
    tooFew.Members.pop_back();
    Nrbf::Record huge = ToRecord({});
    // The list has no items; the capacity alone must be enough for the refusal.
    std::get<Nrbf::Int32List>(huge.Members[8]).Capacity = Nrbf::MaxListCapacity + 1;
    Nrbf::Record badMission = ToRecord(WithLists({}, {{1, 1, true}}));
    // The third value of a mission is a Boolean. Putting an integer there checks that the encoder
    // looks inside list items too.
    std::get<Nrbf::RecordList>(badMission.Members[13]).Items[0].Members[2] = 3;

    const Case cases[] = {
        {"NaN Single", nan, "not finite"},
        {"infinite Single", infinite, "not finite"},
        {"value of another kind", wrongKind, "another kind"},
        {"missing member", tooFew, "15 values for 16 members"},
        {"oversized list", huge, "larger than the largest list"},
        {"bad value inside a list item", badMission, "another kind"},
    };
    for (const Case& c : cases) {
        const auto encoded = Nrbf::Encode(SaveLayout(), c.record, kLibrary);
        EXPECT_FALSE(encoded) << c.name;
        EXPECT_NE(encoded.Error.find(c.fragment), std::string::npos)
            << c.name << ": " << encoded.Error;
    }
}

TEST(NrbfEncode, LongNamesUseMultiByteLengthPrefixes) {
    // A long library name pushes the mission list's type name past 127 bytes.
    const std::string library = "AVeryLongLibraryNameForTheGameCode" + std::string(40, 'x') +
                                ", Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const Nrbf::Record record = ToRecord(WithLists({}, {{4, 5, false}}));
    // The library name alone has 34 + 40 + 55 = 129 bytes, so its own prefix already needs two
    // bytes, 0x81 0x01.
    const auto encoded = Nrbf::Encode(SaveLayout(), record, library);
    ASSERT_TRUE(encoded) << encoded.Error;
    const auto decoded = Nrbf::Decode(*encoded.Value, SaveLayout(), library);
    ASSERT_TRUE(decoded) << decoded.Error;
    EXPECT_EQ(ContentsOf(*decoded.Value), record);
}

TEST(NrbfEncode, NestedListsOfRecordsRoundTripUpToTheNestingLimit) {
    // A tree node holding a list of nodes: each level is one record deeper.
    Nrbf::ClassLayout node{"Node", {}};
    // The members are set after the node exists because the list refers to the layout that
    // contains it. The layout holds a plain pointer to itself, so node must stay in place while it
    // is used.
    node.Members = {{"Value", Nrbf::MemberKind::Int32},
                    {"Children", Nrbf::MemberKind::RecordList, &node}};
    // Builds from the innermost record outwards. chain(2) starts with value 2, wraps it in 1 and
    // then in 0, which makes three records with 0 as the root.
    const auto chain = [](int depth) {
        Nrbf::Record leaf{{std::int32_t{depth}, Nrbf::RecordList{}}};
        for (int level = depth - 1; level >= 0; --level) {
            Nrbf::RecordList children;
            // The old leaf is moved into the list before the next line assigns it anew, so no
            // subtree is copied on the way up.
            children.Items.push_back(std::move(leaf));
            leaf = Nrbf::Record{{std::int32_t{level}, std::move(children)}};
        }
        return leaf;
    };

    // The root counts as level 0, so chain(64) has 65 records and reaches level 64, the deepest
    // one allowed. chain(65) below goes one further and must be refused while encoding.
    const Nrbf::Record deepest = chain(64);
    const auto encoded = Nrbf::Encode(node, deepest, kLibrary);
    ASSERT_TRUE(encoded) << encoded.Error;
    const auto decoded = Nrbf::Decode(*encoded.Value, node, kLibrary);
    ASSERT_TRUE(decoded) << decoded.Error;
    EXPECT_EQ(ContentsOf(*decoded.Value), deepest);

    const auto tooDeep = Nrbf::Encode(node, chain(65), kLibrary);
    EXPECT_FALSE(tooDeep);
    EXPECT_NE(tooDeep.Error.find("deeper than 64"), std::string::npos) << tooDeep.Error;
}

}  // namespace
