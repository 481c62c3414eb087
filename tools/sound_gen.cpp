// Writes a WAV file from a JSON sound recipe (content/sounds/NAME.json), so that the
// repository holds recipes rather than recordings. Usage: renovo_soundgen RECIPE OUT.wav
//
// A recipe is a mono clip of `length` seconds at `sampleRate`, the sum of its `voices`:
//   {"wave": "sine|square|triangle|saw|noise", "start": s, "length": s, "frequency": hz,
//    "frequencyEnd": hz, "gain": 0..1, "attack": s, "release": s, "decay": per second,
//    "wobble": {"rate": hz, "depth": share of the frequency}, "lowpass": hz, "highpass": hz,
//    "tremolo": {"rate": hz, "depth": share of the gain}}
// and of its `sequences`, which turn a list of notes ("C4", "F#3", "-" for a rest) into
// voices `step` seconds apart. A recipe with "loop": s is made to repeat without a seam:
// its voices may run s seconds past `length`, and that overhang fades into the start.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

struct Voice {
  std::string wave = "sine";
  double start = 0, length = 0.1;
  double frequency = 440, frequencyEnd = -1;
  double gain = 0.5, attack = 0.005, release = 0.02, decay = 0;
  double wobbleRate = 0, wobbleDepth = 0;
  double lowpass = 0, highpass = 0;
  double tremoloRate = 0, tremoloDepth = 0;
};

double num(const json& j, const char* key, double fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
  return j[key].get<double>();
}

Voice readVoice(const json& j, const Voice& base) {
  if (!j.is_object()) throw std::runtime_error("a voice must be an object");
  Voice v = base;
  if (j.contains("wave")) v.wave = j["wave"].get<std::string>();
  v.start = num(j, "start", v.start);
  v.length = num(j, "length", v.length);
  v.frequency = num(j, "frequency", v.frequency);
  v.frequencyEnd = num(j, "frequencyEnd", v.frequencyEnd);
  v.gain = num(j, "gain", v.gain);
  v.attack = num(j, "attack", v.attack);
  v.release = num(j, "release", v.release);
  v.decay = num(j, "decay", v.decay);
  v.lowpass = num(j, "lowpass", v.lowpass);
  v.highpass = num(j, "highpass", v.highpass);
  if (j.contains("wobble")) {
    v.wobbleRate = num(j["wobble"], "rate", 0);
    v.wobbleDepth = num(j["wobble"], "depth", 0);
  }
  if (j.contains("tremolo")) {
    v.tremoloRate = num(j["tremolo"], "rate", 0);
    v.tremoloDepth = num(j["tremolo"], "depth", 0);
    if (v.tremoloDepth < 0 || v.tremoloDepth > 1) throw std::runtime_error("\"tremolo\" depth must be between 0 and 1");
  }
  static const char* waves[] = {"sine", "square", "triangle", "saw", "noise"};
  if (std::find(std::begin(waves), std::end(waves), v.wave) == std::end(waves))
    throw std::runtime_error("unknown wave \"" + v.wave + "\"");
  if (v.length <= 0 || v.start < 0) throw std::runtime_error("a voice needs a positive length and a start >= 0");
  return v;
}

// "A4" is 440 Hz; sharps as "C#4".
double noteFrequency(const std::string& note) {
  static const int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw std::runtime_error("bad note \"" + note + "\"");
  int semitone = offsets[note[0] - 'A'];
  std::size_t at = 1;
  if (note[at] == '#') {
    ++semitone;
    ++at;
  }
  int octave = std::stoi(note.substr(at));
  int fromA4 = semitone - 9 + (octave - 4) * 12;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::uint32_t g_seed = 12345;
double noise() {
  g_seed = g_seed * 1664525u + 1013904223u;
  return (static_cast<double>(g_seed >> 8) / 8388608.0) - 1.0;
}

void render(const Voice& v, int rate, std::vector<double>& mix) {
  const double tau = 2 * std::numbers::pi;
  double phase = 0, filtered = 0, slow = 0;
  const auto first = static_cast<std::size_t>(v.start * rate);
  const auto count = static_cast<std::size_t>(v.length * rate);
  const double alpha = v.lowpass > 0 ? 1 - std::exp(-tau * v.lowpass / rate) : 1;
  // The high pass takes away what a second, slower low pass lets through.
  const double beta = v.highpass > 0 ? 1 - std::exp(-tau * v.highpass / rate) : 0;
  for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double along = t / v.length;
    double f = v.frequencyEnd > 0 ? v.frequency * std::pow(v.frequencyEnd / v.frequency, along) : v.frequency;
    if (v.wobbleRate > 0) f *= 1 + v.wobbleDepth * std::sin(tau * v.wobbleRate * t);
    phase += f / rate;
    phase -= std::floor(phase);
    double s = 0;
    if (v.wave == "sine") s = std::sin(tau * phase);
    else if (v.wave == "square") s = phase < 0.5 ? 1 : -1;
    else if (v.wave == "triangle") s = 4 * std::fabs(phase - 0.5) - 1;
    else if (v.wave == "saw") s = 2 * phase - 1;
    else s = noise();
    filtered += alpha * (s - filtered);
    slow += beta * (filtered - slow);
    double env = v.gain;
    if (v.tremoloRate > 0) env *= 1 - v.tremoloDepth * (0.5 + 0.5 * std::sin(tau * v.tremoloRate * t));
    if (v.attack > 0) env *= std::min(t / v.attack, 1.0);
    if (v.release > 0 && t > v.length - v.release) env *= std::max(0.0, (v.length - t) / v.release);
    if (v.decay > 0) env *= std::exp(-v.decay * t);
    mix[first + i] += (filtered - slow) * env;
  }
}

void writeWav(const std::string& path, int rate, const std::vector<double>& mix) {
  std::vector<std::int16_t> pcm(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767));
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + path);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void generate(const std::string& recipePath, const std::string& outPath) {
  std::ifstream in(recipePath);
  if (!in) throw std::runtime_error("cannot read " + recipePath);
  const json r = json::parse(in);
  const int rate = static_cast<int>(num(r, "sampleRate", 22050));
  const double length = num(r, "length", 0);
  if (rate < 8000 || rate > 96000) throw std::runtime_error("sampleRate out of range");
  if (length <= 0 || length > 60) throw std::runtime_error("\"length\" must be between 0 and 60 seconds");
  g_seed = static_cast<std::uint32_t>(num(r, "seed", 12345));
  const double loop = num(r, "loop", 0);
  if (loop < 0 || loop > length / 2) throw std::runtime_error("\"loop\" must be between 0 and half the length");
  const auto samples = static_cast<std::size_t>(length * rate);
  const auto overhang = static_cast<std::size_t>(loop * rate);
  std::vector<double> mix(samples + overhang, 0.0);
  for (const json& vj : r.value("voices", json::array())) render(readVoice(vj, Voice{}), rate, mix);
  for (const json& sj : r.value("sequences", json::array())) {
    const Voice base = readVoice(sj, Voice{});
    const double step = num(sj, "step", 0.25);
    double at = base.start;
    for (const json& n : sj.at("notes")) {
      const std::string note = n.get<std::string>();
      if (note != "-") {
        Voice v = base;
        v.start = at;
        v.frequency = noteFrequency(note);
        render(v, rate, mix);
      }
      at += step;
    }
  }
  // Past the end the sound goes on where the start picks it up: the end meets the start
  // without a click, and the start's own fade-in is covered by the overhang.
  for (std::size_t i = 0; i < overhang; ++i) {
    const double fadeIn = static_cast<double>(i) / static_cast<double>(overhang);
    mix[i] = mix[i] * fadeIn + mix[samples + i] * (1 - fadeIn);
  }
  mix.resize(samples);
  const double gain = num(r, "gain", 1);
  for (double& s : mix) s *= gain;
  writeWav(outPath, rate, mix);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: renovo_soundgen RECIPE.json OUT.wav\n";
    return 2;
  }
  try {
    generate(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
