// The program functions of the cl_khr_il_program extension (OpenCL 1.2 on), written once: a
// program from intermediate language through the extension's own entry point, and the
// intermediate language a program holds. Each version from 1.2 on offers them in its
// extension::cl_khr_il_program namespace.
#pragma once

#include <cstdint>
#include <string>

namespace norvel::quarn::generic::cl_khr_il_program {

// Looks the entry point up on the context's platform and calls it directly, not through
// libqv; a platform without it raises std::logic_error.
template <typename Traits>
typename Traits::program create_program_with_il(const typename Traits::context& context,
                                                const void* il, std::uint64_t length);

// Every byte of the program's intermediate language; empty when it has none.
template <typename Traits>
std::string get_program_il(const typename Traits::program& program);

}  // namespace norvel::quarn::generic::cl_khr_il_program
