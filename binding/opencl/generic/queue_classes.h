// The queue and user-event classes of a version, named even where the version lacks them, so
// that a member can be declared in every version and kept out of those by its requires-clause.
#pragma once

namespace norvel::quarn::generic {

// The classes a version may lack, named so a declaration can mention them in every version.
template <typename Traits>
struct command_queue_of {
    struct absent;
    using type = absent;
};

template <typename Traits>
requires requires {
    typename Traits::command_queue;
}
struct command_queue_of<Traits> {
    using type = typename Traits::command_queue;
};

// The queue the host enqueues into: OpenCL 2.x has a host queue in place of command_queue.
template <typename Traits>
requires requires {
    typename Traits::host_command_queue;
}
struct command_queue_of<Traits> {
    using type = typename Traits::host_command_queue;
};

template <typename Traits>
struct event_promise_of {
    struct absent;
    using type = absent;
};

template <typename Traits>
requires requires {
    typename Traits::event_promise;
}
struct event_promise_of<Traits> {
    using type = typename Traits::event_promise;
};

}  // namespace norvel::quarn::generic
