/*
 * Prints a save file as JSON after a series of checks: it must be a regular file within the size
 * limit, parse as an object graph, and convert to a game save. The conversion serves as a test
 * alone; the output is built from the graph itself by the two toJson overloads, which call each
 * other down the tree. Each refusal writes one line to `err` and nothing to `out`.
 */
#include "app/inspect/save_dump.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/inspect/json_number.hpp"
#include "gameplay/save.hpp"
#include "platform/log.hpp"
#include "platform/nrbf.hpp"

namespace renovo::app {

namespace {

using Json = nlohmann::ordered_json;

// Larger than any real house's save; the reader would refuse it anyway.
constexpr std::uintmax_t kMaxFile = std::uintmax_t{64} << 20;

// Empty when `root` is a save record, else why not.
std::string notASave(const GraphObject& root) { return gameplay::saveFromGraph(root).error; }

// Declared ahead because objects hold values and values can hold objects.
Json toJson(const GraphValue& v);

Json toJson(const GraphObject& o) {
  Json out = Json::object();
  // ordered_json keeps insertion order, which is what preserves the file's member order; plain
  // nlohmann::json would sort the names.
  for (const GraphMember& m : o.members) out[m.name] = toJson(m.value);
  return out;
}

Json toJson(const GraphValue& v) {
  return std::visit(
      [](const auto& x) -> Json {
        using T = std::decay_t<decltype(x)>;
        // The float branches exist to send each element through jsonNumber; left to the last
        // branch, 0.1f would print as 0.10000000149011612.
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, float>) return jsonNumber(x);
        else if constexpr (std::is_same_v<T, std::vector<float>>) {
          Json a = Json::array();
          for (float f : x) a.push_back(jsonNumber(f));
          return a;
        } else if constexpr (std::is_same_v<T, GraphFloatLists>) {
          Json a = Json::array();
          for (const auto& inner : x) {
            Json row = Json::array();
            for (float f : inner) row.push_back(jsonNumber(f));
            a.push_back(std::move(row));
          }
          return a;
        } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
          Json a = Json::array();
          for (bool b : x) a.push_back(b);
          return a;
        } else if constexpr (std::is_same_v<T, std::vector<GraphObject>>) {
          Json a = Json::array();
          for (const GraphObject& o : x) a.push_back(toJson(o));
          return x.size() == 1 ? a.front() : a;
        } else {
          // Takes the alternatives not named above, so a type added to the variant must either
          // convert to Json by itself or get its own branch.
          return Json(x);
        }
      },
      v.data);
}

}  // namespace

int runSaveDump(const AppOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& path = options.saveFile;
  // Returns the exit status, so a failed check can report and leave in one statement.
  auto refuse = [&](const std::string& why) {
    err << "renovo: cannot read the save file " << escapeLogText(path) << ": " << escapeLogText(why) << "\n";
    return 1;
  };
  std::error_code ec;
  // The error_code overload does not throw; a folder, or a path that cannot be examined, gets this
  // answer too.
  if (!std::filesystem::is_regular_file(path, ec)) return refuse("there is no such file");
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return refuse(ec.message());
  // Tested before the read, so an oversized file is not loaded into memory.
  if (size > kMaxFile) return refuse("the file is larger than 64 MiB");
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A failed open sets failbit without eofbit, which is the case caught here.
  if (!in.good() && !in.eof()) return refuse("the file cannot be read");
  const NrbfReadResult r = readNrbf(bytes);
  if (!r.root) return refuse(r.error);
  if (const std::string why = notASave(*r.root); !why.empty()) return refuse(why);
  // Replace, not throw, on text that is not UTF-8: a file may hold anything.
  out << toJson(*r.root).dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace renovo::app
