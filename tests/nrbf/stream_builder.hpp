#pragma once
// Builds MS-NRBF streams byte by byte, so that tests state each record's layout themselves
// rather than trusting the writer under test.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace renovo::test {

// Record type, binary type and primitive type codes, as the format numbers them.
namespace rec {
constexpr int Header = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
              SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, String = 6, BinaryArray = 7,
              MemberPrimitiveTyped = 8, Reference = 9, Null = 10, End = 11, Library = 12, NullRun256 = 13,
              NullRun = 14, PrimitiveArray = 15, ObjectArray = 16, StringArray = 17, MethodCall = 21,
              MethodReturn = 22;
}
namespace bt {
constexpr int Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5, StringArray = 6,
              PrimitiveArray = 7;
}
namespace pt {
constexpr int Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9, SByte = 10,
              Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16, Null = 17,
              String = 18;
}

inline constexpr std::string_view kSingleList =
    "System.Collections.Generic.List`1[[System.Single, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

class Stream {
 public:
  std::string bytes;

  Stream& u8(int v) {
    bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(v)));
    return *this;
  }
  Stream& i16(int v) { return little(static_cast<std::uint16_t>(v), 2); }
  Stream& i32(std::int64_t v) { return little(static_cast<std::uint32_t>(v), 4); }
  Stream& i64(std::int64_t v) { return little(static_cast<std::uint64_t>(v), 8); }
  Stream& f32(float v) { return little(std::bit_cast<std::uint32_t>(v), 4); }
  Stream& f64(double v) { return little(std::bit_cast<std::uint64_t>(v), 8); }
  // A length-prefixed string: the length 7 bits a byte, low bits first.
  Stream& str(std::string_view s) {
    varint(s.size());
    bytes.append(s);
    return *this;
  }
  Stream& varint(std::uint64_t n) {
    do {
      const int low = static_cast<int>(n & 0x7f);
      n >>= 7;
      u8(n ? (low | 0x80) : low);
    } while (n);
    return *this;
  }
  Stream& append(const Stream& other) {
    bytes += other.bytes;
    return *this;
  }

  Stream& header(std::int32_t root = 1) { return u8(rec::Header).i32(root).i32(-1).i32(1).i32(0); }
  Stream& library(std::int32_t id, std::string_view name = "Game, Version=1.0.0.0") {
    return u8(rec::Library).i32(id).str(name);
  }
  Stream& end() { return u8(rec::End); }
  Stream& ref(std::int32_t id) { return u8(rec::Reference).i32(id); }
  // A class record's ClassInfo: id, name and member names.
  template <class... Names>
  Stream& classInfo(std::int32_t id, std::string_view name, Names... members) {
    i32(id).str(name).i32(sizeof...(members));
    (str(members), ...);
    return *this;
  }
  // The generic list class of `item` with its three members, the items a primitive array.
  Stream& primitiveListClass(std::int32_t id, std::string_view name, int primitive) {
    u8(rec::SystemClassWithMembersAndTypes).classInfo(id, name, "_items", "_size", "_version");
    return u8(bt::PrimitiveArray).u8(bt::Primitive).u8(bt::Primitive).u8(primitive).u8(pt::Int32).u8(pt::Int32);
  }
  Stream& floats(std::int32_t id, std::initializer_list<float> items) {
    u8(rec::PrimitiveArray).i32(id).i32(static_cast<std::int64_t>(items.size())).u8(pt::Single);
    for (float f : items) f32(f);
    return *this;
  }

 private:
  Stream& little(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) u8(static_cast<int>((v >> (8 * i)) & 0xff));
    return *this;
  }
};

}  // namespace renovo::test
