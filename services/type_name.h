#pragma once
// The bare name of a type ("GameDataManager", without namespaces), for objects named after their type.
#include <string_view>

namespace detail {

template <typename T>
constexpr std::string_view PrettyName() {
    return __PRETTY_FUNCTION__;
}

template <typename T>
constexpr std::string_view TypeName() {
    // The compiler writes "... [with T = ns::Name; ...]" (g++) or "... [T = ns::Name]" (clang).
    std::string_view s = PrettyName<T>();
    const size_t begin = s.find("T = ") + 4;
    size_t end = s.find_first_of(";]", begin);
    s = s.substr(begin, end - begin);
    // Drop the namespaces, but not inside template arguments.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<')
            ++depth;
        else if (s[i] == '>')
            --depth;
        else if (depth == 0 && s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':')
            start = i + 2;
    }
    return s.substr(start);
}

}  // namespace detail
