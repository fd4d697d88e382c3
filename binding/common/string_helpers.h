// Lists of names as OpenCL writes them: extensions separated by white space, kernel names
// separated by semicolons.
#pragma once

#include <string>
#include <vector>

#include "common/export.h"

namespace norvel::quarn::internal {

// The tokens between white space (isspace of the current locale); never an empty token.
NORVEL_QUARN_API std::vector<std::string> split_space(const std::string& text);

// The tokens between semicolons, white space kept; never an empty token.
NORVEL_QUARN_API std::vector<std::string> split_semicolon(const std::string& text);

// The names with one ";" between neighbours, copied as they stand (nothing is escaped).
NORVEL_QUARN_API std::string join_semicolon(const std::vector<std::string>& names);

}  // namespace norvel::quarn::internal
