// Each device getter of every version answers from its own query: through the layer's scripted
// mode, every device answers every query with a value of its own, so a getter that asks another
// query, reads the wrong width or cuts a text the wrong way shows a value that is not its own.
// A getter that tests one bit or value gets a device of its own where only its query holds a
// value that makes it true. The getters and their queries come from the hand-written
// expected_device_getters.def, which also says which versions have each getter.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "opencl_layer_child.h"
#include "typed_versions.h"
#include "value_bytes.h"

namespace test = norvel::test;

namespace {

// How a getter's result follows from the raw bytes of its query's answer; derived spells out each
// case, and device_answers picks answers that tell the cases apart.
enum class derivation {
    value32,
    value64,
    nonzero32,
    // Tests the bit whose index is the row's argument.
    bit64,
    // equal32 and equal64 compare the answer with the row's argument.
    equal32,
    equal64,
    zero64,
    nonzero64,
    text,
    words,
    semicolons,
    embedded,
    not_embedded,
    // Three 64-bit values.
    sizes,
    // The 64-bit answer shown as hex, matched with the hex of the platform's raw pointer.
    platform,
    // Looks for the argument among the answer's whole 8-byte items.
    contains64,
};

// One row of expected_device_getters.def. first and last are inclusive version indices of the
// versions whose device class has the getter.
struct expected_getter {
    const char* name;
    std::uint32_t query;
    derivation how;
    std::uint64_t argument;
    int first;
    int last;

    bool in(int version) const { return first <= version && version <= last; }
    // Answers true or false only.
    bool tests_a_value() const {
        return how != derivation::value32 && how != derivation::value64 &&
               how != derivation::text && how != derivation::words &&
               how != derivation::semicolons && how != derivation::sizes &&
               how != derivation::platform;
    }
};

// #getter turns each getter's name into text; the table keeps the .def's order.
const std::vector<expected_getter> expected_getters = {
#define NORVEL_EXPECTED_DEVICE_GETTER(getter, query, how, argument, first, last) \
    {#getter, query, derivation::how, argument, first, last},
#include "expected_device_getters.def"
};

using test::bytes_of;

template <typename T>
T read_as(const std::string& bytes) {
    T value{};
    // At most sizeof(T) bytes are copied and a shorter answer leaves the rest zero, so a 4-byte
    // answer read as 64 bits has a zero upper half; bytes are taken in the machine's own order.
    std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
    return value;
}

std::string hex(std::uint64_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

std::string text_of(const std::string& bytes) {
    // Up to the first NUL, or the whole string when there is none.
    return bytes.substr(0, bytes.find('\0'));
}

std::string joined(const std::vector<std::string>& pieces) {
    // For example {"1.2", "2.0"} gives "list:1.2|2.0", and an empty list gives "list:", the same
    // form shown uses for vectors.
    std::string text = "list:";
    for (std::size_t i = 0; i < pieces.size(); ++i)
        text += (i == 0 ? "" : "|") + pieces[i];
    return text;
}

std::string cut(const std::string& text, const std::string& separators) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Runs of separators, leading and trailing ones included, yield no empty pieces: "  1.2   2.0
    // " cut at white space gives "list:1.2|2.0". When no separator follows the last piece, end is
    // npos, substr takes the rest and the loop stops.
    while ((start = text.find_first_not_of(separators, start)) != std::string::npos) {
        const std::size_t end = text.find_first_of(separators, start);
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return joined(pieces);
}

std::string truth(bool value) {
    return value ? "true" : "false";
}

// What a getter must give for an answer, written as the child writes results.
std::string derived(const expected_getter& getter, const std::string& answer) {
    // Both widths are read from the same bytes whatever the derivation, so a 64-bit answer with a
    // nonzero upper half gives different u32 and u64 texts.
    const auto u32 = read_as<std::uint32_t>(answer);
    const auto u64 = read_as<std::uint64_t>(answer);
    switch (getter.how) {
    case derivation::value32:
        return "u32:" + std::to_string(u32);
    case derivation::value64:
        return "u64:" + std::to_string(u64);
    case derivation::nonzero32:
        return truth(u32 != 0);
    case derivation::bit64:
        return truth(((u64 >> getter.argument) & 1) != 0);
    case derivation::equal32:
        return truth(u32 == getter.argument);
    case derivation::equal64:
        return truth(u64 == getter.argument);
    case derivation::zero64:
        return truth(u64 == 0);
    case derivation::nonzero64:
        return truth(u64 != 0);
    case derivation::text:
        return "text:" + text_of(answer);
    case derivation::words:
        return cut(text_of(answer), " \t\n\v\f\r");
    case derivation::semicolons:
        return cut(text_of(answer), ";");
    case derivation::embedded:
        return truth(text_of(answer) == "EMBEDDED_PROFILE");
    case derivation::not_embedded:
        return truth(text_of(answer) != "EMBEDDED_PROFILE");
    case derivation::sizes: {
        // Read from the first 24 bytes; the getter's result is an array of size_t.
        const auto values = read_as<std::array<std::uint64_t, 3>>(answer);
        return "sizes:" + std::to_string(values[0]) + "," + std::to_string(values[1]) + "," +
               std::to_string(values[2]);
    }
    case derivation::platform:
        return "platform:" + hex(u64);
    case derivation::contains64: {
        // A trailing partial item, shorter than 8 bytes, is never compared.
        for (std::size_t at = 0; at + 8 <= answer.size(); at += 8)
            if (read_as<std::uint64_t>(answer.substr(at, 8)) == getter.argument)
                return "true";
        return "false";
    }
    }
    // Reached only for a value outside the enumeration; shown never produces "?".
    return "?";
}

// The answers of one version's scripted devices. Device 0 answers every query with a value of
// its own (and every tested query with a value that makes no test true); each further device is
// dedicated to one test, whose query alone holds a value that makes it true.
class device_answers {
public:
    // Per query, tested_by_ keeps the first row that tests a value, and shape_ keeps the first row
    // of any kind, which sets the form of the answer. Each row of this version that tests a value
    // gets a device, except not_embedded, whose making_nothing_true answer, FULL_PROFILE, already
    // makes it true.
    device_answers(int version, std::string version_text) : version_text_(std::move(version_text)) {
        for (const expected_getter& getter : expected_getters) {
            if (getter.tests_a_value() && !tested_by_.contains(getter.query))
                tested_by_[getter.query] = &getter;
            if (!shape_.contains(getter.query))
                shape_[getter.query] = &getter;
            if (getter.in(version) && getter.tests_a_value() &&
                getter.how != derivation::not_embedded)
                dedicated_.push_back(&getter);
        }
    }

    // Device 0, plus one device per dedicated row.
    std::size_t device_count() const { return dedicated_.size() + 1; }
    // One entry per distinct query; every device is given an answer for each.
    const std::map<std::uint32_t, const expected_getter*>& queries() const { return shape_; }

    // The order of the checks matters: a dedicated device's own query first, then the tested
    // queries, then the version text, then the device's own value. device must be below
    // device_count.
    std::string answer(std::size_t device, std::uint32_t query) const {
        if (device > 0 && dedicated_[device - 1]->query == query)
            return making_true(*dedicated_[device - 1], device);
        if (const auto tested = tested_by_.find(query); tested != tested_by_.end())
            return making_nothing_true(*tested->second, device);
        if (query == device_version_query)  // libqv must still find the device
            return version_text_ + " " + own_value(*shape_.at(query), device);
        return own_value(*shape_.at(query), device);
    }

private:
    // Only called for rows that test a value, so the default case is never met through dedicated_.
    // The profile text is 16 characters plus its NUL, 17 bytes; nonzero64 adds the device, so each
    // dedicated device's value differs.
    static std::string making_true(const expected_getter& getter, std::size_t device) {
        switch (getter.how) {
        case derivation::nonzero32:
            return bytes_of(std::uint32_t{2});
        case derivation::bit64:
            return bytes_of(std::uint64_t{1} << getter.argument);
        case derivation::equal32:
            return bytes_of(static_cast<std::uint32_t>(getter.argument));
        case derivation::equal64:
            return bytes_of(getter.argument);
        case derivation::zero64:
            return bytes_of(std::uint64_t{0});
        case derivation::nonzero64:
            return bytes_of(std::uint64_t{0x100} + device);
        case derivation::embedded:
            return std::string("EMBEDDED_PROFILE", 17);
        case derivation::contains64:
            return bytes_of(getter.argument);
        default:
            return {};
        }
    }

    // Eight zero bytes by default, which keep nonzero and bit tests false. zero64 needs a nonzero
    // value instead, here one that differs per device, and FULL_PROFILE with its NUL is 13 bytes.
    static std::string making_nothing_true(const expected_getter& getter, std::size_t device) {
        switch (getter.how) {
        case derivation::nonzero32:
            return bytes_of(std::uint32_t{0});
        case derivation::equal32:
            return bytes_of(std::uint32_t{0xFFFF});
        case derivation::zero64:
            return bytes_of(std::uint64_t{0xDE0000} + device);
        case derivation::embedded:
        case derivation::not_embedded:
            return std::string("FULL_PROFILE", 13);
        default:
            return bytes_of(std::uint64_t{0});
        }
    }

    // Distinct for every device and query; the 64-bit ones do not fit in 32 bits.
    static std::string own_value(const expected_getter& getter, std::size_t device) {
        // The query goes in the low bits, the device above it and a tag in the top byte. Query
        // 0x1000 on device 2 gives 0x80021000 as value32 and 0xA500000200001000 by default, whose
        // nonzero upper half exposes a getter that reads only 32 bits. The 32-bit form stays
        // distinct while queries fit in 16 bits.
        const std::uint64_t q = getter.query;
        const std::uint64_t d = device;
        switch (getter.how) {
        case derivation::value32:
            return bytes_of(static_cast<std::uint32_t>(0x80000000u | (d << 16) | q));
        case derivation::text:
        case derivation::words:
        case derivation::semicolons: {
            // Query 0x1000 on device 2 gives "a0x1000d2 b0x1000d2;c0x1000d2" plus a NUL. Cut at
            // white space it is "list:a0x1000d2|b0x1000d2;c0x1000d2", and at semicolons
            // "list:a0x1000d2 b0x1000d2|c0x1000d2", so cutting the wrong way shows.
            const std::string tag = hex(q) + "d" + std::to_string(d);
            return "a" + tag + " b" + tag + ";c" + tag + std::string(1, '\0');
        }
        case derivation::sizes:
            // The B1, B2 and B3 tags make the three values differ, so swapped or misread sizes
            // show.
            return bytes_of(std::array<std::uint64_t, 3>{(0xB1ull << 56) | (d << 32) | q,
                                                         (0xB2ull << 56) | (d << 32) | q,
                                                         (0xB3ull << 56) | (d << 32) | q});
        default:
            return bytes_of((0xA5ull << 56) | (d << 32) | q);
        }
    }

    static constexpr std::uint32_t device_version_query = 0x102F;
    std::string version_text_;
    // Filled once in the constructor; the pointers point into expected_getters, which outlives
    // every device_answers.
    std::map<std::uint32_t, const expected_getter*> tested_by_;
    std::map<std::uint32_t, const expected_getter*> shape_;
    std::vector<const expected_getter*> dedicated_;
};

// A getter's result as text.
template <typename Version, typename T>
std::string shown(const T& value) {
    // Each branch writes the same text that derived writes for the matching derivation; a type not
    // listed gives a text that no derived value equals.
    if constexpr (std::is_same_v<T, bool>)
        return truth(value);
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "u32:" + std::to_string(value);
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return "u64:" + std::to_string(value);
    else if constexpr (std::is_same_v<T, std::string>)
        return "text:" + value;
    else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        return joined(value);
    else if constexpr (std::is_same_v<T, std::array<std::size_t, 3>>)
        return "sizes:" + std::to_string(value[0]) + "," + std::to_string(value[1]) + "," +
               std::to_string(value[2]);
    else if constexpr (std::is_same_v<T, typename Version::platform>)
        return "platform:" + hex(reinterpret_cast<std::uintptr_t>(Version::raw_of(value)));
    else
        return "a result of an unexpected type";
}

// Every getter of the table on one device, "absent" for those its class lacks.
template <typename Version>
std::map<std::string, std::string> call_every_getter(const typename Version::device& device) {
    // A getter's presence is checked at compile time with requires, so one table covers every
    // version. An exception is recorded as text, which never equals a derived value, and the
    // remaining getters still run.
    std::map<std::string, std::string> results;
#define NORVEL_EXPECTED_DEVICE_GETTER(getter, query, how, argument, first, last) \
    if constexpr (requires { device.getter(); }) {                               \
        try {                                                                    \
            results[#getter] = shown<Version>(device.getter());                  \
        } catch (const std::exception& e) {                                      \
            results[#getter] = std::string("raised: ") + e.what();               \
        }                                                                        \
    } else {                                                                     \
        results[#getter] = "absent";                                             \
    }
#include "expected_device_getters.def"
    return results;
}

template <typename Version>
class DeviceGetterQueries : public ::testing::Test {};

TYPED_TEST_SUITE(DeviceGetterQueries, test::all_versions, test::version_names);

TYPED_TEST(DeviceGetterQueries, EveryGetterAnswersFromItsOwnQuery) {
    using version = TypeParam;
    // The version's index decides which rows have a getter and a dedicated device.
    const device_answers answers(version::index, std::string("OpenCL ") + version::presented);
    test::layer_child child;
    test::opencl_layer_config& config = child.config();
    // Scripted mode with one platform; the devices and all their answers come only from the loop
    // below.
    config.scripted().add_platform();
    // Devices are added in index order, each followed at once by its answer to every query.
    for (std::size_t device = 0; device < answers.device_count(); ++device) {
        config.add_device(std::string("OpenCL ") + version::presented + " scripted");
        for (const auto& [query, getter] : answers.queries())
            config.answer_device_bytes(query, answers.answer(device, query));
    }
    const std::string path = child.directory() + "/results.txt";
    const test::child_result result = child.run([&] {
        std::ofstream out(path);
        for (const typename version::device& device : version::all_devices()) {
            const auto handle = reinterpret_cast<std::uintptr_t>(version::raw_of(device));
            // Scripted handles are 0x100 apart from scripted_device_handle(0, 0), so a handle
            // 0x300 above it is device 3.
            const std::uint64_t index =
                (handle - test::scripted_device_handle(0, 0)) / 0x100;  // one device each 0x100
            // Tab-separated: device index, getter name, result.
            for (const auto& [getter, value] : call_every_getter<version>(device))
                out << index << '\t' << getter << '\t' << value << '\n';
        }
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;

    std::map<std::pair<std::size_t, std::string>, std::string> got;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::size_t device = 0;
        std::string getter;
        std::string value;
        fields >> device;
        // Skips the tab after the index; the value is the rest of the line.
        fields.ignore();
        std::getline(fields, getter, '\t');
        std::getline(fields, value);
        got[{device, getter}] = value;
    }
    // One line per device and getter; a missing device or a repeated key leaves the map short.
    ASSERT_EQ(got.size(), answers.device_count() * expected_getters.size())
        << "not every device was found";
    for (std::size_t device = 0; device < answers.device_count(); ++device) {
        for (const expected_getter& getter : expected_getters) {
            // Outside its versions a getter must be absent, so a getter present too early or
            // missing in range also fails.
            const std::string expected = getter.in(version::index)
                                             ? derived(getter, answers.answer(device, getter.query))
                                             : "absent";
            // The extra parentheses keep the comma inside the braced key from splitting the
            // macro's arguments.
            EXPECT_EQ((got[{device, getter.name}]), expected)
                << getter.name << " on device " << device;
        }
    }
}

}  // namespace
