#include "engine/core/scene_json.hpp"

#include <cctype>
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
    value();
    levels_.push_back({false, 0, {}});
    return true;
  }
  bool key(string_t& k) override {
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
    if (e.id == 406) {
      NumberOverflow o;
      o.number = token;
      // The overflowing number itself was never counted; the containers around it were.
      for (std::size_t i = 0; i < levels_.size(); ++i) {
        const Level& l = levels_[i];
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
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, text.size());
      out.append(text, i, j - i);
      i = j;
    } else if (numberStart(c)) {
      std::size_t j = i;
      while (j < text.size() && numberPart(text[j])) ++j;
      const std::string number = text.substr(i, j - i);
      out += std::isinf(std::strtod(number.c_str(), nullptr)) ? std::string("null") : number;
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

json parseSceneJson(const std::string& text, std::optional<NumberOverflow>& overflow) {
  overflow.reset();
  try {
    return json::parse(text);
  } catch (const json::out_of_range& e) {
    if (e.id != 406) throw;
  }
  OverflowFinder finder;
  json::sax_parse(text, &finder);
  if (!finder.found) return json::parse(text);  // cannot happen; rethrows the library's error
  overflow = finder.found;
  return json::parse(withoutOverflows(text));
}

}  // namespace renovo::engine
