/*
 * Case-insensitive lookup of a name in a list, used by the extension test that every version
 * shares.
 */
#include <algorithm>
#include <cctype>

#include "opencl/generic/extension_lookup.h"

namespace norvel::quarn::internal {

bool contains_ignore_case(const std::vector<std::string>& names, const std::string& name) {
    // Each char goes through unsigned char, because std::tolower on a negative char value is
    // undefined.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return std::any_of(names.begin(), names.end(), [&](const std::string& listed) {
        // The sizes are compared first because this std::equal walks name only as far as listed
        // does.
        return listed.size() == name.size() &&
               std::equal(listed.begin(), listed.end(), name.begin(),
                          [&](char a, char b) { return lower(a) == lower(b); });
    });
}

}  // namespace norvel::quarn::internal
