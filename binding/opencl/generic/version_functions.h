// A version namespace's free functions gathered under its traits, for code written over the
// traits: each version's version_functions.h specialises version_functions for its traits.
#pragma once

namespace norvel::quarn::generic {

template <typename Traits>
struct version_functions;

}  // namespace norvel::quarn::generic
