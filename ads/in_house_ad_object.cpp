/*
 * Turns the body of a service answer into an ad, or refuses it with a log line. The text passes a
 * nesting check before the JSON parser sees it, then each known key is checked for its type.
 * Values collect in a copy that replaces the caller's object only at the end.
 */
#include "ads/in_house_ad_object.hpp"

#include <nlohmann/json.hpp>

#include <limits>

#include "platform/log.hpp"

namespace renovo::ads {
namespace {

// The service's answers are small; a deeper document is no ad, and the bound keeps the
// parser's recursion short.
constexpr int kMaxDepth = 64;

// Counts open brackets without parsing. Those inside strings are skipped, as are escaped quotes,
// so ["[["] has depth 1.
bool tooDeep(const std::string& body) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : body) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // 64 levels pass, the 65th is refused.
      if (++depth > kMaxDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

}  // namespace

bool InHouseAdObject::FromJson(const std::string& body, InHouseAdObject& out) {
  if (tooDeep(body)) {
    log("In-house ad refused: the answer nests deeper than " + std::to_string(kMaxDepth) + " levels");
    return false;
  }
  // The false turns exceptions off; bad input comes back as a discarded value instead.
  const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
  if (document.is_discarded()) {
    log("In-house ad refused: the answer is not valid JSON");
    return false;
  }
  if (!document.is_object()) {
    log("In-house ad refused: the answer is not a JSON object");
    return false;
  }
  InHouseAdObject ad = out;
  if (auto found = document.find("id"); found != document.end()) {
    const auto& v = *found;
    // Parsed non-negative integers are held unsigned, so they are compared that way before any
    // narrowing: 2147483647 fits, 2147483648 does not. 1.0 is a float and is refused.
    const bool fits = v.is_number_integer() &&
                      (v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                                              : v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                                    v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
    if (!fits) {
      log("In-house ad refused: \"id\" is not a 32-bit integer");
      return false;
    }
    ad.id = static_cast<std::int32_t>(v.get<std::int64_t>());
  }
  const std::pair<const char*, std::string InHouseAdObject::*> texts[] = {
      {"title", &InHouseAdObject::title},   {"description", &InHouseAdObject::description},
      {"image", &InHouseAdObject::image},   {"urliOS", &InHouseAdObject::urliOS},
      {"urlAndroid", &InHouseAdObject::urlAndroid},
  };
  for (const auto& [key, member] : texts) {
    auto found = document.find(key);
    if (found == document.end()) continue;
    // A JSON null is refused here too; only a missing key is skipped.
    if (!found->is_string()) {
      log(std::string("In-house ad refused: \"") + key + "\" is not a string");
      return false;
    }
    ad.*member = found->get<std::string>();
  }
  out = std::move(ad);
  return true;
}

}  // namespace renovo::ads
