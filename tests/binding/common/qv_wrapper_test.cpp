// The libqv client layer: call handle ownership, libqv status checks and the order of the two
// checks after a capability call. libqv's two call functions are replaced by test doubles in
// this program, so no OpenCL is needed.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/checked_call.h"
#include "common/errors.h"
#include "common/qv_wrapper.h"

namespace common = norvel::quarn::common;
using norvel::quarn::internal::checked_call;

namespace {

// Every handle given to the qv_close_call_handle double, in call order. Tests compare it to check
// how many closes happened and in what order.
std::vector<qv_call_handle*> closed_handles;

struct capability_call {
    qv_call_handle* handle;
    std::uint64_t command_id;
    void* block;
    qv_error_record** error;
};
std::vector<capability_call> capability_calls;
// The status the capability double returns. SetUp resets it to QV_SUCCESS.
qv_status next_capability_status = QV_SUCCESS;

}  // namespace

// Only records the handle and frees nothing, so tests can use records that live on the stack.
extern "C" void qv_close_call_handle(qv_call_handle* handle) {
    closed_handles.push_back(handle);
}

// Never touches the block, so whatever the test put there stays as it was.
extern "C" qv_status qv_call_capability(qv_call_handle* handle, std::uint64_t command_id,
                                        void* block, qv_error_record** error) {
    capability_calls.push_back({handle, command_id, block, error});
    return next_capability_status;
}

class QvWrapper : public ::testing::Test {
protected:
    // The recorders are globals that persist across tests in this process, so each test starts
    // from empty.
    void SetUp() override {
        closed_handles.clear();
        capability_calls.clear();
        next_capability_status = QV_SUCCESS;
    }
};

namespace {

using handles = std::vector<qv_call_handle*>;

}  // namespace

TEST_F(QvWrapper, CopiesShareOneHandleThatTheLastOwnerClosesOnce) {
    qv_call_handle record{};
    {
        // The copies below share this one handle, so nothing is closed until first also leaves
        // scope.
        qv::call_handle first(&record);
        {
            qv::call_handle second = first;
            qv::call_handle third;
            // Copy assignment into an empty handle also joins the shared ownership.
            third = second;
            EXPECT_EQ(third.get(), &record);
        }
        EXPECT_TRUE(closed_handles.empty());
        EXPECT_EQ(first.get(), &record);
    }
    EXPECT_EQ(closed_handles, handles{&record});
}

TEST_F(QvWrapper, ReassigningTheLastOwnerClosesItsHandleAndEmptyHandlesCloseNothing) {
    qv_call_handle a{}, b{};
    {
        qv::call_handle owner(&a);
        // Replacing the sole owner of a closes a at once. Ownership of b moves out of the
        // temporary, so the temporary's end closes nothing.
        owner = qv::call_handle(&b);
        EXPECT_EQ(closed_handles, handles{&a});

        // Moving adds no close. At scope end moved_to closes b, while the moved-from owner and the
        // two empty handles close nothing, which gives {a, b}.
        qv::call_handle moved_to = std::move(owner);
        EXPECT_EQ(closed_handles, handles{&a});

        qv::call_handle empty;
        qv::call_handle empty_copy = empty;
        EXPECT_EQ(empty_copy.get(), nullptr);
    }
    EXPECT_EQ(closed_handles, (handles{&a, &b}));
}

namespace {

enum class qv_family { recoverable, unrecoverable };

struct qv_status_case {
    qv_status status;
    const std::type_info* type;
    qv_family family;
    const char* text;
};

// The codes 1, -3 and INT32_MIN all map to unknown_error, which keeps its numeric code.
// unrecoverable_error carries empty text.
const std::vector<qv_status_case> qv_status_cases = {
    {QV_INVALID_COMMAND_ID, &typeid(qv::invalid_command_id), qv_family::recoverable,
     "Invalid command ID provided to capability call."},
    {QV_UNRECOVERABLE_ERROR, &typeid(qv::unrecoverable_error), qv_family::unrecoverable, ""},
    {1, &typeid(qv::unknown_error), qv_family::unrecoverable,
     "Unknown error code returned by libqv."},
    {-3, &typeid(qv::unknown_error), qv_family::unrecoverable,
     "Unknown error code returned by libqv."},
    {INT32_MIN, &typeid(qv::unknown_error), qv_family::unrecoverable,
     "Unknown error code returned by libqv."},
};

}  // namespace

TEST_F(QvWrapper, CheckResultTurnsEachLibqvStatusIntoItsException) {
    EXPECT_NO_THROW(qv::check_result(QV_SUCCESS));
    for (const auto& c : qv_status_cases) {
        SCOPED_TRACE(c.status);
        try {
            qv::check_result(c.status);
            ADD_FAILURE() << "nothing thrown";
        } catch (const qv::qv_error& e) {
            // Compares exact dynamic types, so a mapping to a base class would fail.
            EXPECT_EQ(typeid(e), *c.type);
            EXPECT_STREQ(e.what(), c.text);
            EXPECT_EQ(e.code(), c.status);
            EXPECT_EQ(dynamic_cast<const qv::recoverable_error*>(&e) != nullptr,
                      c.family == qv_family::recoverable);
            EXPECT_EQ(dynamic_cast<const qv::unrecoverable_error*>(&e) != nullptr,
                      c.family == qv_family::unrecoverable);
            // libqv errors sit outside common::error, so handlers for OpenCL errors do not catch
            // them.
            EXPECT_EQ(dynamic_cast<const common::error*>(&e), nullptr);
        }
    }
}

namespace {

// Shaped like the argument blocks: a status-returning function leaves its status in a 32-bit
// result; a creating function leaves a handle in result and its code in error.
struct status_block {
    void* object;
    // The OpenCL status that checked_call inspects after a successful libqv call.
    std::int32_t result;
    std::int32_t pad;
};

struct creation_block {
    void* result;
    // For a creating function the status sits here; result holds only the handle.
    std::int32_t error;
    std::int32_t pad;
};

struct address_block {
    const char* func_name;
    void* result;
};

// True only when checked_call compiles for this block type.
template <typename Block>
concept checkable = requires(Block& block, const qv::call_handle& handle) {
    checked_call(handle, 0, block);
};

static_assert(checkable<status_block> && checkable<creation_block>);
static_assert(!checkable<address_block>, "a block without an OpenCL status has nothing to check");

}  // namespace

TEST_F(QvWrapper, CheckedCallPassesTheHandleIdAndBlockToLibqv) {
    qv_call_handle record{};
    qv::call_handle handle(&record);
    status_block block{nullptr, 0, 0};
    checked_call(handle, 44, block);
    ASSERT_EQ(capability_calls.size(), 1u);
    EXPECT_EQ(capability_calls[0].handle, &record);
    EXPECT_EQ(capability_calls[0].command_id, 44u);
    EXPECT_EQ(capability_calls[0].block, &block);
    // checked_call passes no error record to libqv.
    EXPECT_EQ(capability_calls[0].error, nullptr);
}

TEST_F(QvWrapper, AFailedLibqvCallIsReportedWithoutLookingAtTheBlock) {
    qv_call_handle record{};
    qv::call_handle handle(&record);
    // What the block holds here is stale: libqv ran nothing.
    status_block stale_status{nullptr, -5, 0};
    creation_block stale_creation{nullptr, -34, 0};

    // The libqv status wins; the stale OpenCL status in the block is never read.
    next_capability_status = QV_UNRECOVERABLE_ERROR;
    EXPECT_THROW(checked_call(handle, 1, stale_status), qv::unrecoverable_error);
    next_capability_status = QV_INVALID_COMMAND_ID;
    EXPECT_THROW(checked_call(handle, 1, stale_creation), qv::invalid_command_id);
}

TEST_F(QvWrapper, AfterASuccessfulLibqvCallTheBlocksOpenclStatusIsChecked) {
    qv_call_handle record{};
    qv::call_handle handle(&record);

    status_block ok{nullptr, 0, 0};
    EXPECT_NO_THROW(checked_call(handle, 1, ok));

    status_block failed_status{nullptr, -30, 0};
    // The OpenCL status in result is checked only after libqv reports success.
    EXPECT_THROW(checked_call(handle, 1, failed_status), common::invalid_value);

    // A creating function's code is in error; its result is only the null handle.
    creation_block failed_creation{nullptr, -34, 0};
    // The error field decides the outcome here; a null result alone raises nothing.
    EXPECT_THROW(checked_call(handle, 1, failed_creation), common::invalid_context);
}
