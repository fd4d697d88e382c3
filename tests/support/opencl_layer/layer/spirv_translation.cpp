/*
 * Reads the specialization constants a SPIR-V module declares and turns the module into LLVM
 * bitcode by running llvm-spirv-15 on temporary files. read_spirv_module walks the instruction
 * stream once and maps each constant's spec id to its scalar type. translate_to_spir takes that
 * map with the caller's values, writes each pair as id:kind and bits:decimal text in one
 * --spec-const argument, runs the tool and reads back its output. Each translation gets its own
 * directory from mkdtemp, removed with its two files when the call returns.
 */
#include "spirv_translation.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace norvel::opencl_layer {
namespace {

constexpr std::uint32_t spirv_magic = 0x07230203;
// The SPIR-V header fills five words before the first instruction.
constexpr std::size_t header_words = 5;

// The opcodes and the decoration the reading needs.
constexpr std::uint32_t op_decorate = 71;
constexpr std::uint32_t decoration_spec_id = 1;
constexpr std::uint32_t op_type_bool = 20;
constexpr std::uint32_t op_type_int = 21;
constexpr std::uint32_t op_type_float = 22;
constexpr std::uint32_t op_spec_constant_true = 48;
constexpr std::uint32_t op_spec_constant_false = 49;
constexpr std::uint32_t op_spec_constant = 50;

// llvm-spirv's text for one value: its type and the value in decimal.
std::string spec_constant_text(std::uint32_t id, spec_constant_type type,
                               const byte_string& value) {
    // Up to the first eight bytes read as an integer, with missing upper bytes left zero; for id
    // 5, type i32 and bytes 2A 00 00 00 on a little-endian host, the text is 5:i32:42.
    std::uint64_t bits = 0;
    std::memcpy(&bits, value.data(), std::min(value.size(), sizeof bits));
    std::ostringstream text;
    text << id << ':' << type.kind << type.bits << ':';
    // 32-bit floats are read from the raw bytes as float, every other float width as double.
    if (type.kind == 'f' && type.bits == 32) {
        float f = 0;
        std::memcpy(&f, value.data(), sizeof f);
        text << f;
    } else if (type.kind == 'f') {
        double d = 0;
        std::memcpy(&d, value.data(), std::min(value.size(), sizeof d));
        text << d;
    } else if (type.bits == 1) {
        text << (bits != 0 ? 1 : 0);
    } else {
        text << bits;
    }
    return text.str();
}

// Runs the program with the arguments and waits; true when it exited with status 0.
bool run_tool(const std::vector<std::string>& arguments) {
    // argv points into the strings of arguments, which must outlive the spawn; posix_spawnp
    // searches PATH for argv[0].
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "OpenCL test layer: cannot run %s\n", argv[0]);
        return false;
    }
    int status = 0;
    // waitpid is retried until it succeeds, as when a signal interrupts it.
    while (waitpid(child, &status, 0) < 0) {
    }
    // A child ended by a signal counts as failure, as does any nonzero exit.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A directory of its own for one translation, removed with the object.
class scratch_directory {
public:
    scratch_directory() {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array; on
        // failure path_ stays empty, which callers check.
        char pattern[] = "/tmp/opencl-layer-spirv-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            path_ = pattern;
    }
    ~scratch_directory() {
        // Only the two files a translation uses are removed; rmdir then fails quietly if anything
        // else remains.
        if (path_.empty())
            return;
        for (const char* name : {"/module.spv", "/module.bc"})
            std::remove((path_ + name).c_str());
        rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

std::optional<std::map<std::uint32_t, spec_constant_type>> read_spirv_module(
    const byte_string& il) {
    // The module must be whole words and at least the header long; anything else gives no result.
    if (il.size() % 4 != 0 || il.size() < header_words * 4)
        return std::nullopt;
    // Copied into aligned words in host byte order, so a module stored in the other byte order
    // fails the magic check.
    std::vector<std::uint32_t> words(il.size() / 4);
    std::memcpy(words.data(), il.data(), il.size());
    if (words[0] != spirv_magic)
        return std::nullopt;

    std::map<std::uint32_t, std::uint32_t> spec_id_of_result;
    std::map<std::uint32_t, spec_constant_type> type_of_result;
    std::map<std::uint32_t, spec_constant_type> constants;
    for (std::size_t at = header_words; at < words.size();) {
        // An instruction's first word holds its word count in the high 16 bits and its opcode in
        // the low 16: count 4 with opcode 71 is a four-word op_decorate.
        const std::uint32_t count = words[at] >> 16;
        const std::uint32_t opcode = words[at] & 0xFFFF;
        // A zero count would never advance and an overlong one would read past the end, so either
        // rejects the module.
        if (count == 0 || at + count > words.size())
            return std::nullopt;
        const std::uint32_t* operand = &words[at + 1];
        // For a SpecId decoration operand 0 is the decorated result and operand 2 the spec id.
        if (opcode == op_decorate && count >= 4 && operand[1] == decoration_spec_id)
            spec_id_of_result[operand[0]] = operand[2];
        else if (opcode == op_type_bool && count >= 2)
            type_of_result[operand[0]] = {'i', 1};
        else if ((opcode == op_type_int || opcode == op_type_float) && count >= 3)
            type_of_result[operand[0]] = {opcode == op_type_int ? 'i' : 'f', operand[1]};
        else if ((opcode == op_spec_constant_true || opcode == op_spec_constant_false ||
                  opcode == op_spec_constant) &&
                 count >= 3) {
            // Operand 0 is the result type and operand 1 the result id; a constant is kept, keyed
            // by spec id, only if its SpecId decoration and its type appeared earlier in the
            // stream.
            const auto id = spec_id_of_result.find(operand[1]);
            const auto type = type_of_result.find(operand[0]);
            if (id != spec_id_of_result.end() && type != type_of_result.end())
                constants[id->second] = type->second;
        }
        at += count;
    }
    // An empty map means a well-formed module with no usable spec constants.
    return constants;
}

std::optional<byte_string> translate_to_spir(
    const byte_string& il, const std::map<std::uint32_t, spec_constant_type>& types,
    const std::map<std::uint32_t, byte_string>& values) {
    // Created first so the files are removed on every return path.
    const scratch_directory directory;
    if (directory.path().empty())
        return std::nullopt;
    const std::string input = directory.path() + "/module.spv";
    const std::string output = directory.path() + "/module.bc";
    {
        std::ofstream file(input, std::ios::binary);
        file.write(reinterpret_cast<const char*>(il.data()),
                   static_cast<std::streamsize>(il.size()));
        // The stream state is checked once the file is written, so a failed open or write gives no
        // result.
        if (!file)
            return std::nullopt;
    }
    std::vector<std::string> arguments{"llvm-spirv-15", "-r", input, "-o", output};
    // types.at throws std::out_of_range for a spec id missing from the map; ids join in ascending
    // order with single spaces, as in --spec-const=1:i32:7 2:f32:0.5.
    if (!values.empty()) {
        std::string list;
        for (const auto& [id, value] : values)
            list += (list.empty() ? "" : " ") + spec_constant_text(id, types.at(id), value);
        arguments.push_back("--spec-const=" + list);
    }
    // A tool that cannot be started or exits nonzero gives no result.
    if (!run_tool(arguments))
        return std::nullopt;
    std::ifstream file(output, std::ios::binary);
    byte_string bitcode((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An empty or unreadable output file also counts as failure.
    if (bitcode.empty())
        return std::nullopt;
    return bitcode;
}

}  // namespace norvel::opencl_layer
