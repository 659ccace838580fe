#pragma once
// The C++20 coroutine support types, in namespace std. Older standard libraries (the one the
// browser build compiles against) ship them only as the coroutines TS in std::experimental,
// which the compiler accepts as well; there they are brought into std under their C++20 names.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
