#pragma once
// The threads of this process as Linux lists them, for tests and benchmarks
// that count what threads do while they should sleep.

#include <cstdint>
#include <set>

namespace kxtest {

// The ids of the process's threads (/proc/self/task).
std::set<int> threadIds();

// The voluntary context switches of those threads, added up: each is one
// sleep, so one wake-up to come.
uint64_t voluntarySwitches(const std::set<int>& ids);

} // namespace kxtest
