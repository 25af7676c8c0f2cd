// How much outside input the game reads at most. Data files, command files, input scripts,
// settings and network messages larger than their limit, or nested deeper than the JSON
// limit, are refused with one error line before anything is built from them; error lines
// quote at most a short excerpt of a value.
#pragma once

#include <cstddef>

namespace gw::limits {

// Nesting of arrays and objects in any JSON text the game reads (the data nests 5 deep).
constexpr int kJsonDepth = 64;
// A data file (configuration, CO table, task files, templates, animations, maps), a command
// file or an input script.
constexpr std::size_t kDataFileBytes = 4u << 20;
// The settings store.
constexpr std::size_t kSettingsBytes = 1u << 20;
// A battle log (one running battle's commands; a long battle is some hundreds of kilobytes).
constexpr std::size_t kBattleLogBytes = 64u << 20;
// One network message.
constexpr std::size_t kMessageBytes = 64u << 10;
// Characters of a value an error line quotes before cutting it short.
constexpr std::size_t kQuotedChars = 80;

}  // namespace gw::limits
