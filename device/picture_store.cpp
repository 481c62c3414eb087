#include "device/picture_store.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "device/local_files.hpp"
#include "platform/log.hpp"

namespace renovo::device {
namespace {

constexpr std::string_view kMagic = "renovo-picture\n";

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

PictureStore::PictureStore(std::string dataDirectory, std::uint64_t maxBytes)
    : folder_(std::move(dataDirectory) + "/pictures"), maxBytes_(maxBytes) {}

std::string PictureStore::fileNameFor(std::string_view address) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.picture", static_cast<unsigned long long>(fnv1a(address)));
  return name;
}

std::string PictureStore::pathFor(const std::string& address) const { return folder_ + "/" + fileNameFor(address); }

std::optional<std::string> PictureStore::read(const std::string& address) const {
  std::ifstream in(pathFor(address), std::ios::binary);
  if (!in) return std::nullopt;
  const std::string header = std::string(kMagic) + address + "\n";
  std::string text;
  const std::uint64_t limit = header.size() + maxBytes_ + 1;
  text.resize(static_cast<std::size_t>(limit));
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<std::size_t>(in.gcount()));
  // Another address's file (a shared hash), a foreign file or an oversized one: not ours
  // to serve.
  if (text.size() >= limit || !text.starts_with(header)) return std::nullopt;
  return text.substr(header.size());
}

bool PictureStore::keep(const std::string& address, std::string_view bytes) const {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  LocalFiles files(folder_);
  std::string content = std::string(kMagic) + address + "\n";
  content.append(bytes);
  return files.replace(fileNameFor(address), content);
}

void PictureStore::discard(const std::string& address) const {
  std::error_code error;
  std::filesystem::remove(pathFor(address), error);
}

}  // namespace renovo::device
