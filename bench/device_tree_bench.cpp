// The cost of describing a device: the whole property tree of an OpenCL 1.0 and of a 2.2
// device rendered as text and as XML, against the same values read by the same
// clGetDeviceInfo calls made directly. PoCL runs behind the OpenCL test layer, which presents
// its two devices as 1.0 and 2.2; both roads go through the layer, in one process.
//
// The direct road replays the calls the tree makes: a first child process renders each tree
// once with the layer's call log on and writes down every clGetDeviceInfo (query and size).
//
//   device_tree_bench [--brief]     --brief: one rendering each, to check that it runs
#include "bench_main.h"
#include "child_process.h"
#include "direct_opencl.h"
#include "opencl/opencl_1_0/device_discovery.h"
#include "opencl/opencl_2_2/device_discovery.h"
#include "opencl_layer_setup.h"
#include "properties/device_tree.h"
#include "properties/property_tree_text.h"
#include "properties/property_tree_xml.h"

#include <CL/cl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace library = norvel::talvo::library;
namespace quarn = norvel::quarn;

// A device object as the runtime's device classes will be: its binding device and an id.
template <typename Device, int Index>
class bench_device final : public library::device_tree_owner {
public:
    explicit bench_device(Device device) : device_(std::move(device)) {}
    std::shared_ptr<library::property_base> get_property(
        const library::property_path& path) override {
        return library::device_tree_property(*this, device_, path);
    }
    std::vector<std::string> get_child_names(const library::property_path& path) override {
        return library::device_tree_child_names(Index, path);
    }
    std::uint64_t object_id() const override { return Index + 1; }
    _qv_cl_device_id* raw() const { return raw_of(device_); }

private:
    static _qv_cl_device_id* raw_of(const quarn::opencl_1_0::device& d) {
        return quarn::opencl_1_0::raw::get_raw_device_id(d);
    }
    static _qv_cl_device_id* raw_of(const quarn::opencl_2_2::device& d) {
        return quarn::opencl_2_2::raw::get_raw_device_id(d);
    }
    Device device_;
};

using device_1_0 = bench_device<quarn::opencl_1_0::device, 0>;
using device_2_2 = bench_device<quarn::opencl_2_2::device, 5>;

template <typename Owner, typename Device>
std::shared_ptr<Owner> first_device(std::vector<Device> devices) {
    if (devices.empty())
        throw std::runtime_error("no device presented");
    return std::make_shared<Owner>(devices.front());
}

std::string whole_tree_text(library::device_tree_owner& device) {
    return library::property_tree_text(device.get_property({"ROOT"}), true, true, true, true, true,
                                       true);
}

std::string whole_tree_xml(library::device_tree_owner& device) {
    return library::property_tree_xml(device.get_property({"ROOT"}), true);
}

// One clGetDeviceInfo as the tree made it: the query and the room given (0: the size query).
struct device_query {
    std::uint64_t param;
    std::uint64_t size;
};

norvel::test::opencl_layer_config layer_config() {
    norvel::test::opencl_layer_config config;
    config.present_device(0, "1.0").present_device(1, "2.2");
    return config;
}

// In a child with the call log on: the clGetDeviceInfo calls of one text rendering of each
// tree, written to <directory>/1.0.txt and 2.2.txt.
void learn_the_queries(const std::string& directory) {
    const std::string log = directory + "/calls.log";
    auto config = layer_config();
    config.call_log(log);
    const auto variable = config.write(directory + "/learn.conf");
    const auto record = [&](library::device_tree_owner& device, const std::string& file) {
        const std::size_t mark = norvel::test::read_call_log(log).size();
        whole_tree_text(device);
        const std::vector<norvel::test::logged_call> calls = norvel::test::read_call_log(log);
        std::ofstream out(file);
        for (std::size_t i = mark; i < calls.size(); ++i) {
            if (calls[i].function == "clGetDeviceInfo" && calls[i].arguments.size() >= 3)
                out << calls[i].arguments[1] << ' ' << calls[i].arguments[2] << '\n';
        }
    };
    const norvel::test::child_result result =
        norvel::test::run_in_child({.environment = {variable}, .working_directory = {}}, [&] {
            norvel::test::preload_opencl_layer();
            const auto old_device = first_device<device_1_0>(quarn::opencl_1_0::get_all_devices());
            const auto new_device = first_device<device_2_2>(quarn::opencl_2_2::get_all_devices());
            record(*old_device, directory + "/1.0.txt");
            record(*new_device, directory + "/2.2.txt");
            return 0;
        });
    if (result.exit_status != 0)
        throw std::runtime_error("learning the queries failed: " + result.output);
}

// The text queries, which a direct caller too reads in two steps, size then contents.
bool is_text_query(std::uint64_t param) {
    static constexpr cl_device_info texts[] = {CL_DEVICE_NAME,
                                               CL_DEVICE_VENDOR,
                                               CL_DRIVER_VERSION,
                                               CL_DEVICE_PROFILE,
                                               CL_DEVICE_VERSION,
                                               CL_DEVICE_EXTENSIONS,
                                               CL_DEVICE_OPENCL_C_VERSION,
                                               CL_DEVICE_BUILT_IN_KERNELS,
                                               CL_DEVICE_IL_VERSION};
    return std::find(std::begin(texts), std::end(texts), param) != std::end(texts);
}

// The direct road's calls: every fetch the tree made, and the size queries of texts only; the
// binding also asks the size of every fixed-size answer first, to check it, which a direct
// caller does not.
std::vector<device_query> read_queries(const std::string& file) {
    std::vector<device_query> queries;
    std::ifstream in(file);
    for (device_query q{}; in >> q.param >> q.size;) {
        if (q.size != 0 || is_text_query(q.param))
            queries.push_back(q);
    }
    if (queries.empty())
        throw std::runtime_error("no queries recorded in " + file);
    return queries;
}

using get_device_info_function = decltype(&clGetDeviceInfo);

// Microseconds per repetition, the fastest of the rounds.
double microseconds_each(int rounds, int repetitions, const std::function<void()>& work) {
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < repetitions; ++i)
            work();
        const std::chrono::duration<double, std::micro> elapsed =
            std::chrono::steady_clock::now() - begin;
        const double each = elapsed.count() / repetitions;
        best = round == 0 ? each : std::min(best, each);
    }
    return best;
}

void measure(const char* version, library::device_tree_owner& device, cl_device_id raw,
             const std::vector<device_query>& queries, get_device_info_function direct, int rounds,
             int repetitions) {
    std::vector<unsigned char> room(1 << 16);
    for (const device_query& q : queries) {
        if (q.size > room.size() ||
            direct(raw, static_cast<cl_device_info>(q.param), q.size,
                   q.size == 0 ? nullptr : room.data(), nullptr) != CL_SUCCESS)
            throw std::runtime_error("a direct query fails");
    }
    const double direct_us = microseconds_each(rounds, repetitions, [&] {
        std::size_t size = 0;
        for (const device_query& q : queries)
            direct(raw, static_cast<cl_device_info>(q.param), q.size,
                   q.size == 0 ? nullptr : room.data(), &size);
    });
    std::size_t text_bytes = 0;
    const double text_us = microseconds_each(rounds, repetitions,
                                             [&] { text_bytes = whole_tree_text(device).size(); });
    std::size_t xml_bytes = 0;
    const double xml_us =
        microseconds_each(rounds, repetitions, [&] { xml_bytes = whole_tree_xml(device).size(); });
    std::printf("%-7s %7zu %10.1f %8.1f %7.2f %8.1f %7.2f %7zu %7zu\n", version, queries.size(),
                direct_us, text_us, text_us / direct_us, xml_us, xml_us / direct_us, text_bytes,
                xml_bytes);
}

int bench(bool brief) {
    const int rounds = brief ? 1 : 5;
    const int repetitions = brief ? 1 : 200;
    norvel::bench::turn_the_logs_off();
    setenv("POCL_DEVICES", "pthread pthread", 1);
    const std::string directory = norvel::test::make_temporary_directory();
    learn_the_queries(directory);
    const std::vector<device_query> old_queries = read_queries(directory + "/1.0.txt");
    const std::vector<device_query> new_queries = read_queries(directory + "/2.2.txt");
    std::filesystem::remove_all(directory);

    const std::string config_directory = norvel::bench::use_opencl_layer(layer_config());
    const get_device_info_function direct = norvel::bench::opencl().clGetDeviceInfo;
    const auto old_device = first_device<device_1_0>(quarn::opencl_1_0::get_all_devices());
    const auto new_device = first_device<device_2_2>(quarn::opencl_2_2::get_all_devices());
    std::filesystem::remove_all(config_directory);
    std::printf(
        "Whole device tree rendered as text and as XML against its clGetDeviceInfo calls "
        "made directly, through the OpenCL test layer; fastest of %d rounds of %d, "
        "microseconds per tree\n",
        rounds, repetitions);
    std::printf("version queries  direct us  text us   ratio   xml us   ratio  text B   xml B\n");
    measure("1.0", *old_device, reinterpret_cast<cl_device_id>(old_device->raw()), old_queries,
            direct, rounds, repetitions);
    measure("2.2", *new_device, reinterpret_cast<cl_device_id>(new_device->raw()), new_queries,
            direct, rounds, repetitions);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return norvel::bench::run_bench(argc, argv, "device_tree_bench", bench);
}
