// Logical operations: what each kind says of itself, the bytes it touches, what create refuses,
// durations, futures and the warnings of an operation left unfinished.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "log_in_child.h"
#include "objects/kernel_argument_capture.h"
#include "objects/library_future.h"
#include "operation_levels.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using namespace logical_ir;

// Formats a pointer the way operator<< prints a void pointer, which is how the expected texts show
// user pointers.
std::string pointer_text(const void* pointer) {
    std::ostringstream text;
    text << pointer;
    return text.str();
}

// Returns the memory and writes its identifier to the out parameter, so the caller can name that
// identifier in the same row.
std::shared_ptr<library_memory> memory_with_id(std::uint64_t type, std::uint64_t count,
                                               std::uint64_t& id) {
    auto memory = make_memory(type, count);
    id = memory->get_id();
    return memory;
}

TEST(LogicalOperationTest, EveryKindDescribesItself) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    int user_buffer = 0;
    const double value = 1.5;
    const kernel_argument_capture no_arguments({});
    struct row {
        std::shared_ptr<logical_operation> operation;
        std::string expected;
    };
    const auto src = memory_with_id(float_type, 100, a);
    const auto dest = memory_with_id(float_type, 100, b);
    // Elements of a braced list are evaluated left to right, so in each row the create call
    // updates a before std::to_string(a) reads it. Rows reuse a, and each row reads its own value.
    const std::vector<row> rows{
        {allocate_memory::create(memory_with_id(float3_type, 1024, a)),
         "allocate_memory: {mem_object_id=" + std::to_string(a) + ", type=float3, count=1024}"},
        {copy_talvo_to_talvo::create(src, dest, 1, 2, 3),
         "copy_talvo_to_talvo: {src_object_id=" + std::to_string(src->get_id()) +
             ", dest_object_id=" + std::to_string(b) +
             ", src_start_position=1, dest_start_position=2, count=3}"},
        {copy_talvo_to_user::create(src, 4, 5, &user_buffer),
         "copy_talvo_to_user: {src_object_id=" + std::to_string(src->get_id()) +
             ", src_start_position=4, count=5, user_ptr=" + pointer_text(&user_buffer) + "}"},
        {copy_user_to_talvo::create(dest, 6, 7, &user_buffer),
         "copy_user_to_talvo: {dest_object_id=" + std::to_string(b) +
             ", dest_start_position=6, count=7, src_ptr=" + pointer_text(&user_buffer) + "}"},
        {fill::create(memory_with_id(double_type, 10, a), &value, 8, 9),
         "fill: {memory_object_id=" + std::to_string(a) +
             ", start_position=8, count=9, value=<omitted>}"},
        {free_memory::create(memory_with_id(float_type, 1, a)),
         "free_memory: {memory_object_id=" + std::to_string(a) + "}"},
        {kernel::create(nullptr, no_arguments, 2, {0, 0, 0}, {64, 64, 1}, {8, 8, 1}),
         "kernel: {work_dim=2, global_offset=(0, 0, 0), global_size=(64, 64, 1), local_size=(8, "
         "8, 1)}"},
    };
    // Every kind of operation prints its name followed by its fields in braces. The fill value is
    // never printed.
    for (const auto& [operation, expected] : rows)
        EXPECT_EQ(operation->to_string(), expected);
}

// create accepts an unknown type number, but both the text and the size then throw "Unsupported
// type.".
TEST(LogicalOperationTest, AnAllocationOfAnUnknownTypeCannotSayItsType) {
    const auto operation = allocate_memory::create(make_memory(69, 1));
    EXPECT_EQ(message_of<std::logic_error>([&] { operation->to_string(); }), "Unsupported type.");
    EXPECT_EQ(message_of<std::logic_error>([&] { operation->get_size_in_bytes(); }),
              "Unsupported type.");
}

// The size is the element size times the count, and start positions are ignored. For example, 10
// doubles make 80 bytes, 6 floats 24, 3 floats 12, 2 doubles 16, 1 double 8 and 5 floats 20.
TEST(LogicalOperationTest, SizesCountElementsOfTheMemoryType) {
    const auto doubles = make_memory(double_type, 10);
    const auto floats = make_memory(float_type, 6);
    const double value = 0;
    EXPECT_EQ(allocate_memory::create(doubles)->get_size_in_bytes(), 80u);
    EXPECT_EQ(free_memory::create(floats)->get_size_in_bytes(), 24u);
    EXPECT_EQ(copy_talvo_to_talvo::create(floats, floats, 0, 3, 3)->get_size_in_bytes(), 12u);
    EXPECT_EQ(copy_talvo_to_user::create(doubles, 0, 2, nullptr)->get_size_in_bytes(), 16u);
    EXPECT_EQ(copy_user_to_talvo::create(doubles, 9, 1, nullptr)->get_size_in_bytes(), 8u);
    EXPECT_EQ(fill::create(floats, &value, 0, 5)->get_size_in_bytes(), 20u);
}

// The nullptr argument adds nothing, and doubles is counted each time it is passed: 80 + 24 + 80.
TEST(LogicalOperationTest, AKernelCountsEveryLibraryMemoryArgumentAsOftenAsItIsGiven) {
    const auto doubles = make_memory(double_type, 10);
    const auto floats = make_memory(float_type, 6);
    const kernel_argument_capture arguments(
        {std::make_shared<kernel_argument_typed_library_memory_array>(doubles),
         std::make_shared<kernel_argument_nullptr>(),
         std::make_shared<kernel_argument_typed_library_memory_array>(floats),
         std::make_shared<kernel_argument_typed_library_memory_array>(doubles)});
    const auto operation = kernel::create(nullptr, arguments, 1, {}, {1, 1, 1}, {1, 1, 1});
    EXPECT_EQ(operation->get_memory_objects(),
              (std::vector<std::shared_ptr<library_memory>>{doubles, floats, doubles}));
    EXPECT_EQ(operation->get_size_in_bytes(), 80u + 24u + 80u);
    // The capture is copied, so the stored first argument is a different object from the one
    // given.
    EXPECT_NE(operation->argument_capture().at(0), arguments.at(0)) << "the capture is copied";
}

// Differing element types are refused. Positions and counts past the end, here 100 and 1000 on
// four floats, are not checked.
TEST(LogicalOperationTest, ACopyBetweenTypesIsRefusedAndAnyPositionsAreAccepted) {
    const auto floats = make_memory(float_type, 4);
    EXPECT_EQ(message_of<std::logic_error>([&] {
                  copy_talvo_to_talvo::create(floats, make_memory(uint8_type, 4), 0, 0, 1);
              }),
              "Cannot copy between memory objects with different types.");
    const auto far = copy_talvo_to_talvo::create(floats, make_memory(float_type, 1), 100, 7, 1000);
    EXPECT_EQ(far->src_start_position(), 100u);
    EXPECT_EQ(far->count(), 1000u);
}

// fill copies one element's worth of bytes from the value pointer: 8 for a double and 4 for
// int8v3, whose last byte is bytes[3], which is 4. A null value throws std::invalid_argument.
TEST(LogicalOperationTest, AFillTakesOneElementOfTheMemoryType) {
    const unsigned char bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const auto as_double = fill::create(make_memory(double_type, 1), bytes, 0, 1)->value();
    const auto as_int8v3 = fill::create(make_memory(int8v3_type, 1), bytes, 0, 1)->value();
    EXPECT_EQ(as_double.size(), 8u);
    EXPECT_EQ(as_int8v3.size(), 4u);
    EXPECT_EQ(as_int8v3.back(), std::byte{4});
    EXPECT_THROW(fill::create(make_memory(double_type, 1), nullptr, 0, 1), std::invalid_argument);
}

// Each add_duration adds to the total, 5 + 7 = 12. Completing the operation at the end keeps its
// destruction from being counted as unfinished.
TEST(LogicalOperationTest, DurationsAddUp) {
    const auto operation = make_waiting_parent();
    operation->add_duration(5);
    operation->add_duration(7);
    EXPECT_EQ(operation->get_duration_ns(), 12u);
    operation->physical_operation_complete();
}

// The operation leaves scope but the future keeps it alive. The notifier wait returns only once
// set_error has completed the operation. After the future is reset, the only owner left is the
// local operation, so the count is 1.
TEST(LogicalOperationTest, AFutureKeepsItsOperationAndReadsItsError) {
    std::weak_ptr<logical_operation> watched;
    std::shared_ptr<library_future> future;
    const auto error = std::make_exception_ptr(std::runtime_error("device failed"));
    {
        const auto operation = make_waiting_parent();
        watched = operation;
        future = operation->make_future();
        operation->set_error(error);
    }
    ASSERT_FALSE(watched.expired());
    const auto operation = future->get_operation();
    EXPECT_EQ(operation, watched.lock());
    operation->get_notifier().wait([&] { return operation->is_complete(); });
    EXPECT_EQ(operation->get_error(), error);
    future.reset();
    EXPECT_EQ(watched.use_count(), 1);
}

// A kind made on the stack, as no real kind can be, to have an operation without an owner.
struct unowned_operation : logical_operation {
    std::vector<std::shared_ptr<library_memory>> get_memory_objects() const override { return {}; }
    std::uint64_t get_size_in_bytes() const override { return 0; }
    std::string to_string() const override { return {}; }
};

// std::bad_weak_ptr is the error shared_from_this raises for an object that no shared_ptr owns.
TEST(LogicalOperationTest, AFutureOfAnUnownedOperationCannotBeMade) {
    unowned_operation operation;
    EXPECT_THROW(operation.make_future(), std::bad_weak_ptr);
}

// One operation is destroyed without being completed and the other after completion. Each warning
// text must appear exactly once in the captured log.
TEST(LogicalOperationTest, AnUnfinishedOperationWarnsWhenDestroyedAndAFinishedOneDoesNot) {
    const auto log = warnings_logged_by([] {
        { const auto abandoned = free_memory::create(make_memory(float_type, 1)); }
        const auto finished = make_waiting_parent();
        finished->physical_operation_complete();
        return 0;
    });
    EXPECT_EQ(occurrences(log, "Destroying a logical operation that was not completed."), 1u);
    EXPECT_EQ(occurrences(
                  log, "Destroying a logical operation that did not close its notification pipe."),
              1u);
}

}  // namespace
}  // namespace norvel::talvo::library
