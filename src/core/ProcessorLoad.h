#pragma once
// The operating-system side of the machine's load: whether it has
// processors to spare for a thread that looks at something instead of
// sleeping on it.

namespace utils::platform {

// Whether no more tasks are runnable than half the processors; false where
// that cannot be told.
bool fewRunnableTasks();

// Test seam: 1 or 0 answers true or false instead of the system's count;
// -1 asks the system again.
void setFewRunnableOverride(int answer);

} // namespace utils::platform
