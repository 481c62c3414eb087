#pragma once
// The numbers and names of the MS-NRBF format that its writer and reader share.
#include <cstdint>
#include <string>
#include <string_view>

namespace renovo::device::nrbf {

enum class Record : std::uint8_t {
  SerializationHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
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

enum class Primitive : std::uint8_t {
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

enum class ArrayShape : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// The byte size of a fixed-size primitive's raw value; 0 for Char and Decimal (whose size
// varies) and for the codes that name no raw value.
constexpr int rawSize(std::uint8_t primitive) {
  switch (static_cast<Primitive>(primitive)) {
    case Primitive::Boolean:
    case Primitive::Byte:
    case Primitive::SByte: return 1;
    case Primitive::Int16:
    case Primitive::UInt16: return 2;
    case Primitive::Int32:
    case Primitive::UInt32:
    case Primitive::Single: return 4;
    case Primitive::Double:
    case Primitive::Int64:
    case Primitive::UInt64:
    case Primitive::TimeSpan:
    case Primitive::DateTime: return 8;
    default: return 0;
  }
}

// Codes that may stand for a raw value (member, array item or MemberPrimitiveTyped).
constexpr bool isRawPrimitive(std::uint8_t primitive) {
  return rawSize(primitive) > 0 || primitive == static_cast<std::uint8_t>(Primitive::Char) ||
         primitive == static_cast<std::uint8_t>(Primitive::Decimal);
}

inline constexpr std::string_view kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The class name of the generic list of `itemType` (a full type name such as "System.Single").
inline std::string listClassName(std::string_view itemType) {
  std::string out = "System.Collections.Generic.List`1[[";
  out += itemType;
  out += ", ";
  out += kCoreLibrary;
  out += "]]";
  return out;
}

}  // namespace renovo::device::nrbf
