// A closed list of the classes derived from one base, written once next to them, and the way
// code tells them apart: one case per kind, so a kind added to the list without a case in
// every such place does not compile. Objects of a class outside the list (or none) still fail
// at run time, as a base class cannot be closed.
#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace norvel::talvo::library {

// The cases of a visit, one callable per kind, each taking its kind exactly.
template <typename... Cases>
struct kind_cases : Cases... {
    using Cases::operator()...;
};
template <typename... Cases>
kind_cases(Cases...) -> kind_cases<Cases...>;

namespace kind_visit {

template <typename Object>
using base_of = std::remove_reference_t<decltype(*std::declval<const Object&>())>;

template <typename Kind, typename Base>
using same_const = std::conditional_t<std::is_const_v<Base>, const Kind, Kind>;

// What a case receives: the object as a reference, or as a shared pointer sharing ownership.
template <typename Kind, typename Base>
same_const<Kind, Base>& handed(Base*, same_const<Kind, Base>* found) {
    return *found;
}
template <typename Kind, typename Base>
std::shared_ptr<same_const<Kind, Base>> handed(const std::shared_ptr<Base>& object,
                                               same_const<Kind, Base>* found) {
    return {object, found};
}

template <typename Kind, typename Object>
using handed_type = decltype(handed<Kind>(std::declval<const Object&>(),
                                          std::declval<same_const<Kind, base_of<Object>>*>()));

template <typename Object, typename Cases, typename Kind, typename... Rest>
decltype(auto) first_match(const Object& object, Cases& cases, const char* unknown) {
    auto* found = dynamic_cast<same_const<Kind, base_of<Object>>*>(std::to_address(object));
    if (found != nullptr)
        return cases(handed<Kind>(object, found));
    if constexpr (sizeof...(Rest) == 0)
        throw std::logic_error(unknown);
    else
        return first_match<Object, Cases, Rest...>(object, cases, unknown);
}

}  // namespace kind_visit

template <typename... Kinds>
struct kind_list {
    // Tests object (a plain or shared pointer) against the kinds in list order and returns
    // what the case of the first match returns; every case must return the same type. An empty
    // object, or one of no listed kind, throws std::logic_error with the text unknown.
    template <typename Object, typename Cases>
    static decltype(auto) visit(const Object& object, Cases&& cases, const char* unknown) {
        static_assert((std::is_invocable_v<Cases&, kind_visit::handed_type<Kinds, Object>> && ...),
                      "every kind of the list needs a case");
        return kind_visit::first_match<Object, std::remove_reference_t<Cases>, Kinds...>(
            object, cases, unknown);
    }
};

}  // namespace norvel::talvo::library
