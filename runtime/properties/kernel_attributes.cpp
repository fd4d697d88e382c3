// Regrouping the attribute words into one entry per attribute.
#include "properties/kernel_attributes.h"

#include <algorithm>

namespace norvel::talvo::library {

std::vector<std::string> kernel_attribute_entries(const std::vector<std::string>& words) {
    std::vector<std::string> entries;
    long open = 0;
    for (const std::string& word : words) {
        if (!entries.empty() && (open > 0 || word.starts_with('('))) {
            entries.back() += ' ';
            entries.back() += word;
        } else {
            entries.push_back(word);
        }
        open += std::count(word.begin(), word.end(), '(');
        // A stray ")" closes nothing that a later attribute could need.
        open = std::max(0L, open - static_cast<long>(std::count(word.begin(), word.end(), ')')));
    }
    return entries;
}

}  // namespace norvel::talvo::library
