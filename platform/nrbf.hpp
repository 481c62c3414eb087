#pragma once
// The .NET Remoting Binary Format (MS-NRBF), the object-graph format of the save file.
// `writeNrbf` lays out one stream: the header, the library record, the root's class record
// with member names and types, each list as the format's generic list class with its item
// array, count and change counter (arrays of primitives for floats, booleans and 32-bit
// integers, an array of references for a list of lists), and the end record.
// `readNrbf` takes any conforming stream whose root is a class object whose member values
// the model holds, and treats its bytes as untrusted.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/object_graph.hpp"

namespace renovo {

// The library the writer names for the root's class when the root names none.
inline constexpr std::string_view kNrbfDefaultLibrary = "Renovo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Throws std::invalid_argument for a graph the format cannot carry (a list longer than
// 2^31 - 1 items, an empty class name).
std::string writeNrbf(const GraphObject& root);

struct NrbfReadResult {
  std::optional<GraphObject> root;
  // Why the stream does not decode, one line; empty on success.
  std::string error;
};

// Never throws for bad input: every fault of the stream is an error in the result.
NrbfReadResult readNrbf(std::string_view bytes);

}  // namespace renovo
