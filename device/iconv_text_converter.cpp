#include "device/iconv_text_converter.hpp"

#include <iconv.h>

#include <cerrno>

namespace renovo::device {
namespace {

// A character set's name as the registry spells them. Anything else (iconv's "//"
// suffixes, paths, controls) is no name, and never reaches iconv_open.
bool plainName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == ':' || c == '+';
    if (!ok) return false;
  }
  return true;
}

// For the log line: the name as given, cut and without anything that breaks a line.
std::string shown(std::string_view name) {
  std::string out;
  for (char c : name.substr(0, 40)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
  return out;
}

class Conversion {
 public:
  explicit Conversion(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
  ~Conversion() {
    if (valid()) iconv_close(cd_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Names that servers send and glibc does not know, with the set they mean.
std::string known(std::string name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "latin-1") return "ISO-8859-1";
  return name;
}

}  // namespace

std::optional<std::string> IconvTextConverter::toUtf8(std::string_view bytes, std::string_view charset,
                                                      std::string& problem) const {
  const std::string name(charset);
  if (!plainName(charset)) {
    problem = "the character set \"" + shown(charset) + "\" is not known";
    return std::nullopt;
  }
  Conversion conversion(known(name));
  if (!conversion.valid()) {
    problem = "the character set \"" + name + "\" is not known";
    return std::nullopt;
  }
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());  // iconv's signature; it only reads
  std::size_t inLeft = bytes.size();
  std::size_t written = 0;
  // The last round (no input) lets a stateful set finish its output.
  for (bool flushing = false;;) {
    char* at = out.data() + written;
    std::size_t outLeft = out.size() - written;
    const std::size_t result =
        flushing ? iconv(conversion.get(), nullptr, nullptr, &at, &outLeft) : iconv(conversion.get(), &in, &inLeft, &at, &outLeft);
    written = out.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;
      continue;
    }
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ: a byte sequence the set does not have; EINVAL: the text ends inside one.
    problem = "the text is not valid " + name + " (at byte " + std::to_string(bytes.size() - inLeft) + ")";
    return std::nullopt;
  }
  out.resize(written);
  return out;
}

}  // namespace renovo::device
