// RIFF WAVE reading: PCM, 8 or 16 bits, one or two channels.
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/audio/audio_system.hpp"

namespace renovo::engine {

namespace {
// Builds the value from little-endian bytes with shifts, so neither the host's byte order nor the
// alignment of p matters: 44 AC 00 00 reads as 44100. Each byte is widened to unsigned first,
// because shifting a byte of 0x80 or more left by 24 would not fit a signed int.
std::uint32_t u32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
}  // namespace

std::shared_ptr<AudioClip> AudioSystem::readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    throw std::runtime_error(path + " is not a RIFF WAVE file");
  int format = 0, channels = 0, rate = 0, bits = 0;
  const unsigned char* data = nullptr;
  std::size_t dataSize = 0;
  // Walks the chunks that follow the 12-byte file header, each with an 8-byte header of its own.
  // Chunks with other names are stepped over, and fmt and data may come in either order because
  // checking waits until the walk ends.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const unsigned char* chunk = b.data() + at;
    std::size_t size = u32(chunk + 4);
    // The loop condition keeps at + 8 within the file, so this subtraction cannot wrap.
    if (size > b.size() - at - 8) throw std::runtime_error(path + " is cut short");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) throw std::runtime_error(path + " has a short format chunk");
      format = u16(chunk + 8);
      channels = u16(chunk + 10);
      rate = static_cast<int>(u32(chunk + 12));
      bits = u16(chunk + 22);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    // Chunks are padded to an even length that their size does not count: a size of 5 advances by
    // 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (format == 0) throw std::runtime_error(path + " has no format chunk");
  if (format != 1) throw std::runtime_error(path + " is not PCM (format " + std::to_string(format) + ")");
  if (channels < 1 || channels > 2) throw std::runtime_error(path + " has " + std::to_string(channels) + " channels");
  if (rate < 1000 || rate > 192000) throw std::runtime_error(path + " has a sample rate of " + std::to_string(rate));
  if (bits != 8 && bits != 16) throw std::runtime_error(path + " has " + std::to_string(bits) + "-bit samples");
  if (!data) throw std::runtime_error(path + " has no data chunk");
  std::vector<std::int16_t> samples;
  if (bits == 16) {
    samples.resize(dataSize / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(u16(data + 2 * i));
  } else {
    samples.resize(dataSize);
    // 8-bit samples are unsigned with silence at 128, so they are centred and scaled to 16 bits: 0
    // becomes -32768, 128 becomes 0 and 255 becomes 32512.
    for (std::size_t i = 0; i < dataSize; ++i) samples[i] = static_cast<std::int16_t>((int(data[i]) - 128) << 8);
  }
  // Drops an incomplete last frame: 5 stereo samples become 4.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
  return std::make_shared<AudioClip>(rate, channels, std::move(samples));
}

}  // namespace renovo::engine
