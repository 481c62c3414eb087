// Reads a stream in two passes: the records into a table of objects by id, every size
// checked against the bytes left; then, once every id is known, the root into values,
// following references with a bound on depth, on cycles and on how much it may produce.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "device/nrbf_format.hpp"
#include "platform/nrbf.hpp"

namespace renovo {
namespace {

using namespace device::nrbf;

// Records nested inside member values or array elements.
constexpr int kMaxNesting = 64;
// Objects inside objects once references are followed.
constexpr int kMaxDepth = 64;
constexpr int kMaxRank = 32;
constexpr std::size_t kMaxStream = std::size_t{64} << 20;
constexpr std::int64_t kMaxElements = std::numeric_limits<std::int32_t>::max();

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Null {};
// Small, as a stream of one-byte values makes one of these per byte.
struct Scalar {
  std::uint8_t primitive = 0;
  std::uint64_t bits = 0;  // the raw value, little-endian order undone; Char and Decimal: index of the text
};
struct Ref {
  std::int32_t id = 0;
};
using Val = std::variant<Null, Scalar, Ref>;

struct MemberType {
  BinaryType type = BinaryType::Object;
  std::uint8_t primitive = 0;
};

struct ClassMeta {
  std::string name;
  std::int32_t library = 0;
  bool system = false;
  std::vector<std::string> members;
  std::vector<MemberType> types;  // empty: no type information, every value is a record
  // Where the members of a generic list are; -1 when the class has none of that name.
  int itemsAt = -1;
  int sizeAt = -1;
};

struct ClassObj {
  std::size_t meta = 0;
  std::size_t first = 0;  // its member values in the reader's pool
};
// The objects refer to their texts and items by index into the reader's pools, which keeps
// an entry small: a save has tens of thousands of them.
struct StringObj {
  std::size_t text = 0;
};
// What a record array holds that is not null, in element order.
using ArrayItems = std::vector<std::pair<std::int64_t, Val>>;
constexpr std::uint32_t kNoItems = ~std::uint32_t{0};
struct ArrayObj {
  std::int64_t length = 0;
  std::size_t rawAt = 0;
  std::uint32_t items = kNoItems;
  std::uint8_t primitive = 0;  // non-zero: `length` fixed-size raw values stand in the stream at `rawAt`
};
// Empty while its record is being read.
using Obj = std::variant<std::monostate, ClassObj, StringObj, ArrayObj>;
struct Entry {
  Obj obj;
  bool onPath = false;  // its value is being made
};

// Entries in chunks that never move, so that an entry stays put while the records inside
// it add more; a chunk holds a thousand, where a deque's holds a dozen.
class EntryPool {
 public:
  std::size_t size() const { return size_; }
  Entry& emplace_back() {
    if (size_ % kChunk == 0) chunks_.push_back(std::make_unique<Entry[]>(kChunk));
    return chunks_.back()[size_++ % kChunk];
  }
  Entry& operator[](std::size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const Entry& operator[](std::size_t i) const { return chunks_[i / kChunk][i % kChunk]; }

 private:
  static constexpr std::size_t kChunk = 1024;
  std::vector<std::unique_ptr<Entry[]>> chunks_;
  std::size_t size_ = 0;
};

// Object ids to their entries: open addressing over a flat array, as a save holds tens of
// thousands of small objects and a node per object would cost more than reading it.
class IdTable {
 public:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  // Ids below this go to a flat array indexed by id: a writer numbers its objects one
  // after another, and hashing those would scatter neighbours over the whole table.
  void setDenseLimit(std::int32_t limit) { denseLimit_ = limit; }

  std::uint32_t find(std::int32_t id) const {
    if (isDense(id)) return static_cast<std::size_t>(id) < dense_.size() ? dense_[static_cast<std::size_t>(id)] : kNone;
    if (slots_.empty()) return kNone;
    for (std::size_t i = slotOf(id);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].index == kNone) return kNone;
      if (slots_[i].id == id) return slots_[i].index;
    }
  }
  // False when the id is there already.
  bool insert(std::int32_t id, std::uint32_t index) {
    if (isDense(id)) {
      const auto at = static_cast<std::size_t>(id);
      if (at >= dense_.size())
        dense_.resize(std::min(std::max(at + 1, 2 * dense_.size()), static_cast<std::size_t>(denseLimit_)), kNone);
      if (dense_[at] != kNone) return false;
      dense_[at] = index;
      return true;
    }
    if (2 * (used_ + 1) > slots_.size()) grow();
    for (std::size_t i = slotOf(id);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].index == kNone) {
        slots_[i] = {id, index};
        ++used_;
        return true;
      }
      if (slots_[i].id == id) return false;
    }
  }

 private:
  struct Slot {
    std::int32_t id = 0;
    std::uint32_t index = kNone;
  };
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::vector<std::uint32_t> dense_;
  std::int32_t denseLimit_ = 0;

  bool isDense(std::int32_t id) const { return id >= 0 && id < denseLimit_; }

  std::size_t slotOf(std::int32_t id) const {
    const auto h = static_cast<std::uint32_t>(id) * 0x9E3779B1u;
    return (h ^ (h >> 15)) & (slots_.size() - 1);
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    used_ = 0;
    for (const Slot& s : old)
      if (s.index != kNone) insert(s.id, s.index);
  }
};

std::string primitiveName(std::uint8_t p) {
  static const char* const names[] = {"?",      "Boolean", "Byte",   "Char",     "?",        "Decimal", "Double",
                                      "Int16",  "Int32",   "Int64",  "SByte",    "Single",   "TimeSpan", "DateTime",
                                      "UInt16", "UInt32",  "UInt64", "Null",     "String"};
  return p < std::size(names) ? names[p] : "type " + std::to_string(p);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes)
      : data_(reinterpret_cast<const std::uint8_t*>(bytes.data())), size_(bytes.size()) {}

  GraphObject run() {
    if (size_ > kMaxStream) throw Fault("the stream is larger than 64 MiB");
    if (size_ == 0) throw Fault("the stream is empty");
    readHeader();
    // Flat up to an eighth of the stream's size: four bytes an id, so at most half the
    // stream's size, and a stream numbering its objects from 1 stays within it.
    ids_.setDenseLimit(static_cast<std::int32_t>(size_ / 8 + 64));
    for (;;) {
      if (pos_ >= size_) fail("the stream ends before its end record");
      const std::size_t at = pos_;
      const std::uint8_t type = u8();
      if (type == static_cast<std::uint8_t>(Record::MessageEnd)) break;
      if (type == static_cast<std::uint8_t>(Record::BinaryLibrary)) {
        readLibrary();
        continue;
      }
      if (!isObjectRecord(type)) failAt(at, "a " + recordName(type) + " record stands outside any object");
      readObjectRecord(type, at, 0);
    }
    if (pos_ != size_) fail(std::to_string(size_ - pos_) + " bytes after the end record");
    for (const auto& [id, at] : references_)
      if (ids_.find(id) == IdTable::kNone) failAt(at, "a reference to object " + std::to_string(id) + ", which the stream never defines");
    if (ids_.find(rootId_) == IdTable::kNone)
      throw Fault("the root object " + std::to_string(rootId_) + " is never defined");
    Entry& root = entry(rootId_);
    if (!std::holds_alternative<ClassObj>(root.obj))
      throw Fault("the root object " + std::to_string(rootId_) + " is not a class object");
    budget_ = 2 * static_cast<std::int64_t>(size_) + 1024;
    root.onPath = true;
    return convertObject(rootId_, 0);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::int32_t rootId_ = 0;
  std::unordered_map<std::int32_t, std::string> libraries_;
  std::vector<ClassMeta> metas_;
  EntryPool entries_;
  std::vector<std::string> strings_;
  std::vector<ArrayItems> arrayItems_;
  IdTable ids_;
  // The member values of every class object, each object's in one run.
  std::vector<Val> values_;
  // One buffer per nesting level for the values of the class record being read; sized
  // once, so that a buffer stays put while deeper records use theirs.
  std::vector<std::vector<Val>> scratch_ = std::vector<std::vector<Val>>(kMaxNesting + 1);
  std::vector<std::pair<std::int32_t, std::size_t>> references_;  // id, where it was made
  std::vector<std::string> texts_;                                 // of Char and Decimal values
  std::int64_t budget_ = 0;

  // ---- errors

  [[noreturn]] void failAt(std::size_t at, const std::string& what) const {
    throw Fault("at byte " + std::to_string(at) + ": " + what);
  }
  [[noreturn]] void fail(const std::string& what) const { failAt(pos_, what); }

  static std::string recordName(std::uint8_t type) {
    switch (static_cast<Record>(type)) {
      case Record::SerializationHeader: return "SerializationHeader";
      case Record::ClassWithId: return "ClassWithId";
      case Record::SystemClassWithMembers: return "SystemClassWithMembers";
      case Record::ClassWithMembers: return "ClassWithMembers";
      case Record::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
      case Record::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
      case Record::BinaryObjectString: return "BinaryObjectString";
      case Record::BinaryArray: return "BinaryArray";
      case Record::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
      case Record::MemberReference: return "MemberReference";
      case Record::ObjectNull: return "ObjectNull";
      case Record::MessageEnd: return "MessageEnd";
      case Record::BinaryLibrary: return "BinaryLibrary";
      case Record::ObjectNullMultiple256: return "ObjectNullMultiple256";
      case Record::ObjectNullMultiple: return "ObjectNullMultiple";
      case Record::ArraySinglePrimitive: return "ArraySinglePrimitive";
      case Record::ArraySingleObject: return "ArraySingleObject";
      case Record::ArraySingleString: return "ArraySingleString";
      case Record::MethodCall: return "MethodCall";
      case Record::MethodReturn: return "MethodReturn";
    }
    return "type " + std::to_string(type);
  }

  static bool isObjectRecord(std::uint8_t type) {
    switch (static_cast<Record>(type)) {
      case Record::ClassWithId:
      case Record::SystemClassWithMembers:
      case Record::ClassWithMembers:
      case Record::SystemClassWithMembersAndTypes:
      case Record::ClassWithMembersAndTypes:
      case Record::BinaryObjectString:
      case Record::BinaryArray:
      case Record::ArraySinglePrimitive:
      case Record::ArraySingleObject:
      case Record::ArraySingleString: return true;
      default: return false;
    }
  }

  // ---- bytes

  std::size_t left() const { return size_ - pos_; }
  // Checked before every read: the message is made out of line, so that the check itself
  // stays small enough to sit inside each read.
  void need(std::size_t n, const char* what) const {
    if (n > left()) [[unlikely]] shortOf(n, what);
  }
  [[noreturn, gnu::noinline, gnu::cold]] void shortOf(std::size_t n, const char* what) const {
    fail(std::string(what) + " needs " + std::to_string(n) + " bytes, " + std::to_string(left()) + " are left");
  }
  std::uint8_t u8() {
    need(1, "a byte");
    return data_[pos_++];
  }
  std::uint64_t little(int n, const char* what) {
    need(static_cast<std::size_t>(n), what);
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // A copy of known size is one load; the stream holds hundreds of thousands of these.
      switch (n) {
        case 1: v = data_[pos_]; break;
        case 2: v = load<std::uint16_t>(); break;
        case 4: v = load<std::uint32_t>(); break;
        case 8: v = load<std::uint64_t>(); break;
        default: v = bytewise(n);
      }
    } else {
      v = bytewise(n);
    }
    pos_ += static_cast<std::size_t>(n);
    return v;
  }
  template <class U>
  U load() const {
    U u;
    std::memcpy(&u, data_ + pos_, sizeof u);
    return u;
  }
  std::uint64_t bytewise(int n) const {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{data_[pos_ + static_cast<std::size_t>(i)]} << (8 * i);
    return v;
  }
  std::int32_t i32(const char* what = "an Int32") { return static_cast<std::int32_t>(little(4, what)); }
  // A count or length: not negative, and no more than `perItem` bytes each can hold.
  std::int32_t count(const char* what, std::size_t perItem) {
    const std::size_t at = pos_;
    const std::int32_t n = i32(what);
    if (n < 0) failAt(at, std::string("a negative ") + what + " (" + std::to_string(n) + ")");
    if (perItem > 0 && static_cast<std::size_t>(n) > left() / perItem)
      failAt(at, std::string("a ") + what + " of " + std::to_string(n) + " with " + std::to_string(left()) +
                     " bytes left");
    return n;
  }
  std::string text(const char* what = "a string") {
    const std::size_t at = pos_;
    std::uint32_t n = 0;
    for (int i = 0;; ++i) {
      const std::uint8_t b = u8();
      // The fifth byte holds the top bits and must end the length.
      if (i == 4 && b > 0x07) failAt(at, std::string("the length of ") + what + " is over 2^31 - 1");
      n |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (n > left())
      failAt(at, std::string(what) + " of " + std::to_string(n) + " bytes with " + std::to_string(left()) + " left");
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  std::uint8_t primitiveCode() {
    const std::size_t at = pos_;
    const std::uint8_t p = u8();
    if (!isRawPrimitive(p)) failAt(at, "primitive type " + std::to_string(p) + " has no value");
    return p;
  }
  Scalar rawValue(std::uint8_t primitive) {
    Scalar s;
    s.primitive = primitive;
    const std::size_t at = pos_;
    if (primitive == static_cast<std::uint8_t>(Primitive::Decimal)) {
      s.bits = texts_.size();
      texts_.push_back(text("a Decimal"));
    } else if (primitive == static_cast<std::uint8_t>(Primitive::Char)) {
      const std::uint8_t lead = u8();
      const int more = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
                                     : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;
      if (more < 0) failAt(at, "a Char that is not UTF-8");
      std::string c(1, static_cast<char>(lead));
      for (int i = 0; i < more; ++i) {
        const std::uint8_t b = u8();
        if ((b & 0xC0) != 0x80) failAt(at, "a Char that is not UTF-8");
        c.push_back(static_cast<char>(b));
      }
      s.bits = texts_.size();
      texts_.push_back(std::move(c));
    } else {
      s.bits = little(rawSize(primitive), "a primitive value");
      if (primitive == static_cast<std::uint8_t>(Primitive::Boolean) && s.bits > 1)
        failAt(at, "a Boolean of " + std::to_string(s.bits));
    }
    return s;
  }

  // ---- records

  void readHeader() {
    const std::uint8_t type = u8();
    if (type != static_cast<std::uint8_t>(Record::SerializationHeader))
      failAt(0, "the stream starts with a " + recordName(type) + " record, not with a SerializationHeader");
    rootId_ = i32("the root id");
    i32("the header id");
    const std::int32_t major = i32("the major version");
    const std::int32_t minor = i32("the minor version");
    if (major != 1 || minor != 0)
      fail("format version " + std::to_string(major) + "." + std::to_string(minor) + ", not 1.0");
  }

  void readLibrary() {
    const std::size_t at = pos_;
    const std::int32_t id = i32("a library id");
    std::string name = text("a library name");
    if (!libraries_.emplace(id, std::move(name)).second) failAt(at, "library " + std::to_string(id) + " is defined twice");
  }

  Entry& define(std::int32_t id, std::size_t at) {
    if (!ids_.insert(id, static_cast<std::uint32_t>(entries_.size())))
      failAt(at, "object " + std::to_string(id) + " is defined twice");
    return entries_.emplace_back();
  }

  // An id known to be defined.
  Entry& entry(std::int32_t id) { return entries_[ids_.find(id)]; }
  const Entry& entry(std::int32_t id) const { return entries_[ids_.find(id)]; }

  void knownLibrary(std::int32_t id, std::size_t at) const {
    if (!libraries_.contains(id)) failAt(at, "library " + std::to_string(id) + " is never defined before use");
  }

  MemberType memberTypeInfo(BinaryType type) {
    MemberType t{type, 0};
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: t.primitive = primitiveCode(); break;
      case BinaryType::SystemClass: text("a class name"); break;
      case BinaryType::Class: {
        text("a class name");
        const std::size_t at = pos_;
        knownLibrary(i32("a library id"), at);
        break;
      }
      default: break;
    }
    return t;
  }

  BinaryType binaryType() {
    const std::size_t at = pos_;
    const std::uint8_t b = u8();
    if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) failAt(at, "binary type " + std::to_string(b));
    return static_cast<BinaryType>(b);
  }

  // Reads one record in a member or element position (libraries before it skipped).
  // `run` receives the length of a null run, which only arrays allow.
  Val readValueRecord(int nesting, std::int64_t* run) {
    for (;;) {
      if (pos_ >= size_) fail("the stream ends inside an object");
      const std::size_t at = pos_;
      const std::uint8_t type = u8();
      switch (static_cast<Record>(type)) {
        case Record::BinaryLibrary: readLibrary(); continue;
        case Record::ObjectNull: return Null{};
        case Record::ObjectNullMultiple256:
        case Record::ObjectNullMultiple: {
          if (!run) failAt(at, "a null run outside an array");
          *run = type == static_cast<std::uint8_t>(Record::ObjectNullMultiple) ? count("null run", 0) : u8();
          return Null{};
        }
        case Record::MemberReference: {
          const std::int32_t id = i32("a reference");
          references_.emplace_back(id, at);
          return Ref{id};
        }
        case Record::MemberPrimitiveTyped: return rawValue(primitiveCode());
        default:
          if (!isObjectRecord(type)) failAt(at, "a " + recordName(type) + " record inside an object");
          return Ref{readObjectRecord(type, at, nesting + 1)};
      }
    }
  }

  std::int32_t readObjectRecord(std::uint8_t type, std::size_t at, int nesting) {
    if (nesting > kMaxNesting) failAt(at, "records nested deeper than " + std::to_string(kMaxNesting));
    switch (static_cast<Record>(type)) {
      case Record::BinaryObjectString: {
        const std::int32_t id = i32("an object id");
        Entry& e = define(id, at);
        strings_.push_back(text());
        e.obj = StringObj{strings_.size() - 1};
        return id;
      }
      case Record::ArraySinglePrimitive: {
        const std::int32_t id = i32("an object id");
        Entry& e = define(id, at);
        const std::int32_t length = count("array length", 0);
        const std::uint8_t p = primitiveCode();
        readPrimitiveItems(e, length, p);
        return id;
      }
      case Record::ArraySingleObject:
      case Record::ArraySingleString: {
        const std::int32_t id = i32("an object id");
        Entry& e = define(id, at);
        const std::int32_t length = count("array length", 0);
        readRecordItems(e, length, nesting);
        return id;
      }
      case Record::BinaryArray: return readBinaryArray(at, nesting);
      default: return readClass(type, at, nesting);
    }
  }

  void readPrimitiveItems(Entry& e, std::int64_t length, std::uint8_t p) {
    ArrayObj a;
    a.length = length;
    const int size = rawSize(p);
    if (size == 0) {
      // Char and Decimal have no fixed size: keep them as values.
      ArrayItems items;
      for (std::int64_t i = 0; i < length; ++i) {
        if (left() == 0) fail("the stream ends inside an array");
        items.emplace_back(i, rawValue(p));
      }
      a.items = keepItems(std::move(items));
    } else {
      if (static_cast<std::uint64_t>(length) > left() / static_cast<std::uint64_t>(size))
        fail("an array of " + std::to_string(length) + " " + primitiveName(p) + " items with " + std::to_string(left()) +
             " bytes left");
      a.primitive = p;
      a.rawAt = pos_;
      const std::size_t n = static_cast<std::size_t>(length) * static_cast<std::size_t>(size);
      if (p == static_cast<std::uint8_t>(Primitive::Boolean))
        for (std::size_t i = pos_; i < pos_ + n; ++i)
          if (data_[i] > 1) failAt(i, "a Boolean of " + std::to_string(data_[i]));
      pos_ += n;
    }
    e.obj = std::move(a);
  }

  void readRecordItems(Entry& e, std::int64_t length, int nesting) {
    ArrayObj a;
    a.length = length;
    ArrayItems items;
    for (std::int64_t i = 0; i < length;) {
      const std::size_t at = pos_;
      std::int64_t run = -1;
      Val v = readValueRecord(nesting, &run);
      if (run >= 0) {
        if (run > length - i)
          failAt(at, "a run of " + std::to_string(run) + " nulls where " + std::to_string(length - i) + " items are left");
        i += run;
        continue;
      }
      if (!std::holds_alternative<Null>(v)) items.emplace_back(i, std::move(v));
      ++i;
    }
    a.items = keepItems(std::move(items));
    e.obj = std::move(a);
  }

  std::uint32_t keepItems(ArrayItems items) {
    arrayItems_.push_back(std::move(items));
    return static_cast<std::uint32_t>(arrayItems_.size() - 1);
  }
  const ArrayItems& itemsOf(const ArrayObj& a) const {
    static const ArrayItems none;
    return a.items == kNoItems ? none : arrayItems_[a.items];
  }

  std::int32_t readBinaryArray(std::size_t at, int nesting) {
    const std::int32_t id = i32("an object id");
    Entry& e = define(id, at);
    const std::size_t shapeAt = pos_;
    const std::uint8_t shape = u8();
    if (shape > static_cast<std::uint8_t>(ArrayShape::RectangularOffset))
      failAt(shapeAt, "array shape " + std::to_string(shape));
    const std::size_t rankAt = pos_;
    const std::int32_t rank = i32("a rank");
    if (rank < 1 || rank > kMaxRank) failAt(rankAt, "an array of rank " + std::to_string(rank));
    std::int64_t total = 1;
    for (std::int32_t r = 0; r < rank; ++r) {
      const std::size_t lengthAt = pos_;
      const std::int32_t length = count("array length", 0);
      total *= length;
      if (total > kMaxElements) failAt(lengthAt, "an array of more than 2^31 - 1 items");
    }
    const bool offsets = shape >= static_cast<std::uint8_t>(ArrayShape::SingleOffset);
    if (offsets)
      for (std::int32_t r = 0; r < rank; ++r) i32("a lower bound");
    const MemberType item = memberTypeInfo(binaryType());
    if (item.type == BinaryType::Primitive) readPrimitiveItems(e, total, item.primitive);
    else readRecordItems(e, total, nesting);
    return id;
  }

  std::int32_t readClass(std::uint8_t type, std::size_t at, int nesting) {
    const auto record = static_cast<Record>(type);
    const std::int32_t id = i32("an object id");
    Entry& e = define(id, at);
    std::size_t meta = 0;
    if (record == Record::ClassWithId) {
      const std::size_t metaAt = pos_;
      const std::int32_t metaId = i32("a metadata id");
      const std::uint32_t known = ids_.find(metaId);
      if (known == IdTable::kNone || !std::holds_alternative<ClassObj>(entries_[known].obj))
        failAt(metaAt, "a ClassWithId record reuses the metadata of object " + std::to_string(metaId) +
                           ", which is no class object seen before");
      meta = std::get<ClassObj>(entries_[known].obj).meta;
    } else {
      ClassMeta m;
      m.name = text("a class name");
      const std::int32_t n = count("member count", 1);
      m.members.reserve(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) m.members.push_back(text("a member name"));
      const bool typed = record == Record::ClassWithMembersAndTypes || record == Record::SystemClassWithMembersAndTypes;
      if (typed) {
        need(static_cast<std::size_t>(n), "the member types");
        std::vector<BinaryType> codes;
        codes.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) codes.push_back(binaryType());
        m.types.reserve(static_cast<std::size_t>(n));
        for (BinaryType c : codes) m.types.push_back(memberTypeInfo(c));
      }
      m.system = record == Record::SystemClassWithMembers || record == Record::SystemClassWithMembersAndTypes;
      if (!m.system) {
        const std::size_t libAt = pos_;
        m.library = i32("a library id");
        knownLibrary(m.library, libAt);
      }
      for (std::size_t i = 0; i < m.members.size(); ++i) {
        if (m.members[i] == "_items") m.itemsAt = static_cast<int>(i);
        if (m.members[i] == "_size") m.sizeAt = static_cast<int>(i);
      }
      meta = metas_.size();
      metas_.push_back(std::move(m));
    }
    // Known before its values, which may reuse its metadata.
    e.obj = ClassObj{meta, 0};
    const std::size_t memberCount = metas_[meta].members.size();
    const bool typed = !metas_[meta].types.empty();
    std::vector<Val>& values = scratch_[static_cast<std::size_t>(nesting)];
    values.clear();
    for (std::size_t i = 0; i < memberCount; ++i) {
      // By index: reading a value may add metadata and move the table.
      const MemberType t = typed ? metas_[meta].types[i] : MemberType{};
      if (typed && t.type == BinaryType::Primitive) values.emplace_back(rawValue(t.primitive));
      else values.push_back(readValueRecord(nesting, nullptr));
    }
    std::get<ClassObj>(e.obj).first = values_.size();
    values_.insert(values_.end(), values.begin(), values.end());
    return id;
  }

  // ---- values

  void spend(std::int64_t n, std::size_t id) {
    budget_ -= n;
    if (budget_ < 0)
      throw Fault("object " + std::to_string(id) + " is referred to more often than the stream's size allows");
  }

  GraphValue scalarValue(const Scalar& s) {
    const auto p = static_cast<Primitive>(s.primitive);
    switch (p) {
      case Primitive::Boolean: return s.bits != 0;
      case Primitive::Int32: return static_cast<std::int32_t>(s.bits);
      case Primitive::Single: return std::bit_cast<float>(static_cast<std::uint32_t>(s.bits));
      case Primitive::Double: return std::bit_cast<double>(s.bits);
      case Primitive::Byte:
      case Primitive::UInt16:
      case Primitive::UInt32: return static_cast<std::int64_t>(s.bits);
      case Primitive::SByte: return std::int64_t{static_cast<std::int8_t>(s.bits)};
      case Primitive::Int16: return std::int64_t{static_cast<std::int16_t>(s.bits)};
      case Primitive::Int64:
      case Primitive::TimeSpan:
      case Primitive::DateTime: return static_cast<std::int64_t>(s.bits);
      case Primitive::UInt64:
        if (s.bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
          throw Fault("a UInt64 of " + std::to_string(s.bits) + ", more than a 64-bit integer holds");
        return static_cast<std::int64_t>(s.bits);
      default: return texts_.at(s.bits);
    }
  }

  // Every reference followed marks its object until its value is made, so a cycle is
  // met as a mark.
  GraphValue value(const Val& v, int depth) {
    if (std::holds_alternative<Null>(v)) return {};
    if (const auto* s = std::get_if<Scalar>(&v)) return scalarValue(*s);
    const std::int32_t id = std::get<Ref>(v).id;
    if (depth >= kMaxDepth) throw Fault("objects nested deeper than " + std::to_string(kMaxDepth));
    Entry& e = entry(id);
    if (e.onPath) throw Fault("a reference cycle through object " + std::to_string(id));
    e.onPath = true;
    GraphValue out = objectValue(id, e.obj, depth + 1);
    e.onPath = false;
    return out;
  }

  GraphValue objectValue(std::int32_t id, const Obj& o, int depth) {
    if (const auto* str = std::get_if<StringObj>(&o)) {
      // A string may be referred to many times; every copy counts.
      const std::string& text = strings_[str->text];
      spend(static_cast<std::int64_t>(text.size() / 16) + 1, static_cast<std::size_t>(id));
      return text;
    }
    if (const auto* a = std::get_if<ArrayObj>(&o)) return arrayValue(id, *a, a->length, depth);
    const ClassObj& c = std::get<ClassObj>(o);
    if (const auto list = listOf(c)) {
      const auto& [itemsId, size] = *list;
      return arrayValue(itemsId, std::get<ArrayObj>(entry(itemsId).obj), size, depth);
    }
    return GraphValue::object(convertObject(id, depth));
  }

  // A generic list: an item array and a count no longer than it. A class of that shape
  // whose count is wrong is a fault, not an object with odd members.
  std::optional<std::pair<std::int32_t, std::int64_t>> listOf(const ClassObj& c) const {
    const ClassMeta& m = metas_[c.meta];
    if (m.itemsAt < 0 || m.sizeAt < 0) return std::nullopt;
    const auto* ref = std::get_if<Ref>(&values_[c.first + static_cast<std::size_t>(m.itemsAt)]);
    const auto* count = std::get_if<Scalar>(&values_[c.first + static_cast<std::size_t>(m.sizeAt)]);
    if (!ref || !std::holds_alternative<ArrayObj>(entry(ref->id).obj)) return std::nullopt;
    if (!count || count->primitive != static_cast<std::uint8_t>(Primitive::Int32))
      throw Fault("the list " + m.name + " has a count that is not an Int32");
    const auto n = static_cast<std::int32_t>(count->bits);
    const ArrayObj& a = std::get<ArrayObj>(entry(ref->id).obj);
    if (n < 0 || n > a.length)
      throw Fault("the list " + m.name + " counts " + std::to_string(n) + " items in an array of " +
                  std::to_string(a.length));
    return std::pair{ref->id, std::int64_t{n}};
  }

  // The first out.size() items of an array of raw four-byte values.
  template <class T>
  void copyRawItems(const ArrayObj& a, std::span<T> out) const {
    const std::uint8_t* raw = data_ + a.rawAt;
    if constexpr (std::endian::native == std::endian::little) {
      if (!out.empty()) std::memcpy(out.data(), raw, out.size() * sizeof(T));
    } else {
      for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint32_t u = 0;
        for (std::size_t b = 0; b < 4; ++b) u |= std::uint32_t{raw[4 * i + b]} << (8 * b);
        out[i] = std::bit_cast<T>(u);
      }
    }
  }

  template <class T>
  std::vector<T> rawItems(const ArrayObj& a, std::int64_t n) {
    std::vector<T> out(static_cast<std::size_t>(n));
    if constexpr (std::is_same_v<T, bool>) {
      const std::uint8_t* raw = data_ + a.rawAt;
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = raw[i] != 0;
    } else {
      copyRawItems(a, std::span<T>(out));
    }
    return out;
  }

  template <class T>
  std::vector<T> scalarItems(std::int32_t id, const ArrayObj& a, std::int64_t n, Primitive p) {
    std::vector<T> out;
    out.reserve(static_cast<std::size_t>(n));
    const ArrayItems& items = itemsOf(a);
    for (std::int64_t i = 0; i < n; ++i) {
      const auto* s = std::get_if<Scalar>(&items[static_cast<std::size_t>(i)].second);
      if (!s || s->primitive != static_cast<std::uint8_t>(p))
        throw Fault("array " + std::to_string(id) + " mixes " + primitiveName(static_cast<std::uint8_t>(p)) +
                    " items with others");
      out.push_back(std::get<T>(scalarValue(*s).data));
    }
    return out;
  }

  // The first `n` items of an array as one of the model's lists.
  GraphValue arrayValue(std::int32_t id, const ArrayObj& a, std::int64_t n, int depth) {
    if (a.primitive != 0) {
      spend(n + 1, static_cast<std::size_t>(id));
      switch (static_cast<Primitive>(a.primitive)) {
        case Primitive::Boolean: return rawItems<bool>(a, n);
        case Primitive::Int32: return rawItems<std::int32_t>(a, n);
        case Primitive::Single: return rawItems<float>(a, n);
        default:
          throw Fault("array " + std::to_string(id) + " holds " + primitiveName(a.primitive) +
                      " items; lists of Boolean, Int32, Single and String are read");
      }
    }
    // Record items: every counted one must be there (nulls are left out of `items`).
    const ArrayItems& items = itemsOf(a);
    if (static_cast<std::int64_t>(items.size()) < n || (n > 0 && items[static_cast<std::size_t>(n - 1)].first != n - 1))
      throw Fault("array " + std::to_string(id) + " has a null among its first " + std::to_string(n) + " items");
    spend(n + 1, static_cast<std::size_t>(id));
    if (n == 0) return GraphFloatLists{};
    if (const auto* s = std::get_if<Scalar>(&items.front().second)) {
      switch (static_cast<Primitive>(s->primitive)) {
        case Primitive::Boolean: return scalarItems<bool>(id, a, n, Primitive::Boolean);
        case Primitive::Int32: return scalarItems<std::int32_t>(id, a, n, Primitive::Int32);
        case Primitive::Single: return scalarItems<float>(id, a, n, Primitive::Single);
        default:
          throw Fault("array " + std::to_string(id) + " holds " + primitiveName(s->primitive) +
                      " items; lists of Boolean, Int32, Single and String are read");
      }
    }
    if (const auto* ref = std::get_if<Ref>(&items.front().second);
        ref && std::holds_alternative<StringObj>(entry(ref->id).obj)) {
      std::vector<std::string> out;
      out.reserve(static_cast<std::size_t>(n));
      for (std::int64_t i = 0; i < n; ++i) {
        const auto* item = std::get_if<Ref>(&items[static_cast<std::size_t>(i)].second);
        const auto* str = item ? std::get_if<StringObj>(&entry(item->id).obj) : nullptr;
        if (!str) throw Fault("array " + std::to_string(id) + " mixes strings with other items");
        const std::string& text = strings_[str->text];
        spend(static_cast<std::int64_t>(text.size() / 16), static_cast<std::size_t>(item->id));
        out.push_back(text);
      }
      return out;
    }
    GraphFloatLists out;
    // The floats grow as they come: rows may be of any length, or empty.
    out.reserve(static_cast<std::size_t>(n), 0);
    for (std::int64_t i = 0; i < n; ++i) appendRow(id, items[static_cast<std::size_t>(i)].second, depth, out);
    return out;
  }

  // One item of a list of lists onto the end of `out`. A list of raw Single items, which
  // is what a writer makes, is copied straight from the stream; anything else takes the
  // general way and must come out as a list of Single.
  void appendRow(std::int32_t arrayId, const Val& item, int depth, GraphFloatLists& out) {
    if (const auto* ref = std::get_if<Ref>(&item)) {
      // The checks `value` makes first, in its order.
      if (depth >= kMaxDepth) throw Fault("objects nested deeper than " + std::to_string(kMaxDepth));
      const Entry& e = entry(ref->id);
      if (e.onPath) throw Fault("a reference cycle through object " + std::to_string(ref->id));
      if (const auto* c = std::get_if<ClassObj>(&e.obj))
        if (const auto list = listOf(*c)) {
          const auto& [itemsId, n] = *list;
          const ArrayObj& items = std::get<ArrayObj>(entry(itemsId).obj);
          if (items.primitive == static_cast<std::uint8_t>(Primitive::Single)) {
            spend(n + 1, static_cast<std::size_t>(itemsId));
            copyRawItems(items, out.appendRow(static_cast<std::size_t>(n)));
            return;
          }
        }
    }
    GraphValue inner = value(item, depth);
    const auto* floats = std::get_if<std::vector<float>>(&inner.data);
    if (!floats) throw Fault("array " + std::to_string(arrayId) + " holds items other than lists of Single");
    out.push_back(*floats);
  }

  GraphObject convertObject(std::int32_t id, int depth) {
    const ClassObj& c = std::get<ClassObj>(entry(id).obj);
    const ClassMeta& m = metas_[c.meta];
    spend(static_cast<std::int64_t>(m.members.size()) + 1, static_cast<std::size_t>(id));
    GraphObject out;
    out.className = m.name;
    if (!m.system) out.library = libraries_.at(m.library);
    out.members.reserve(m.members.size());
    for (std::size_t i = 0; i < m.members.size(); ++i) {
      try {
        out.members.push_back({m.members[i], value(values_[c.first + i], depth)});
      } catch (const Fault& f) {
        // The innermost member names the place; outer ones pass it on.
        const std::string what = f.what();
        if (what.rfind("member ", 0) == 0) throw;
        throw Fault("member " + m.members[i] + " of " + m.name + ": " + what);
      }
    }
    return out;
  }
};

}  // namespace

NrbfReadResult readNrbf(std::string_view bytes) {
  NrbfReadResult result;
  try {
    result.root = Reader(bytes).run();
  } catch (const Fault& f) {
    result.error = f.what();
  } catch (const std::bad_alloc&) {
    result.error = "the stream needs more memory than there is";
  }
  return result;
}

}  // namespace renovo
