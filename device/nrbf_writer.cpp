// Writes a graph as the .NET serializer lays one out: the root first, every list, array
// and nested object as a reference whose record follows later at the top level, in the
// order the references were made; a class seen before reuses its metadata by id.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "device/nrbf_format.hpp"
#include "platform/nrbf.hpp"

namespace renovo {
namespace {

using namespace device::nrbf;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kFirstLibraryId = 2;
constexpr std::int64_t kMaxLength = std::numeric_limits<std::int32_t>::max();

const std::string& floatListName() {
  static const std::string name = listClassName("System.Single");
  return name;
}
const std::string& boolListName() {
  static const std::string name = listClassName("System.Boolean");
  return name;
}
const std::string& intListName() {
  static const std::string name = listClassName("System.Int32");
  return name;
}
const std::string& stringListName() {
  static const std::string name = listClassName("System.String");
  return name;
}
const std::string& floatListsName() {
  static const std::string name = listClassName(floatListName());
  return name;
}

// The bytes in little-endian order. Each write takes its room at the end of one buffer,
// which doubles when full and is cut to what was written at the end: a save writes a
// few hundred thousand small values, and appending each to a string cost more than the
// values themselves.
class Out {
 public:
  void reserve(std::size_t n) {
    if (n > buf_.size()) buf_.resize(n);
  }
  std::string take() {
    buf_.resize(size_);
    size_ = 0;
    return std::move(buf_);
  }
  std::string_view view() const { return std::string_view(buf_.data(), size_); }

  void u8(std::uint8_t v) { *room(1) = static_cast<char>(v); }
  void record(Record r) { u8(static_cast<std::uint8_t>(r)); }
  void i32(std::int32_t v) { raw(v); }
  void i64(std::int64_t v) { raw(v); }
  void f32(float v) { raw(std::bit_cast<std::uint32_t>(v)); }
  void f64(double v) { raw(std::bit_cast<std::uint64_t>(v)); }
  void boolean(bool v) { u8(v ? 1 : 0); }
  void append(std::string_view s) {
    if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
  }

  void text(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(kMaxLength)) throw std::invalid_argument("a string longer than 2^31 - 1 bytes");
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      const auto low = static_cast<std::uint8_t>(n & 0x7f);
      n >>= 7;
      u8(n ? (low | 0x80) : low);
    } while (n);
    append(s);
  }

  void rawArray(const std::vector<bool>& items) {
    char* at = room(items.size());
    for (const bool v : items) *at++ = v ? 1 : 0;
  }
  template <class T>
  void rawArray(std::span<const T> items) {
    if constexpr (std::endian::native == std::endian::little) {
      if (!items.empty()) std::memcpy(room(items.size() * sizeof(T)), items.data(), items.size() * sizeof(T));
    } else {
      for (const T& v : items) {
        if constexpr (std::is_same_v<T, float>) f32(v);
        else i32(v);
      }
    }
  }

 private:
  std::string buf_;
  std::size_t size_ = 0;

  char* room(std::size_t n) {
    if (n > buf_.size() - size_) [[unlikely]] grow(n);
    char* at = buf_.data() + size_;
    size_ += n;
    return at;
  }
  [[gnu::noinline]] void grow(std::size_t n) { buf_.resize(std::max(2 * buf_.size(), size_ + n)); }
  template <class T>
  void raw(T v) {
    char* at = room(sizeof(T));
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &v, sizeof(T));
    } else {
      using U = std::make_unsigned_t<T>;
      const auto u = static_cast<U>(v);
      for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<char>((u >> (8 * i)) & 0xff);
    }
  }
};

std::int32_t lengthOf(std::size_t n) {
  if (n > static_cast<std::size_t>(kMaxLength)) throw std::invalid_argument("a list longer than 2^31 - 1 items");
  return static_cast<std::int32_t>(n);
}

// What a queued reference stands for; the graph outlives the writer. The rows of a list of
// lists, and then their item arrays, are queued one after another with ids in a row, so
// each run is one entry: the list's address, the first id and how many rows.
struct Pending {
  enum class Kind {
    BoolList, IntList, FloatList, FloatLists, StringList, Object, BoolItems, IntItems, FloatItems, ListItems,
    StringItems, Rows, RowItems
  };
  Kind kind;
  std::int32_t id;
  const void* data;
  std::size_t rows = 0;
};

class Writer {
 public:
  explicit Writer(const GraphObject& root) : root_(root) {}

  std::string run() {
    // Sized once: a save of thousands of lists would otherwise regrow the bytes a score of
    // times, fresh pages each time.
    out_.reserve(sizeEstimate(root_));
    out_.record(Record::SerializationHeader);
    out_.i32(kRootId);
    out_.i32(-1);
    out_.i32(1);
    out_.i32(0);
    collectLibraries(root_, rootLibrary());
    writeObject(root_, kRootId);
    for (std::size_t next = 0; next < queue_.size(); ++next) {
      // A copy: writing it may queue more and move the queue.
      const Pending p = queue_[next];
      writePending(p);
    }
    out_.record(Record::MessageEnd);
    return out_.take();
  }

 private:
  const GraphObject& root_;
  Out out_;
  std::int32_t nextId_ = kRootId + 1;
  std::map<std::string, std::int32_t, std::less<>> libraries_;
  // The first object written of each class layout, whose metadata later ones reuse.
  std::map<std::string, std::int32_t, std::less<>> classIds_;
  // First in, first out; kept whole until the end, as a save queues tens of thousands.
  std::vector<Pending> queue_;
  // The list class last written and its id: a list of lists writes one per item.
  const std::string* lastListName_ = nullptr;
  std::int32_t lastListId_ = 0;

  // About the bytes an object's lists take; what else it holds is small beside them.
  static std::size_t sizeEstimate(const GraphObject& o) {
    std::size_t n = 256;
    for (const GraphMember& m : o.members)
      std::visit(
          [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::vector<bool>>) n += x.size();
            else if constexpr (std::is_same_v<T, std::vector<std::int32_t>> || std::is_same_v<T, std::vector<float>>)
              n += 4 * x.size();
            else if constexpr (std::is_same_v<T, GraphFloatLists>)
              n += 4 * x.values().size() + 40 * x.size();
            else if constexpr (std::is_same_v<T, std::vector<GraphObject>>)
              for (const GraphObject& inner : x) n += sizeEstimate(inner);
          },
          m.value.data);
    return n;
  }

  std::string rootLibrary() const {
    return root_.library.empty() ? std::string(kNrbfDefaultLibrary) : root_.library;
  }
  std::string libraryOf(const GraphObject& o) const { return o.library.empty() ? rootLibrary() : o.library; }

  // Library records go first, so every class record after them may name any of them.
  void collectLibraries(const GraphObject& o, const std::string& library) {
    if (o.className.empty()) throw std::invalid_argument("a class without a name");
    if (!libraries_.contains(library)) {
      const auto id = kFirstLibraryId + static_cast<std::int32_t>(libraries_.size());
      libraries_.emplace(library, id);
      out_.record(Record::BinaryLibrary);
      out_.i32(id);
      out_.text(library);
    }
    nextId_ = kFirstLibraryId + static_cast<std::int32_t>(libraries_.size());
    for (const GraphMember& m : o.members)
      if (const auto* box = m.value.as<std::vector<GraphObject>>())
        for (const GraphObject& inner : *box) collectLibraries(inner, libraryOf(inner));
  }

  std::int32_t reference(Pending::Kind kind, const void* data) {
    const std::int32_t id = nextId_++;
    queue_.push_back({kind, id, data});
    return id;
  }
  // `rows` references made at once, their ids from the one returned.
  std::int32_t references(Pending::Kind kind, const void* data, std::size_t rows) {
    const std::int32_t first = nextId_;
    nextId_ += lengthOf(rows);
    if (rows > 0) queue_.push_back({kind, first, data, rows});
    return first;
  }

  // One member's type code and its additional information.
  void memberType(const GraphValue& v, std::string& codes, Out& info) {
    auto code = [&](BinaryType t) { codes.push_back(static_cast<char>(t)); };
    auto primitive = [&](Primitive p) {
      code(BinaryType::Primitive);
      info.u8(static_cast<std::uint8_t>(p));
    };
    auto systemClass = [&](const std::string& name) {
      code(BinaryType::SystemClass);
      info.text(name);
    };
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::monostate>) code(BinaryType::Object);
          else if constexpr (std::is_same_v<T, bool>) primitive(Primitive::Boolean);
          else if constexpr (std::is_same_v<T, std::int32_t>) primitive(Primitive::Int32);
          else if constexpr (std::is_same_v<T, std::int64_t>) primitive(Primitive::Int64);
          else if constexpr (std::is_same_v<T, float>) primitive(Primitive::Single);
          else if constexpr (std::is_same_v<T, double>) primitive(Primitive::Double);
          else if constexpr (std::is_same_v<T, std::string>) code(BinaryType::String);
          else if constexpr (std::is_same_v<T, std::vector<bool>>) systemClass(boolListName());
          else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) systemClass(intListName());
          else if constexpr (std::is_same_v<T, std::vector<float>>) systemClass(floatListName());
          else if constexpr (std::is_same_v<T, GraphFloatLists>) systemClass(floatListsName());
          else if constexpr (std::is_same_v<T, std::vector<std::string>>) systemClass(stringListName());
          else {
            if (x.size() != 1) throw std::invalid_argument("a nested object box that does not hold one object");
            code(BinaryType::Class);
            info.text(x.front().className);
            info.i32(libraries_.at(libraryOf(x.front())));
          }
        },
        v.data);
  }

  void memberValue(const GraphValue& v) {
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          auto ref = [&](Pending::Kind kind) {
            out_.record(Record::MemberReference);
            out_.i32(reference(kind, &x));
          };
          if constexpr (std::is_same_v<T, std::monostate>) out_.record(Record::ObjectNull);
          else if constexpr (std::is_same_v<T, bool>) out_.boolean(x);
          else if constexpr (std::is_same_v<T, std::int32_t>) out_.i32(x);
          else if constexpr (std::is_same_v<T, std::int64_t>) out_.i64(x);
          else if constexpr (std::is_same_v<T, float>) out_.f32(x);
          else if constexpr (std::is_same_v<T, double>) out_.f64(x);
          else if constexpr (std::is_same_v<T, std::string>) {
            out_.record(Record::BinaryObjectString);
            out_.i32(nextId_++);
            out_.text(x);
          } else if constexpr (std::is_same_v<T, std::vector<bool>>) ref(Pending::Kind::BoolList);
          else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) ref(Pending::Kind::IntList);
          else if constexpr (std::is_same_v<T, std::vector<float>>) ref(Pending::Kind::FloatList);
          else if constexpr (std::is_same_v<T, GraphFloatLists>) ref(Pending::Kind::FloatLists);
          else if constexpr (std::is_same_v<T, std::vector<std::string>>) ref(Pending::Kind::StringList);
          else {
            out_.record(Record::MemberReference);
            out_.i32(reference(Pending::Kind::Object, &x.front()));
          }
        },
        v.data);
  }

  // The class record's head: a fresh layout in full, a known one by the id that has it.
  // Returns false when the layout was known (no member information follows).
  bool classHead(std::int32_t id, const std::string& layout, Record full) {
    if (const auto known = classIds_.find(layout); known != classIds_.end()) {
      out_.record(Record::ClassWithId);
      out_.i32(id);
      out_.i32(known->second);
      return false;
    }
    classIds_.emplace(layout, id);
    out_.record(full);
    out_.i32(id);
    return true;
  }

  void writeObject(const GraphObject& o, std::int32_t id) {
    std::string codes;
    Out info;
    for (const GraphMember& m : o.members) memberType(m.value, codes, info);
    const std::int32_t library = libraries_.at(libraryOf(o));
    std::string layout = o.className;
    layout += '\0';
    layout += std::to_string(library);
    for (const GraphMember& m : o.members) {
      layout += '\0';
      layout += m.name;
    }
    layout += '\0';
    layout += codes;
    layout += info.view();
    if (classHead(id, layout, Record::ClassWithMembersAndTypes)) {
      out_.text(o.className);
      out_.i32(lengthOf(o.members.size()));
      for (const GraphMember& m : o.members) out_.text(m.name);
      out_.append(codes);
      out_.append(info.view());
      out_.i32(library);
    }
    for (const GraphMember& m : o.members) memberValue(m.value);
  }

  // A generic list: its item array (by reference to `itemsId`), its count and its change
  // counter, which a list filled by appending holds at its count.
  // `itemClass` names the class of a list of lists' items; `primitive` is Null for strings.
  void writeList(std::int32_t id, const std::string& name, std::size_t count, std::int32_t itemsId,
                 const std::string* itemClass, Primitive primitive) {
    const BinaryType itemsType = itemClass                        ? BinaryType::SystemClass
                                 : primitive == Primitive::Null ? BinaryType::StringArray
                                                                : BinaryType::PrimitiveArray;
    if (&name == lastListName_) {
      out_.record(Record::ClassWithId);
      out_.i32(id);
      out_.i32(lastListId_);
    } else if (classHead(id, name, Record::SystemClassWithMembersAndTypes)) {
      out_.text(name);
      out_.i32(3);
      out_.text("_items");
      out_.text("_size");
      out_.text("_version");
      out_.u8(static_cast<std::uint8_t>(itemsType));
      out_.u8(static_cast<std::uint8_t>(BinaryType::Primitive));
      out_.u8(static_cast<std::uint8_t>(BinaryType::Primitive));
      if (itemsType == BinaryType::SystemClass) out_.text(*itemClass + "[]");
      else if (itemsType == BinaryType::PrimitiveArray) out_.u8(static_cast<std::uint8_t>(primitive));
      out_.u8(static_cast<std::uint8_t>(Primitive::Int32));
      out_.u8(static_cast<std::uint8_t>(Primitive::Int32));
    }
    if (&name != lastListName_) {
      lastListName_ = &name;
      lastListId_ = classIds_.find(name)->second;
    }
    out_.record(Record::MemberReference);
    out_.i32(itemsId);
    out_.i32(lengthOf(count));
    out_.i32(lengthOf(count));
  }

  template <class Items>
  void writePrimitiveArray(std::int32_t id, const Items& items, Primitive primitive) {
    out_.record(Record::ArraySinglePrimitive);
    out_.i32(id);
    out_.i32(lengthOf(items.size()));
    out_.u8(static_cast<std::uint8_t>(primitive));
    out_.rawArray(items);
  }

  void writePending(const Pending& p) {
    using K = Pending::Kind;
    switch (p.kind) {
      case K::BoolList: {
        const auto& v = *static_cast<const std::vector<bool>*>(p.data);
        return writeList(p.id, boolListName(), v.size(), reference(K::BoolItems, &v), nullptr, Primitive::Boolean);
      }
      case K::IntList: {
        const auto& v = *static_cast<const std::vector<std::int32_t>*>(p.data);
        return writeList(p.id, intListName(), v.size(), reference(K::IntItems, &v), nullptr, Primitive::Int32);
      }
      case K::FloatList: {
        const auto& v = *static_cast<const std::vector<float>*>(p.data);
        return writeList(p.id, floatListName(), v.size(), reference(K::FloatItems, &v), nullptr, Primitive::Single);
      }
      case K::FloatLists: {
        const auto& v = *static_cast<const GraphFloatLists*>(p.data);
        return writeList(p.id, floatListsName(), v.size(), reference(K::ListItems, &v), &floatListName(),
                         Primitive::Single);
      }
      case K::StringList: {
        const auto& v = *static_cast<const std::vector<std::string>*>(p.data);
        return writeList(p.id, stringListName(), v.size(), reference(K::StringItems, &v), nullptr, Primitive::Null);
      }
      case K::StringItems: {
        const auto& v = *static_cast<const std::vector<std::string>*>(p.data);
        out_.record(Record::ArraySingleString);
        out_.i32(p.id);
        out_.i32(lengthOf(v.size()));
        for (const std::string& item : v) {
          out_.record(Record::BinaryObjectString);
          out_.i32(nextId_++);
          out_.text(item);
        }
        return;
      }
      case K::Object: return writeObject(*static_cast<const GraphObject*>(p.data), p.id);
      case K::BoolItems:
        return writePrimitiveArray(p.id, *static_cast<const std::vector<bool>*>(p.data), Primitive::Boolean);
      case K::IntItems:
        return writePrimitiveArray(p.id, std::span<const std::int32_t>(*static_cast<const std::vector<std::int32_t>*>(p.data)),
                                   Primitive::Int32);
      case K::FloatItems:
        return writePrimitiveArray(p.id, std::span<const float>(*static_cast<const std::vector<float>*>(p.data)),
                                   Primitive::Single);
      case K::Rows: {
        const auto& v = *static_cast<const GraphFloatLists*>(p.data);
        const std::int32_t items = references(K::RowItems, &v, p.rows);
        for (std::size_t r = 0; r < p.rows; ++r)
          writeList(p.id + static_cast<std::int32_t>(r), floatListName(), v[r].size(), items + static_cast<std::int32_t>(r),
                    nullptr, Primitive::Single);
        return;
      }
      case K::RowItems: {
        const auto& v = *static_cast<const GraphFloatLists*>(p.data);
        for (std::size_t r = 0; r < p.rows; ++r)
          writePrimitiveArray(p.id + static_cast<std::int32_t>(r), v[r], Primitive::Single);
        return;
      }
      case K::ListItems: {
        const auto& v = *static_cast<const GraphFloatLists*>(p.data);
        out_.record(Record::BinaryArray);
        out_.i32(p.id);
        out_.u8(static_cast<std::uint8_t>(ArrayShape::Single));
        out_.i32(1);
        out_.i32(lengthOf(v.size()));
        out_.u8(static_cast<std::uint8_t>(BinaryType::SystemClass));
        out_.text(floatListName());
        const std::int32_t rows = references(K::Rows, &v, v.size());
        for (std::size_t r = 0; r < v.size(); ++r) {
          out_.record(Record::MemberReference);
          out_.i32(rows + static_cast<std::int32_t>(r));
        }
        return;
      }
    }
  }
};

}  // namespace

std::string writeNrbf(const GraphObject& root) { return Writer(root).run(); }

}  // namespace renovo
