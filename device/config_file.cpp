/*
 * Turns a TOML configuration file into a DeploymentConfig and prints one for logs. Two tables
 * drive both directions: one ties a section and key to a string member, the other ties them to a
 * number and its range. Loading bounds size and nesting before parsing, then sorts each entry into
 * a stored value, an unknown key, which is logged, or a problem, of which the one on the earliest
 * line becomes the error. Parse errors take their own route, which first compares the failing line
 * with the lines that may hold the SDK key.
 */
#include "device/config_file.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "device/ad_settings_check.hpp"
#include "device/simulated_in_app_review.hpp"
#include "device/toml_nesting.hpp"
#include "platform/log.hpp"

namespace renovo::device {
namespace {

// A secret is shown only as set or unset; an ad unit only when it has a unit id's form,
// since a key pasted into the wrong line would otherwise be printed.
enum class Shown { Secret, AdUnit, Plain };

// One string setting. The member pointer lets the loader write and redacted() read through the
// same row, so a new string setting needs a member and a row here, not new code.
struct Field {
  const char* section;
  const char* key;
  std::string DeploymentConfig::*member;
  Shown shown;
};

// The order of the rows is the order redacted() prints them in. A section becomes known by
// appearing in a row of either table.
constexpr Field kFields[] = {
    {"ads", "sdk_key", &DeploymentConfig::adSdkKey, Shown::Secret},
    {"ads", "interstitial_unit", &DeploymentConfig::interstitialAdUnitId, Shown::AdUnit},
    {"ads", "rewarded_unit", &DeploymentConfig::rewardedAdUnitId, Shown::AdUnit},
    {"ads", "banner_unit", &DeploymentConfig::bannerAdUnitId, Shown::AdUnit},
    {"inhouse_ads", "base_address", &DeploymentConfig::inHouseAdBaseAddress, Shown::Plain},
    {"inhouse_ads", "ca_file", &DeploymentConfig::inHouseAdCaFile, Shown::Plain},
    {"store", "developer_page", &DeploymentConfig::developerPageAddress, Shown::Plain},
};

// The stand-ins' behaviour: numbers, each with its range.
struct NumberField {
  const char* section;
  const char* key;
  // A function instead of a member pointer, because the numbers sit in nested structs such as
  // adNetwork and http, which a pointer to a direct member of DeploymentConfig cannot reach. It
  // takes a non-const config, so redacted() has to work on a copy.
  double* (*slot)(DeploymentConfig&);
  // Both bounds are inclusive: a fill rate of exactly 0 or 1 is accepted.
  double min;
  double max;
  bool whole = false;  // a count
};

// The ranges apply to values read from the file only; a key that is absent leaves the member's
// default unchecked.
constexpr NumberField kNumberFields[] = {
    {"ad_network", "initialization_delay", [](DeploymentConfig& c) { return &c.adNetwork.initializationDelay; }, 0,
     3600},
    {"ad_network", "load_latency", [](DeploymentConfig& c) { return &c.adNetwork.loadLatency; }, 0, 3600},
    {"ad_network", "interstitial_fill_rate", [](DeploymentConfig& c) { return &c.adNetwork.interstitialFillRate; }, 0,
     1},
    {"ad_network", "rewarded_fill_rate", [](DeploymentConfig& c) { return &c.adNetwork.rewardedFillRate; }, 0, 1},
    {"ad_network", "banner_fill_rate", [](DeploymentConfig& c) { return &c.adNetwork.bannerFillRate; }, 0, 1},
    {"ad_network", "rewarded_ad_length", [](DeploymentConfig& c) { return &c.adNetwork.rewardedAdLength; }, 0, 3600},
    {"in_app_review", "answer_delay", [](DeploymentConfig& c) { return &c.review.answerDelay; }, 0, 3600},
    {"in_app_review", "quota", [](DeploymentConfig& c) { return &c.review.quota; }, 0, 1000, true},
    {"in_app_review", "quota_days", [](DeploymentConfig& c) { return &c.review.quotaDays; }, 1, 36500},
    {"inhouse_ads", "connect_timeout", [](DeploymentConfig& c) { return &c.http.connectTimeout; }, 0.1, 600},
    {"inhouse_ads", "timeout", [](DeploymentConfig& c) { return &c.http.timeout; }, 0.1, 3600},
    {"inhouse_ads", "max_body", [](DeploymentConfig& c) { return &c.http.maxBody; }, 1, 1073741824},
    {"inhouse_ads", "max_picture_bytes", [](DeploymentConfig& c) { return &c.http.maxPictureBytes; }, 1, 1073741824},
    {"inhouse_ads", "max_picture_side", [](DeploymentConfig& c) { return &c.http.maxPictureSide; }, 1, 16384},
    {"inhouse_ads", "max_kept_pictures_bytes", [](DeploymentConfig& c) { return &c.http.maxKeptPicturesBytes; }, 1,
     1073741824},
};

constexpr const char* kReviewSection = "in_app_review";

// 1 << 20 is 1048576 bytes; a file of exactly that size is still accepted.
constexpr std::streamsize kMaxFileSize = 1 << 20;
// The file needs two levels; the bound keeps the parser's recursion far from the stack's end.
constexpr int kMaxNesting = 32;

// A section found here has its keys checked one by one; any other is reported once as a whole and
// its keys are not looked at.
bool isKnownSection(std::string_view section) {
  if (section == kReviewSection) return true;
  for (const NumberField& field : kNumberFields) {
    if (section == field.section) return true;
  }
  for (const Field& field : kFields) {
    if (section == field.section) return true;
  }
  return false;
}

// Null means that the key is not a number setting, and the loader goes on to try the other kinds.
const NumberField* findNumberField(std::string_view section, std::string_view key) {
  for (const NumberField& field : kNumberFields) {
    if (section == field.section && key == field.key) return &field;
  }
  return nullptr;
}

bool isReviewFailure(std::string_view name) { return SimulatedInAppReview::errorCodeNamed(name).has_value(); }

std::string reviewFailureChoices() {
  std::string out = "one of";
  // "one of" is 6 characters long, so the size test is false for the first name only, which gives:
  // one of "a", "b".
  for (const auto& failure : SimulatedInAppReview::failureNames())
    out += std::string(out.size() > 6 ? ", \"" : " \"") + std::string(failure.name) + "\"";
  return out;
}

// The shortest text that reads back as the same number (1073741824, not 1.07374e+09).
std::string shortest(double value) {
  // The shortest form of a double needs at most 24 characters, so 64 cannot run out. to_chars
  // writes no terminating zero; the end comes from the returned pointer.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

const Field* findField(std::string_view section, std::string_view key) {
  for (const Field& field : kFields) {
    if (section == field.section && key == field.key) return &field;
  }
  return nullptr;
}

// Drops control characters, so a key or parser message taken from the file cannot break a log line
// or send escape sequences to a terminal. The cast matters: with a signed char, UTF-8 bytes from
// 0x80 up would compare as negative and be dropped too.
std::string printable(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) result.push_back(c);
  }
  return result;
}

// A line of 0 means that the parser gave no position, and then the path stands alone; otherwise
// the result looks like game.toml:12.
std::string where(const std::string& path, const toml::source_region& source) {
  return source.begin.line > 0 ? path + ":" + std::to_string(source.begin.line) : path;
}

std::string unknownKey(const std::string& path, const toml::source_region& source, const std::string& name) {
  return "Unknown key in configuration file " + where(path, source) + ": " + printable(name);
}

// The name is not passed through printable(), because callers get here only after it matched a
// known section or key. The offending value is not a parameter, so it cannot slip into the
// message.
std::string wrongType(const std::string& path, const toml::source_region& source, const std::string& name,
                      const char* expected) {
  return "Configuration file " + where(path, source) + ": " + name + " must be " + expected;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Counts matches that do not overlap: six quotes in a row hold two triple quotes. The needle must
// not be empty, or the search would never move on.
size_t count(std::string_view text, std::string_view needle) {
  size_t found = 0;
  for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) ++found;
  return found;
}

bool isKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("_-+/=.:~", c) != nullptr;
}

// toml++ quotes the offending text in some of its messages, and a mistyped SDK key
// line must not end up in an error. So: the (1-based) lines that may hold the key's
// value, and the word-like pieces of that value to scrub from any other message.
struct SecretText {
  std::vector<bool> lines;
  std::vector<std::string> pieces;
};

// Works on plain text, since it is needed exactly when parsing failed. It leans towards marking
// too much: the word sdk_key in a comment marks its line as well, which costs only some detail in
// an error message.
SecretText findSecretText(const std::string& text) {
  SecretText secret;
  const std::vector<std::string> lines = splitLines(text);
  secret.lines.assign(lines.size() + 2, false);
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t keyAt = lines[i].find("sdk_key");
    if (keyAt == std::string::npos) continue;
    secret.lines[i + 1] = true;
    const size_t equals = lines[i].find('=', keyAt);
    // Without an equals sign after the key, everything behind the 7 characters of sdk_key counts
    // as the value, as in a line where the sign was forgotten.
    const std::string value = equals == std::string::npos ? lines[i].substr(keyAt + 7) : lines[i].substr(equals + 1);
    for (size_t at = 0; at < value.size();) {
      size_t end = at;
      while (end < value.size() && isKeyCharacter(value[end])) ++end;
      // Shorter runs are not collected, since replacing them would also hit ordinary words of the
      // parser's message. From the value "abc-123" # x only abc-123 is kept.
      if (end - at >= 3) secret.pieces.push_back(value.substr(at, end - at));
      // An empty run means that value[at] is a separator, so step over it; otherwise the loop
      // would stand still.
      at = end == at ? at + 1 : end;
    }
    // A string left open runs on: a multi-line one until its closing delimiter, a
    // single-line one into the error reported where the line ends.
    if (count(value, "\"") % 2 == 1 || count(value, "'") % 2 == 1) secret.lines[i + 2] = true;
    // An odd number of delimiters on the key's line leaves a multi-line string open. The lines
    // after it are marked up to and including the one that closes it.
    for (const char* delimiter : {"\"\"\"", "'''"}) {
      if (count(value, delimiter) % 2 == 0) continue;
      bool closed = false;
      for (size_t j = i + 1; j < lines.size() && !closed; ++j) {
        secret.lines[j + 1] = true;
        closed = lines[j].find(delimiter) != std::string::npos;
      }
      // Never closed: the parser may report the error just past the last line, so that entry is
      // marked too.
      if (!closed) secret.lines[lines.size() + 1] = true;
    }
  }
  return secret;
}

// The text must be the same one the parser was given, because the parser's line number is used as
// an index into the marks made from it.
std::string describeParseError(const std::string& path, const std::string& text, const toml::parse_error& failure) {
  const toml::source_position at = failure.source().begin;
  const SecretText secret = findSecretText(text);
  const size_t line = at.line;
  std::string location = path + (line > 0 ? ":" + std::to_string(line) + ":" + std::to_string(at.column) : "");
  // On a marked line the parser's description is withheld altogether; only the position is told.
  if (line < secret.lines.size() && secret.lines[line]) {
    return "Configuration file " + location +
           ": the line holding ads.sdk_key is not valid TOML (details left out: they could show the key)";
  }
  std::string description(failure.description());
  for (const std::string& piece : secret.pieces) {
    for (size_t found = description.find(piece); found != std::string::npos; found = description.find(piece, found)) {
      description.replace(found, piece.size(), "<redacted>");
    }
  }
  return "Configuration file " + location + " is not valid TOML: " + printable(description);
}

}  // namespace

// Starts from the defaults of DeploymentConfig and overwrites only what the file sets. The config
// is returned only if there is no problem at all, so a caller never gets a half-applied file.
std::optional<DeploymentConfig> loadDeploymentConfig(const std::string& path, std::string& error) {
  error.clear();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "Could not read configuration file " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  // One byte more than the limit is asked for, so an oversized file shows itself by its count
  // without being read to its end.
  text.resize(static_cast<size_t>(kMaxFileSize) + 1);
  file.read(text.data(), kMaxFileSize + 1);
  // A file shorter than the buffer sets the end and fail flags, which is the normal case here;
  // only bad() means a real read error.
  if (file.bad()) {
    error = "Could not read configuration file " + path;
    return std::nullopt;
  }
  text.resize(static_cast<size_t>(file.gcount()));
  if (file.gcount() > kMaxFileSize) {
    error = "Configuration file " + path + " is larger than " + std::to_string(kMaxFileSize) + " bytes";
    return std::nullopt;
  }

  // Must come before the parse, since the parser itself is what recurses. The result is 0 when the
  // depth is fine, otherwise the line that goes too deep.
  if (const uint32_t line = lineNestedDeeperThan(text, kMaxNesting)) {
    error = "Configuration file " + path + ":" + std::to_string(line) + " nests tables, keys or values deeper than " +
            std::to_string(kMaxNesting) + " levels";
    return std::nullopt;
  }

  toml::table root;
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& failure) {
    error = describeParseError(path, text, failure);
    return std::nullopt;
  }

  // toml++ keeps keys sorted; notes are put back in file order before they are told.
  struct Note {
    uint32_t line;
    std::string text;
  };
  std::vector<Note> unknown;
  std::vector<Note> problems;
  DeploymentConfig config;
  for (const auto& [sectionKey, sectionNode] : root) {
    const std::string section(sectionKey.str());
    const uint32_t sectionLine = sectionNode.source().begin.line;
    // A stray key at the top level arrives here as well, since the root table holds both plain
    // keys and sections.
    if (!isKnownSection(section)) {
      unknown.push_back({sectionLine, unknownKey(path, sectionNode.source(), section)});
      continue;
    }
    const toml::table* table = sectionNode.as_table();
    if (!table) {
      problems.push_back({sectionLine, wrongType(path, sectionNode.source(), section, "a table")});
      continue;
    }
    for (const auto& [key, node] : *table) {
      const std::string name = section + "." + std::string(key.str());
      const uint32_t line = node.source().begin.line;
      const Field* field = findField(section, key.str());
      // The kinds are tried in turn: number, the review failure name, then string. A key that fits
      // none of them is unknown, not an error.
      if (const NumberField* number = findNumberField(section, key.str())) {
        const std::optional<double> value = node.value<double>();
        const std::string range = std::string(number->whole ? "a whole number" : "a number") + " from " +
                                  shortest(number->min) + " to " + shortest(number->max);
        // is_number() turns away other types whatever value() could convert them to, while
        // integers are accepted for fractional settings. The range test is written as a negation
        // so that nan, which TOML allows, fails it. For a whole setting 3.0 passes and 2.5 does
        // not.
        if (!node.is_number() || !value || !(*value >= number->min && *value <= number->max) ||
            (number->whole && *value != std::floor(*value))) {
          problems.push_back({line, wrongType(path, node.source(), name, range.c_str())});
        } else {
          *number->slot(config) = *value;
        }
      } else if (section == kReviewSection && key.str() == "failure") {
        const auto* value = node.as_string();
        if (!value || !isReviewFailure(value->get())) {
          problems.push_back({line, wrongType(path, node.source(), name, reviewFailureChoices().c_str())});
        } else {
          config.review.failure = value->get();
        }
      } else if (!field) {
        unknown.push_back({line, unknownKey(path, node.source(), name)});
      } else if (const auto* value = node.as_string()) {
        config.*(field->member) = value->get();
      } else {
        // Only the expected type is named: the value itself may be the secret.
        problems.push_back({line, wrongType(path, node.source(), name, "a string")});
      }
    }
  }
  auto byLine = [](const Note& a, const Note& b) { return a.line < b.line; };
  std::stable_sort(unknown.begin(), unknown.end(), byLine);
  // Unknown keys are logged even when a problem below makes the load fail.
  for (const Note& note : unknown) log(note.text);
  if (!problems.empty()) {
    // Only one problem is reported, the one on the lowest line, so several mistakes surface one
    // load at a time.
    error = std::min_element(problems.begin(), problems.end(), byLine)->text;
    return std::nullopt;
  }
  return config;
}

// Gives one line of section.key=value pairs, such as ads.sdk_key=<set> followed later by
// inhouse_ads.timeout=30: strings first, then numbers, then the failure name.
std::string redacted(const DeploymentConfig& config) {
  std::string result;
  for (const Field& field : kFields) {
    if (!result.empty()) result += ' ';
    result += std::string(field.section) + "." + field.key + "=";
    const std::string& value = config.*(field.member);
    if (field.shown == Shown::Secret) {
      result += value.empty() ? "<unset>" : "<set>";
    } else if (field.shown == Shown::AdUnit && !value.empty() && !isValidAdUnitId(value)) {
      result += "<malformed>";
    } else {
      result += "\"" + printable(value) + "\"";
    }
  }
  // The slots hand out pointers to mutable members, so they are read from a copy and the caller's
  // config stays const.
  DeploymentConfig copy = config;
  for (const NumberField& field : kNumberFields) {
    result += std::string(" ") + field.section + "." + field.key + "=" + shortest(*field.slot(copy));
  }
  result += std::string(" ") + kReviewSection + ".failure=\"" + config.review.failure + "\"";
  return result;
}

}  // namespace renovo::device
