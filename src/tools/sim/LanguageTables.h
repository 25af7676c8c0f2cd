// The data check of the two language tables (data/i18n/en.json and zh.json): both read, they
// have the same keys, a translation keeps the marks ({0}, {skill} ...) of its English text,
// and the English table holds every text of the data files that a player reads (the
// campaign's lines, speakers and objectives, the names of units and buildings, the skills, the
// hero lines and the terrain names) as the data has it. Every fault is one error naming the
// table and the key; a table out of step with the data names scripts/make-i18n.py, which
// writes the English entries and lists the Chinese ones missing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/LoadError.h"

namespace gw {

// The texts of the data files a player reads, by their key in the tables. The configuration
// must be loaded; files that cannot be read give nothing here (their own checks report them).
std::map<std::string, std::string> dataTexts(const std::string& dataDir);

std::vector<LoadError> checkLanguageTables(const std::string& dataDir);

}  // namespace gw
