/*
 * Parses scene text and, when a number is too large for a double, finds where it stands.
 * parseSceneJson first tries a plain parse; on the library's overflow error it parses again with
 * OverflowFinder to record the keys and indexes, then once more over text with such numbers turned
 * into null. describeOverflow takes that last result and the recorded location and words them as
 * an object path and a field.
 */
#include "engine/core/scene_json.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace renovo::engine {

using nlohmann::json;

namespace {

// Follows the keys and indexes of a parse and stops at the first number overflow.
class OverflowFinder final : public nlohmann::json_sax<json> {
 public:
  std::optional<NumberOverflow> found;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    // Counts the object in the array around it, so it has to run before the new level goes on top.
    value();
    levels_.push_back({false, 0, {}});
    return true;
  }
  bool key(string_t& k) override {
    // Replaces the previous key, so a level names only the member being read.
    levels_.back().key = k;
    return true;
  }
  bool end_object() override {
    levels_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    value();
    levels_.push_back({true, 0, {}});
    return true;
  }
  bool end_array() override {
    levels_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
    // 406 is the library's number overflow error; others leave `found` empty. Returning false ends
    // the parse either way.
    if (e.id == 406) {
      NumberOverflow o;
      o.number = token;
      // The overflowing number itself was never counted; the containers around it were.
      for (std::size_t i = 0; i < levels_.size(); ++i) {
        const Level& l = levels_[i];
        // An outer array has already counted the container being read, so its index is next - 1.
        // For a bad second number in the first object's position, the levels give objects, 1 - 1 =
        // 0, position, and then 1 from the innermost array.
        o.at.push_back(l.array ? std::to_string(i + 1 == levels_.size() ? l.next : l.next - 1) : l.key);
      }
      found = std::move(o);
    }
    return false;
  }

 private:
  struct Level {
    bool array;
    std::size_t next;  // arrays: the index the next value gets
    std::string key;   // objects: the key of the value being read
  };
  // Counts the value in its array.
  bool value() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().next;
    return true;
  }
  std::vector<Level> levels_;
};

bool numberStart(char c) { return c == '-' || std::isdigit(static_cast<unsigned char>(c)); }
bool numberPart(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Every number outside strings that a double cannot hold becomes null.
std::string withoutOverflows(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      // Strings are copied whole, so digits in them stay. A backslash skips two characters, which
      // keeps an escaped quote from ending the string, and the min below covers a string that is
      // never closed.
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, text.size());
      out.append(text, i, j - i);
      i = j;
    } else if (numberStart(c)) {
      std::size_t j = i;
      while (j < text.size() && numberPart(text[j])) ++j;
      const std::string number = text.substr(i, j - i);
      // strtod gives infinity for 1e400 and minus infinity for -1e400, and isinf catches both. A
      // number that fits is copied as written.
      out += std::isinf(std::strtod(number.c_str(), nullptr)) ? std::string("null") : number;
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// An object entry's name as the scene reader gives it: its own, else its template's, else
// "GameObject".
std::string entryName(const json& j) {
  if (j.is_object() && j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
  if (j.is_object() && j.contains("template") && j["template"].is_string()) return j["template"].get<std::string>();
  return "GameObject";
}

// The child of a JSON value that one key or index of a location names, or null.
const json* childAt(const json* node, const std::string& token) {
  // Null in gives null out, so calls can be nested without checks between them.
  if (!node) return nullptr;
  if (node->is_object()) {
    auto it = node->find(token);
    return it == node->end() ? nullptr : &*it;
  }
  std::size_t index = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
  // The whole token must be digits and within the array: "1x" is refused, and so is 3 in an array
  // of three.
  if (!node->is_array() || ec != std::errc() || end != token.data() + token.size() || index >= node->size())
    return nullptr;
  return &(*node)[index];
}

}  // namespace

std::string describeOverflow(const json& root, const NumberOverflow& o) {
  const auto& at = o.at;
  std::string path;
  std::size_t i = 0;
  const json* node = nullptr;
  // Template and asset files start with "object", scenes with "objects" and an index; `i` is left
  // at the first token after that object.
  if (!at.empty() && at[0] == "object") {
    node = childAt(&root, "object");
    i = 1;
  } else if (at.size() >= 2 && at[0] == "objects") {
    node = childAt(childAt(&root, "objects"), at[1]);
    i = 2;
  }
  // Goes down while the location continues with "children" and an index. For objects, 0, children,
  // 2, position, 1 it stops at the third child with `i` at 4, so "position" is named below.
  while (node) {
    path += (path.empty() ? "" : "/") + entryName(*node);
    if (i + 1 >= at.size() || at[i] != "children") break;
    node = childAt(childAt(node, "children"), at[i + 1]);
    i += 2;
  }
  std::string where;
  // A field needs four tokens: components, its index, fields and the field name. Further ones
  // become indexes, as in "Door.stops"[2].
  if (node && i + 3 < at.size() && at[i] == "components" && at[i + 2] == "fields") {
    const json* cls = childAt(childAt(childAt(node, "components"), at[i + 1]), "class");
    where = "field \"" + (cls && cls->is_string() ? cls->get<std::string>() : std::string("?")) + "." + at[i + 3] +
            "\"";
    for (std::size_t k = i + 4; k < at.size(); ++k) where += "[" + at[k] + "]";
  } else if (i < at.size()) {
    where = "\"" + at[i] + "\"";
  }
  const std::string what = (where.empty() ? "" : where + ": ") + o.number + " is out of range";
  return path.empty() ? what : "object \"" + path + "\": " + what;
}

json parseSceneJson(const std::string& text, std::optional<NumberOverflow>& overflow) {
  overflow.reset();
  try {
    return json::parse(text);
  } catch (const json::out_of_range& e) {
    // Any other out-of-range error goes on to the caller.
    if (e.id != 406) throw;
  }
  OverflowFinder finder;
  json::sax_parse(text, &finder);
  if (!finder.found) return json::parse(text);  // cannot happen; rethrows the library's error
  overflow = finder.found;
  // Reads past the point where the finder stopped, so a syntax error later in the text is thrown
  // from here, with `overflow` already set.
  return json::parse(withoutOverflows(text));
}

}  // namespace renovo::engine
