// The reader against streams built record by record: every record kind a conforming
// writer may choose, and hostile streams that must be refused with their reason.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "nrbf/stream_builder.hpp"
#include "platform/nrbf.hpp"

namespace renovo::test {
namespace {

const std::string kLib = "Game, Version=1.0.0.0";
const std::string kBoolList(
    "System.Collections.Generic.List`1[[System.Boolean, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]");
// The inner list's full name, with its own assembly details, stands inside the outer brackets, so
// the item type of a list of lists is itself a list name.
const std::string kOuterList = "System.Collections.Generic.List`1[[" + std::string(kSingleList) +
                               ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

GraphObject object(std::string className, std::string library, std::vector<GraphMember> members) {
  return GraphObject{std::move(className), std::move(library), std::move(members)};
}

// A root class "Save" in library 2 with one member of binary type `type` (its additional
// information in `info`), whose value follows as `value`; `rest` comes after the root.
Stream oneMember(const char* name, int type, const Stream& info, const Stream& value, const Stream& rest = {}) {
  Stream s;
  // The root takes object id 1 and the library id 2, so callers number their own objects from 3.
  // The closing i32(2) is the class's library id; it comes after the type information and before
  // the first member value.
  s.header().library(2, kLib).u8(rec::ClassWithMembersAndTypes).classInfo(1, "Save", name).u8(type).append(info).i32(2);
  // The end record is added here, so the pieces passed in must not bring one of their own.
  return s.append(value).append(rest).end();
}

struct Decodes {
  const char* name;
  Stream stream;
  GraphObject expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of dumping the bytes of the struct.
void PrintTo(const Decodes& c, std::ostream* os) { *os << c.name; }

class RecordKinds : public ::testing::TestWithParam<Decodes> {};

TEST_P(RecordKinds, DecodeToTheirValues) {
  const NrbfReadResult r = readNrbf(GetParam().stream.bytes);
  // An ASSERT, because the comparison below dereferences the root; a refused stream stops here and
  // shows its error.
  ASSERT_TRUE(r.root) << r.error;
  EXPECT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(sameGraph(*r.root, GetParam().expected));
}

std::vector<Decodes> recordKindCases() {
  std::vector<Decodes> cases;
  {
    Stream s;
    s.header().library(2, kLib).u8(rec::ClassWithMembersAndTypes);
    s.classInfo(1, "Probe", "b", "i", "l", "f", "d", "by", "sh", "c", "dec", "s", "n");
    // A class record lists all type bytes first and the additional information after them. Nine
    // members are primitive, so nine primitive codes follow; String and Object have no additional
    // information and add nothing to that second list.
    for (int i = 0; i < 9; ++i) s.u8(bt::Primitive);
    s.u8(bt::String).u8(bt::Object);
    s.u8(pt::Boolean).u8(pt::Int32).u8(pt::Int64).u8(pt::Single).u8(pt::Double).u8(pt::Byte).u8(pt::Int16);
    s.u8(pt::Char).u8(pt::Decimal).i32(2);
    // Typed members are bare values in member order, with no record byte before them. The Char is
    // its UTF-8 bytes, here two, and the Decimal is a string. The Byte 200 and Int16 -300 are
    // expected back widened to 64-bit integers, the Char and Decimal as strings.
    s.u8(1).i32(-7).i64(std::int64_t{1} << 40).f32(1.5f).f64(-2.25).u8(200).i16(-300).u8(0xC3).u8(0xA9).str("12.5");
    // String and Object members are whole records instead, so the string brings its own object id,
    // 3, and the missing value is a null record.
    s.u8(rec::String).i32(3).str("hi").u8(rec::Null).end();
    cases.push_back({"TypedUserClassWithPrimitiveMembers", s,
                     object("Probe", kLib,
                            {{"b", true},
                             {"i", std::int32_t{-7}},
                             {"l", std::int64_t{1} << 40},
                             {"f", 1.5f},
                             {"d", -2.25},
                             {"by", std::int64_t{200}},
                             {"sh", std::int64_t{-300}},
                             {"c", std::string("\xC3\xA9")},
                             {"dec", std::string("12.5")},
                             {"s", std::string("hi")},
                             {"n", GraphValue()}})});
  }
  {
    Stream s;
    s.header().library(2, kLib).u8(rec::ClassWithMembers).classInfo(1, "Loose", "count", "name", "ratio", "missing").i32(2);
    // This class record gives names but no types, so each primitive value has to carry its type in
    // a record of its own.
    s.u8(rec::MemberPrimitiveTyped).u8(pt::Int32).i32(42);
    s.library(5, "Other");  // a library may stand between member values
    s.u8(rec::String).i32(3).str("x").u8(rec::MemberPrimitiveTyped).u8(pt::Single).f32(0.25f).u8(rec::Null).end();
    cases.push_back({"UntypedUserClassWithMemberPrimitives", s,
                     object("Loose", kLib,
                            {{"count", std::int32_t{42}},
                             {"name", std::string("x")},
                             {"ratio", 0.25f},
                             {"missing", GraphValue()}})});
  }
  {
    Stream s;
    s.header().u8(rec::SystemClassWithMembers).classInfo(1, "System.Tuple", "Item1", "Item2");
    // Both values have all bits set, and only the type code tells how to widen them: the UInt16
    // 0xFFFF must become 65535 and the SByte 0xFF must become -1.
    s.u8(rec::MemberPrimitiveTyped).u8(pt::UInt16).i16(65535).u8(rec::MemberPrimitiveTyped).u8(pt::SByte).u8(0xFF);
    s.end();
    cases.push_back({"UntypedSystemClass", s,
                     object("System.Tuple", "", {{"Item1", std::int64_t{65535}}, {"Item2", std::int64_t{-1}}})});
  }
  {
    Stream info, value, rest;
    info.str(kSingleList);
    value.ref(3);
    // The list counts 2 items in an array of 4, so only 1 and 2 may come back. The 99 stands in
    // the spare capacity and would show up if the array's length were used instead of the count.
    // The 7 is the version, which must not affect the result.
    rest.primitiveListClass(3, kSingleList, pt::Single).ref(4).i32(2).i32(7).floats(4, {1, 2, 99, 0});
    cases.push_back({"ListDefinedLaterWithSpareCapacity", oneMember("xs", bt::SystemClass, info, value, rest),
                     object("Save", kLib, {{"xs", std::vector<float>{1, 2}}})});
  }
  {
    Stream s;
    s.header().library(2, kLib).u8(rec::ClassWithMembersAndTypes).classInfo(1, "Save", "a", "b");
    s.u8(bt::SystemClass).u8(bt::SystemClass).str(kBoolList).str(kBoolList).i32(2).ref(3).ref(5);
    s.primitiveListClass(3, kBoolList, pt::Boolean).ref(4).i32(3).i32(3);
    s.u8(rec::PrimitiveArray).i32(4).i32(3).u8(pt::Boolean).u8(1).u8(0).u8(1);
    // Object 5 borrows the member names and types of object 3, so only the two ids and the values
    // are written: array 6, count 1, version 1.
    s.u8(rec::ClassWithId).i32(5).i32(3).ref(6).i32(1).i32(1);
    s.u8(rec::PrimitiveArray).i32(6).i32(1).u8(pt::Boolean).u8(0).end();
    cases.push_back({"ListReusingMetadataById", s,
                     object("Save", kLib, {{"a", std::vector<bool>{true, false, true}}, {"b", std::vector<bool>{false}}})});
  }
  {
    Stream info, value, rest;
    info.str(kOuterList);
    value.ref(3);
    rest.u8(rec::SystemClassWithMembersAndTypes).classInfo(3, kOuterList, "_items", "_size", "_version");
    rest.u8(bt::SystemClass).u8(bt::Primitive).u8(bt::Primitive).str(std::string(kSingleList) + "[]").u8(pt::Int32).u8(pt::Int32);
    rest.ref(4).i32(2).i32(2);
    // An array of shape 0 (single), rank 1 and length 8, for a list that counts only 2 items.
    rest.u8(rec::BinaryArray).i32(4).u8(0).i32(1).i32(8).u8(bt::SystemClass).str(kSingleList);
    // Each null run fills several slots with one record: 2 references + 3 nulls + 2 nulls + 1 null
    // make the declared 8. A reader that took a run for one item would go on looking for items in
    // the records after the array.
    rest.ref(5).ref(7).u8(rec::NullRun256).u8(3).u8(rec::NullRun).i32(2).u8(rec::Null);
    rest.primitiveListClass(5, kSingleList, pt::Single).ref(6).i32(3).i32(3).floats(6, {1, 2, 3});
    rest.u8(rec::ClassWithId).i32(7).i32(5).ref(8).i32(3).i32(3).floats(8, {4, 5, 6, 0});
    cases.push_back({"ListOfListsWithNullRuns", oneMember("pos", bt::SystemClass, info, value, rest),
                     object("Save", kLib, {{"pos", GraphFloatLists{{1, 2, 3}, {4, 5, 6}}}})});
  }
  {
    Stream info, value, rest;
    info.str("Ints");
    value.ref(3);
    rest.u8(rec::SystemClassWithMembersAndTypes).classInfo(3, "Ints", "_items", "_size", "_version");
    // The class is called just "Ints" and its items are declared as an object array, so the
    // element type has to come from the items themselves. With a count of 2, the null in the third
    // slot is spare capacity and does no harm.
    rest.u8(bt::ObjectArray).u8(bt::Primitive).u8(bt::Primitive).u8(pt::Int32).u8(pt::Int32).ref(4).i32(2).i32(9);
    rest.u8(rec::ObjectArray).i32(4).i32(3).u8(rec::MemberPrimitiveTyped).u8(pt::Int32).i32(10);
    rest.u8(rec::MemberPrimitiveTyped).u8(pt::Int32).i32(-20).u8(rec::Null);
    cases.push_back({"ObjectArrayOfMemberPrimitives", oneMember("ns", bt::SystemClass, info, value, rest),
                     object("Save", kLib, {{"ns", std::vector<std::int32_t>{10, -20}}})});
  }
  {
    Stream info, value, rest;
    info.str("Names");
    value.ref(3);
    rest.u8(rec::SystemClassWithMembersAndTypes).classInfo(3, "Names", "_items", "_size", "_version");
    rest.u8(bt::StringArray).u8(bt::Primitive).u8(bt::Primitive).u8(pt::Int32).u8(pt::Int32).ref(4).i32(2).i32(2);
    // The first string is defined in place, the second is a reference to object 9, which follows
    // only after the array, so items can be resolved only once the later records are known. The
    // null lies past the count of 2.
    rest.u8(rec::StringArray).i32(4).i32(3).u8(rec::String).i32(5).str("a").ref(9).u8(rec::Null);
    rest.u8(rec::String).i32(9).str("b");
    cases.push_back({"StringArrayWithALaterString", oneMember("names", bt::SystemClass, info, value, rest),
                     object("Save", kLib, {{"names", std::vector<std::string>{"a", "b"}}})});
  }
  {
    Stream info, value;
    info.u8(pt::Int32);
    // The array record stands where the member's value is expected, with no reference, and repeats
    // the item type the class record already gave.
    value.u8(rec::PrimitiveArray).i32(3).i32(2).u8(pt::Int32).i32(5).i32(6);
    cases.push_back({"InlinePrimitiveArray", oneMember("xs", bt::PrimitiveArray, info, value),
                     object("Save", kLib, {{"xs", std::vector<std::int32_t>{5, 6}}})});
  }
  {
    Stream value;  // 2 x 2, with lower bounds
    // Shape 5 is rectangular with offsets: after the rank of 2 come both lengths (2, 2), then both
    // lower bounds (1, 1), then the item type. If the bounds were not read, the first 1 would be
    // taken for the item type.
    value.u8(rec::BinaryArray).i32(3).u8(5).i32(2).i32(2).i32(2).i32(1).i32(1).u8(bt::Primitive).u8(pt::Int32);
    // The four items come back as one flat list in stream order; neither the shape nor the bounds
    // survive in the value.
    value.i32(1).i32(2).i32(3).i32(4);
    cases.push_back({"RectangularBinaryArrayWithOffsets", oneMember("grid", bt::Object, {}, value),
                     object("Save", kLib, {{"grid", std::vector<std::int32_t>{1, 2, 3, 4}}})});
  }
  {
    Stream info, value;
    info.u8(pt::Single);
    // Shape 1 is jagged: one dimension of length 2 whose items are arrays of Single. The inner
    // arrays follow as records within the outer one and become rows of length 1 and 2.
    value.u8(rec::BinaryArray).i32(3).u8(1).i32(1).i32(2).u8(bt::PrimitiveArray).u8(pt::Single);
    value.floats(4, {1}).floats(5, {2, 3});
    cases.push_back({"JaggedBinaryArray", oneMember("rows", bt::Object, {}, value),
                     object("Save", kLib, {{"rows", GraphFloatLists{{1}, {2, 3}}}})});
  }
  {
    Stream s;
    s.header().library(2, kLib).u8(rec::ClassWithMembersAndTypes).classInfo(1, "Node", "value", "next", "last");
    s.u8(bt::Primitive).u8(bt::Class).u8(bt::Class).u8(pt::Int32).str("Node").i32(2).str("Node").i32(2).i32(2);
    // `next` refers ahead to object 3, which stands at the top level after the root, while `last`
    // is object 4 defined on the spot. Both reuse the root's metadata (id 1), and object 4 is
    // complete with its value 3 and two nulls before the root ends.
    s.i32(1).ref(3).u8(rec::ClassWithId).i32(4).i32(1).i32(3).u8(rec::Null).u8(rec::Null);  // `last` inline
    s.u8(rec::ClassWithId).i32(3).i32(1).i32(2).u8(rec::Null).u8(rec::Null).end();
    const GraphObject leaf2 = object("Node", kLib, {{"value", std::int32_t{2}}, {"next", {}}, {"last", {}}});
    const GraphObject leaf3 = object("Node", kLib, {{"value", std::int32_t{3}}, {"next", {}}, {"last", {}}});
    cases.push_back({"NestedObjectsByReferenceAndInline", s,
                     object("Node", kLib,
                            {{"value", std::int32_t{1}},
                             {"next", GraphValue::object(leaf2)},
                             {"last", GraphValue::object(leaf3)}})});
  }
  return cases;
}

// The case names become test names, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Streams, RecordKinds, ::testing::ValuesIn(recordKindCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- hostile streams

struct Refused {
  const char* name;
  Stream stream;
  std::string reason;  // a part of the error
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class HostileStreams : public ::testing::TestWithParam<Refused> {};

TEST_P(HostileStreams, AreRefusedWithTheirReason) {
  const NrbfReadResult r = readNrbf(GetParam().stream.bytes);
  EXPECT_FALSE(r.root);
  // A part of the message is enough to match, which ties each case to its own reason: a stream
  // refused for some other cause still fails the test.
  EXPECT_NE(r.error.find(GetParam().reason), std::string::npos) << r.error;
}

// A Node chain: `depth` objects, each `next` the one after it, inline or by reference.
Stream chain(int depth, bool inlined) {
  Stream s;
  s.header().library(2, kLib).u8(rec::ClassWithMembersAndTypes).classInfo(1, "Node", "next");
  s.u8(bt::Class).str("Node").i32(2).i32(2);
  if (inlined) {
    // Each object's only member value is the next object's record, so the objects nest inside one
    // another and a single null closes the innermost one.
    for (int i = 2; i <= depth; ++i) s.u8(rec::ClassWithId).i32(i).i32(1);
    s.u8(rec::Null);
  } else {
    s.ref(2);
    for (int i = 2; i <= depth; ++i) {
      s.u8(rec::ClassWithId).i32(i).i32(1);
      // Here the objects stand side by side and only the references form the chain. The last one
      // gets a null, since a reference to depth + 1 would be refused as undefined and not for its
      // depth.
      if (i < depth) s.ref(i + 1);
      else s.u8(rec::Null);
    }
  }
  return s.end();
}

Stream intList(std::int32_t size, std::int32_t capacity) {
  Stream info, value, rest;
  info.str("Ints");
  value.ref(3);
  // `size` is what the list claims and `capacity` is how many items the array holds. They are
  // independent, so (1, 1) gives a valid stream, while (5, 3) and (-1, 3) give lists whose claim
  // cannot be met.
  rest.primitiveListClass(3, "Ints", pt::Int32).ref(4).i32(size).i32(0);
  rest.u8(rec::PrimitiveArray).i32(4).i32(capacity).u8(pt::Int32);
  for (int i = 0; i < capacity; ++i) rest.i32(i);
  return oneMember("ns", bt::SystemClass, info, value, rest);
}

// A member "pos" holding a list of lists (object 3) of `count` items, whose item array
// (object 4) holds the records in `rows`; `rest` follows at the top level.
Stream listOfLists(std::int32_t count, const Stream& rows, const Stream& rest = {}) {
  Stream info, value, more;
  info.str(kOuterList);
  value.ref(3);
  more.u8(rec::SystemClassWithMembersAndTypes).classInfo(3, kOuterList, "_items", "_size", "_version");
  more.u8(bt::SystemClass).u8(bt::Primitive).u8(bt::Primitive).str(std::string(kSingleList) + "[]");
  // `count` serves as list size, version and array length alike, so `rows` must hold exactly that
  // many items unless the case is meant to fail earlier. Ids 3 and 4 are taken; rows start at 5.
  more.u8(pt::Int32).u8(pt::Int32).ref(4).i32(count).i32(count);
  more.u8(rec::BinaryArray).i32(4).u8(0).i32(1).i32(count).u8(bt::SystemClass).str(kSingleList);
  return oneMember("pos", bt::SystemClass, info, value, more.append(rows).append(rest));
}

std::vector<Refused> hostileCases() {
  std::vector<Refused> cases;
  Stream good = intList(1, 1);
  // The end record is a single byte, so dropping the last byte removes exactly that record. The
  // stream is taken by value, which leaves `good` intact for the cases after it.
  auto withoutEnd = [](Stream s) {
    s.bytes.pop_back();
    return s;
  };
  cases.push_back({"Empty", Stream{}, "empty"});
  {
    Stream s;
    s.u8(rec::ClassWithMembers).i32(1);
    cases.push_back({"NoHeader", s, "not with a SerializationHeader"});
  }
  {
    Stream s;
    // The header is written by hand as root id 1, header id -1, major version 2 and minor version
    // 0, to get a version other than the one header() writes.
    s.u8(rec::Header).i32(1).i32(-1).i32(2).i32(0).end();
    cases.push_back({"OtherVersion", s, "version 2.0"});
  }
  // The calls, a number that is no record type, and records that make sense only as a value inside
  // an object or array are all refused at the top level, each with its own wording.
  for (auto [name, type, what] : {std::tuple{"MethodCall", rec::MethodCall, "MethodCall"},
                                  std::tuple{"MethodReturn", rec::MethodReturn, "MethodReturn"},
                                  std::tuple{"UnknownRecord", 30, "a type 30 record stands outside"},
                                  std::tuple{"TopLevelReference", rec::Reference, "MemberReference record stands outside"},
                                  std::tuple{"TopLevelNull", rec::Null, "ObjectNull record stands outside"}}) {
    Stream s;
    s.header().u8(type).i32(0).i32(0).end();
    cases.push_back({name, s, what});
  }
  cases.push_back({"NoEndRecord", withoutEnd(good), "ends before its end record"});
  {
    Stream s = good;
    s.u8(0);
    cases.push_back({"BytesAfterTheEnd", s, "1 bytes after the end record"});
  }
  {
    Stream s;
    // The name claims 1000 bytes and only a few follow, so the length has to be checked against
    // what is left of the stream.
    s.header().library(2, kLib).u8(rec::ClassWithMembers).i32(1).varint(1000).str("Save");
    cases.push_back({"StringLongerThanTheStream", s, "a class name of 1000 bytes"});
  }
  {
    Stream s;
    // A set high bit means another length byte follows. Five such bytes already make 35 bits of
    // length, so one that asks for a sixth is refused even though every bit of the value is zero.
    s.header().u8(rec::Library).i32(2).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0);
    cases.push_back({"LengthOfSixBytes", s, "the length of a library name is over 2^31 - 1"});
  }
  {
    Stream s;
    // Five bytes is a permitted length, but the value is too large: four groups of seven ones and
    // 0x0F shifted by 28 make 2^32 - 1. A last byte of 0x07 would give just 2^31 - 1.
    s.header().u8(rec::Library).i32(2).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x0F);
    cases.push_back({"LengthOver2To31", s, "over 2^31 - 1"});
  }
  {
    Stream s;
    // No member names follow the count, so it must be refused before room is made for two billion
    // names.
    s.header().library(2, kLib).u8(rec::ClassWithMembers).i32(1).str("Save").i32(0x7fffffff).end();
    cases.push_back({"HugeMemberCount", s, "member count of 2147483647"});
  }
  {
    Stream s;
    s.header().library(2, kLib).u8(rec::ClassWithMembers).i32(1).str("Save").i32(-1).end();
    cases.push_back({"NegativeMemberCount", s, "negative member count"});
  }
  {
    Stream s;
    // The items would need about 8 GB and the stream holds one of them, so the count has to be
    // weighed against the remaining bytes before the array is allocated.
    s.header().u8(rec::PrimitiveArray).i32(3).i32(0x7fffffff).u8(pt::Single).f32(1).end();
    cases.push_back({"HugePrimitiveArray", s, "an array of 2147483647 Single items"});
  }
  {
    // A run may legally fill a huge array; a list counting over its nulls must not make room for them.
    Stream info, value, rest;
    info.str("Lists");
    value.ref(3);
    rest.u8(rec::SystemClassWithMembersAndTypes).classInfo(3, "Lists", "_items", "_size");
    rest.u8(bt::ObjectArray).u8(bt::Primitive).u8(pt::Int32).ref(4).i32(0x7fffffff);
    // One short record fills the whole array, so the array itself is in order. The failure comes
    // from the list, which counts every one of those nulls as an item.
    rest.u8(rec::ObjectArray).i32(4).i32(0x7fffffff).u8(rec::NullRun).i32(0x7fffffff);
    cases.push_back({"ListCountingOverAHugeNullRun", oneMember("xs", bt::SystemClass, info, value, rest), "null among"});
  }
  {
    Stream value;
    value.u8(rec::ObjectArray).i32(3).i32(2).u8(rec::NullRun256).u8(3);
    cases.push_back({"NullRunOverrunningItsArray", oneMember("xs", bt::Object, {}, value),
                     "a run of 3 nulls where 2 items are left"});
  }
  {
    Stream value;
    value.u8(rec::NullRun256).u8(1);
    cases.push_back({"NullRunAsAMember", oneMember("xs", bt::Object, {}, value), "null run outside an array"});
  }
  {
    Stream value, rest;
    value.u8(rec::String).i32(3).str("a");
    // The first object 3 is inline in the root and the second at the top level, so ids must be
    // unique across both places.
    rest.u8(rec::String).i32(3).str("b");
    cases.push_back({"IdDefinedTwice", oneMember("s", bt::String, {}, value, rest), "object 3 is defined twice"});
  }
  {
    // 0x7ffffff0 is 2147483632. Duplicates have to be noticed for ids this far apart too, where a
    // table indexed by id would need over two billion entries.
    Stream value, rest;
    value.u8(rec::String).i32(0x7ffffff0).str("a");
    rest.u8(rec::String).i32(0x7ffffff0).str("b");
    cases.push_back({"FarIdDefinedTwice", oneMember("s", bt::String, {}, value, rest), "object 2147483632 is defined twice"});
  }
  {
    Stream value;
    value.ref(40);
    cases.push_back({"ReferenceToNothing", oneMember("s", bt::String, {}, value), "object 40, which the stream never defines"});
  }
  {
    Stream value;
    value.u8(rec::ClassWithId).i32(3).i32(77);
    cases.push_back({"ClassWithIdOfUnknownMetadata", oneMember("o", bt::Object, {}, value), "object 77, which is no class"});
  }
  {
    Stream value;
    value.u8(rec::ClassWithId).i32(3).i32(1).u8(rec::Null);  // reuses a string's id as metadata
    Stream s;
    // Unlike 77 in the case before, object 5 exists, but it is a string with no members to reuse,
    // so finding the id is not enough.
    s.header().library(2, kLib).u8(rec::String).i32(5).str("x").u8(rec::ClassWithId).i32(1).i32(5).end();
    cases.push_back({"ClassWithIdOfAString", s, "object 5, which is no class"});
  }
  {
    Stream s;
    s.header().u8(rec::ClassWithMembers).classInfo(1, "Save").i32(9).end();
    cases.push_back({"UnknownLibrary", s, "library 9 is never defined"});
  }
  {
    Stream s;
    s.header().library(2, kLib).library(2, "Again").end();
    cases.push_back({"LibraryDefinedTwice", s, "library 2 is defined twice"});
  }
  // Both chains are 100 objects deep against a limit of 64. The inline one nests its records; the
  // other is flat in the stream and becomes deep only when its references are followed, so the
  // limit has to hold for both.
  cases.push_back({"DeepInlineNesting", chain(100, true), "nested deeper than 64"});
  cases.push_back({"LongReferenceChain", chain(100, false), "nested deeper than 64"});
  {
    Stream s;
    s.header().library(2, kLib).u8(rec::ClassWithMembersAndTypes).classInfo(1, "Node", "next");
    s.u8(bt::Class).str("Node").i32(2).i32(2).ref(1).end();
    cases.push_back({"SelfReference", s, "a reference cycle through object 1"});
  }
  {
    Stream s;
    s.header().library(2, kLib).u8(rec::ClassWithMembersAndTypes).classInfo(1, "Node", "next");
    // The root leads to 3, 3 to 4 and 4 back to 3. The root is not part of the loop, so the error
    // must name object 3, where the path first meets itself.
    s.u8(bt::Class).str("Node").i32(2).i32(2).ref(3).u8(rec::ClassWithId).i32(3).i32(1).ref(4);
    s.u8(rec::ClassWithId).i32(4).i32(1).ref(3).end();
    cases.push_back({"ReferenceCycle", s, "a reference cycle through object 3"});
  }
  {
    Stream value;
    value.u8(rec::ObjectArray).i32(3).i32(1).ref(3);
    cases.push_back({"ArrayHoldingItself", oneMember("xs", bt::Object, {}, value), "a reference cycle through object 3"});
  }
  for (auto [name, rank, what] : {std::tuple{"RankZero", 0, "rank 0"}, std::tuple{"RankThousand", 1000, "rank 1000"}}) {
    Stream value;
    // No lengths follow the rank, so the rank has to be refused before the lengths are read.
    value.u8(rec::BinaryArray).i32(3).u8(2).i32(rank);
    cases.push_back({name, oneMember("xs", bt::Object, {}, value), what});
  }
  {
    Stream value;
    // Each length is fine alone, but 65536 * 65536 is 2^32, which wraps to 0 in 32 bits. The
    // product therefore has to be checked in a wider type or before multiplying.
    value.u8(rec::BinaryArray).i32(3).u8(2).i32(2).i32(65536).i32(65536).u8(bt::Object);
    cases.push_back({"ArrayOfTooManyItems", oneMember("xs", bt::Object, {}, value), "more than 2^31 - 1 items"});
  }
  {
    Stream value;
    value.u8(rec::BinaryArray).i32(3).u8(9).i32(1).i32(1).u8(bt::Object).u8(rec::Null);
    cases.push_back({"UnknownArrayShape", oneMember("xs", bt::Object, {}, value), "array shape 9"});
  }
  {
    Stream info, value;
    info.u8(pt::Boolean);
    value.u8(2);
    cases.push_back({"BooleanOfTwo", oneMember("b", bt::Primitive, info, value), "a Boolean of 2"});
  }
  {
    Stream value;
    // The first item is valid and the second is not, so every item of a Boolean array must be
    // checked, not just a lone member.
    value.u8(rec::PrimitiveArray).i32(3).i32(2).u8(pt::Boolean).u8(1).u8(7);
    cases.push_back({"BooleanArrayItemOfSeven", oneMember("b", bt::Object, {}, value), "a Boolean of 7"});
  }
  // Null and String do have type codes, 17 and 18, but neither stands for a primitive value, so
  // they are refused just like the unassigned 4.
  for (auto [name, code, what] : {std::tuple{"PrimitiveCodeFour", 4, "primitive type 4 has no value"},
                                  std::tuple{"PrimitiveCodeNull", pt::Null, "primitive type 17 has no value"},
                                  std::tuple{"PrimitiveCodeString", pt::String, "primitive type 18 has no value"}}) {
    Stream info, value;
    info.u8(code);
    value.i32(0);
    cases.push_back({name, oneMember("x", bt::Primitive, info, value), what});
  }
  {
    Stream value;
    cases.push_back({"BinaryTypeNine", oneMember("x", 9, {}, value), "binary type 9"});
  }
  {
    Stream info, value;
    info.u8(pt::Char);
    // 0xFF can never begin a UTF-8 character, so there is no telling how many bytes this Char
    // would take.
    value.u8(0xFF);
    cases.push_back({"CharNotUtf8", oneMember("c", bt::Primitive, info, value), "Char that is not UTF-8"});
  }
  {
    Stream info, value;
    info.u8(pt::UInt64);
    // The bits of -1 read as unsigned are 2^64 - 1, above the 2^63 - 1 a signed 64-bit integer can
    // hold. The value is refused instead of coming back as -1.
    value.i64(-1);
    cases.push_back({"UInt64OverInt64", oneMember("u", bt::Primitive, info, value), "more than a 64-bit integer holds"});
  }
  cases.push_back({"ListCountOverItsArray", intList(5, 3), "counts 5 items in an array of 3"});
  cases.push_back({"NegativeListCount", intList(-1, 3), "counts -1 items"});
  {
    Stream s;
    // The header names object 7 as the root, while the only object in the stream is 1.
    s.header(7).library(2, kLib).u8(rec::String).i32(1).str("x").end();
    cases.push_back({"RootNeverDefined", s, "root object 7 is never defined"});
  }
  {
    Stream s;
    s.header().u8(rec::String).i32(1).str("x").end();
    cases.push_back({"RootIsAString", s, "root object 1 is not a class object"});
  }
  {
    Stream value;
    value.u8(rec::Header);
    cases.push_back({"HeaderInsideAnObject", oneMember("o", bt::Object, {}, value),
                     "a SerializationHeader record inside an object"});
  }
  {
    Stream value;
    // A single Double member is read, as in the Probe case, but an array of them is refused.
    value.u8(rec::PrimitiveArray).i32(3).i32(1).u8(pt::Double).f64(1);
    cases.push_back({"ArrayOfDoubles", oneMember("xs", bt::Object, {}, value), "holds Double items"});
  }
  {
    Stream value;
    value.u8(rec::ObjectArray).i32(3).i32(2).u8(rec::MemberPrimitiveTyped).u8(pt::Int32).i32(1);
    value.u8(rec::MemberPrimitiveTyped).u8(pt::Single).f32(1);
    cases.push_back({"MixedObjectArray", oneMember("xs", bt::Object, {}, value), "mixes Int32 items"});
  }
  {
    Stream rows;
    // Object 3 is the list whose array holds this row, so the loop runs through both the list and
    // its array.
    rows.ref(3);
    cases.push_back({"ListOfListsHoldingItself", listOfLists(1, rows), "a reference cycle through object 3"});
  }
  {
    // One row of 1000 floats, 2000 times over.
    Stream rows, rest;
    // Each reference takes five bytes but stands for 1000 floats: a stream of some 14 KB would
    // grow to two million floats, or 8 MB. The limit on repeated use has to count rows copied into
    // a list of lists.
    for (int i = 0; i < 2000; ++i) rows.ref(5);
    rest.primitiveListClass(5, kSingleList, pt::Single).ref(6).i32(1000).i32(1000);
    rest.u8(rec::PrimitiveArray).i32(6).i32(1000).u8(pt::Single);
    for (int i = 0; i < 1000; ++i) rest.f32(static_cast<float>(i));
    cases.push_back({"RowReferredToThousandsOfTimes", listOfLists(2000, rows, rest), "more often than the stream's size"});
  }
  {
    Stream rows, rest;
    rows.ref(5);
    rest.primitiveListClass(5, kSingleList, pt::Single).ref(6).i32(5).i32(5).floats(6, {1, 2, 3});
    cases.push_back({"RowCountingOverItsArray", listOfLists(1, rows, rest), "counts 5 items in an array of 3"});
  }
  {
    Stream rows, rest;
    rows.ref(5);
    // The array declares its items as lists of Single, yet the row it refers to holds an Int32, so
    // the referred object has to be checked and not the declaration.
    rest.primitiveListClass(5, "Ints", pt::Int32).ref(6).i32(1).i32(1);
    rest.u8(rec::PrimitiveArray).i32(6).i32(1).u8(pt::Int32).i32(7);
    cases.push_back({"RowOfIntegers", listOfLists(1, rows, rest), "array 4 holds items other than lists of Single"});
  }
  {
    Stream rows;
    rows.u8(rec::Null);
    cases.push_back({"NullRow", listOfLists(1, rows), "array 4 has a null among its first 1 items"});
  }
  {
    // One array of 1000 floats, referred to by 2000 members: far more values than bytes.
    constexpr int kMembers = 2000;
    Stream s;
    // The class record is written out by hand because the member names are generated in a loop:
    // id, class name, member count, then the names.
    s.header().library(2, kLib).u8(rec::ClassWithMembersAndTypes).i32(1).str("Save").i32(kMembers);
    for (int i = 0; i < kMembers; ++i) s.str("m" + std::to_string(i));
    // All type bytes come before all primitive codes, so these loops cannot be merged into one.
    for (int i = 0; i < kMembers; ++i) s.u8(bt::PrimitiveArray);
    for (int i = 0; i < kMembers; ++i) s.u8(pt::Single);
    s.i32(2);
    // The same growth as with the repeated rows, but through members of the root instead of rows
    // of a list, so the limit must cover both routes.
    for (int i = 0; i < kMembers; ++i) s.ref(3);
    s.u8(rec::PrimitiveArray).i32(3).i32(1000).u8(pt::Single);
    for (int i = 0; i < 1000; ++i) s.f32(static_cast<float>(i));
    cases.push_back({"OneArrayReferredToThousandsOfTimes", s.end(), "more often than the stream's size allows"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Streams, HostileStreams, ::testing::ValuesIn(hostileCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NrbfReader, ErrorsNameTheMemberThatFailed) {
  const NrbfReadResult r = readNrbf(intList(5, 3).bytes);
  // rfind with position 0 matches only at the very start, so the message has to begin with the
  // member and class, not merely mention them.
  EXPECT_EQ(r.error.rfind("member ns of Save: ", 0), 0u) << r.error;
}

}  // namespace
}  // namespace renovo::test
