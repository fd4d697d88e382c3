// Stands in front of every libqv export in the test program that links libqv_interposer.cpp:
// each call is counted by function and passed on to libqv, except that qv_version can be made
// to answer another interface version.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace norvel::test::libqv_interposer {

// The interface version qv_version answers instead of libqv's own; none passes the call on.
void answer_interface_version(std::optional<std::uint64_t> version);

// Calls made since the last reset, by libqv function name.
std::map<std::string, int> calls();
void reset_calls();

}  // namespace norvel::test::libqv_interposer
