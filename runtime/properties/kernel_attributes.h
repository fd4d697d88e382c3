// The entries of a kernel's attribute list in its tree: one per attribute. OpenCL writes an
// attribute with blanks inside its parentheses ("__attribute__((reqd_work_group_size(8, 4,
// 1 )))"), so the binding's words are joined again wherever a word stands inside parentheses
// or opens one.
#pragma once

#include <string>
#include <vector>

namespace norvel::talvo::library {

// The words (split at every blank, in order) regrouped: a word continues the entry before it,
// after one blank, while that entry has a parenthesis open or when the word starts with "(".
std::vector<std::string> kernel_attribute_entries(const std::vector<std::string>& words);

}  // namespace norvel::talvo::library
