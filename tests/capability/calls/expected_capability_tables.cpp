/*
 * Reads the hand-written expected tables from text files under NORVEL_EXPECTED_TABLES_DIR and
 * turns them into command ids per version and argument-block layouts. data_lines keeps the data
 * lines, and split and trimmed cut each one into trimmed columns or words. Block lines are checked
 * while they are parsed: each field must start where the one before ended, and the last must end
 * at the block size. A parse error of a block line is rethrown with the whole line quoted.
 */
#include "expected_capability_tables.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace norvel::test {
namespace {

// Non-comment, non-blank lines of a file of expected/.
std::vector<std::string> data_lines(const std::string& file) {
    const std::string path = std::string(NORVEL_EXPECTED_TABLES_DIR) + "/" + file;
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Only spaces are skipped before the '#' test, so a line of only spaces is dropped while a
        // line indented with a tab counts as data.
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] != '#')
            lines.push_back(line);
    }
    return lines;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // For "  a b " the first kept index is 2 and the last is 4, giving "a b".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(trimmed(part));
    return parts;
}

// "16 num_entries (4)" or "24 devices".
expected_field parse_field(const std::string& text) {
    std::istringstream in(text);
    expected_field field;
    std::string width;
    // Offset comes first, then the name; a third word may only be "(4)", otherwise the width stays
    // at its default of 8.
    if (!(in >> field.offset >> field.name))
        throw std::runtime_error("bad field \"" + text + "\"");
    if (in >> width) {
        if (width != "(4)")
            throw std::runtime_error("bad width in \"" + text + "\"");
        field.width = 4;
    }
    return field;
}

expected_block parse_block(const std::vector<std::string>& columns) {
    expected_block block;
    // Only the first word of the second column is kept as the return kind.
    block.returns = split(columns[1], ' ').front();
    block.size = std::stoul(columns[2]);
    std::size_t next = 0;
    for (const std::string& text : split(columns[3], ';')) {
        expected_field field = parse_field(text);
        // next is the end of the previous field: after a field ending at 16, "16 num_entries (4)"
        // is accepted and moves next to 20, so the following field must start at 20.
        if (field.offset != next)
            throw std::runtime_error("field " + field.name + " does not follow the one before");
        next = field.offset + field.width;
        block.fields.push_back(std::move(field));
    }
    if (next != block.size)
        throw std::runtime_error("the fields do not fill the block");
    return block;
}

}  // namespace

// Id 0 never matches, since 0 marks a function the version lacks; with duplicate ids the first
// function in the map's name order wins.
std::optional<std::string> expected_command_ids::function_of(int version, std::uint64_t id) const {
    for (const auto& [function, ids] : by_function)
        if (id != 0 && ids[static_cast<std::size_t>(version)] == id)
            return function;
    return std::nullopt;
}

const expected_field* expected_block::find(const std::string& name) const {
    for (const expected_field& field : fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

expected_command_ids read_expected_command_ids() {
    expected_command_ids ids;
    for (const std::string& line : data_lines("command_ids.txt")) {
        std::istringstream in(line);
        std::string name;
        ids_by_version row{};
        in >> name;
        for (std::uint64_t& id : row) {
            std::string word;
            if (!(in >> word))
                throw std::runtime_error("short line \"" + line + "\"");
            // "-" marks a version without the entry and becomes 0; any other word must parse as a
            // number or stoull throws.
            id = word == "-" ? 0 : std::stoull(word);
        }
        // Three names hold rows of special ids; every other first word is a function name, and a
        // repeated name replaces the earlier row.
        if (name == "call-handle-device-query")
            ids.call_handle_device_query = row;
        else if (name == "reserved")
            ids.reserved = row;
        else if (name == "highest")
            ids.highest = row;
        else
            ids.by_function[name] = row;
    }
    return ids;
}

std::map<std::string, expected_block> read_expected_argument_blocks() {
    std::map<std::string, expected_block> blocks;
    for (const std::string& line : data_lines("argument_blocks.txt")) {
        const std::vector<std::string> columns = split(line, '|');
        try {
            if (columns.size() != 4)
                throw std::runtime_error("four columns expected");
            // A repeated function name in the file replaces the earlier layout.
            blocks[columns[0]] = parse_block(columns);
        } catch (const std::exception& e) {
            throw std::runtime_error("\"" + line + "\": " + e.what());
        }
    }
    return blocks;
}

}  // namespace norvel::test
