#pragma once
// A look at TOML text before it reaches the parser: toml++ bounds nested arrays and
// inline tables but not dotted keys, and a key of tens of thousands of parts
// overflows the stack in there.
#include <cstdint>
#include <string_view>

namespace renovo::device {

// The (1-based) line where tables, keys and values first nest deeper than `limit`
// levels below the root table, or 0 when they never do. A dotted key counts one level
// per part, a [header] its parts (an [[array of tables]] one more), an array or inline
// table one more than what holds it. Strings and comments are skipped as TOML reads them;
// text that is not valid TOML is measured as far as it goes, and left to the parser.
std::uint32_t lineNestedDeeperThan(std::string_view text, int limit);

}  // namespace renovo::device
