#pragma once
// A socket of the simulated device's helpers, bound to 127.0.0.1 with an
// ephemeral port (and listening, for a stream socket).

#include <cstdint>

namespace kxsim {

// The descriptor (-1 on failure) and, on success, its port.
int loopbackSocket(bool stream, uint16_t& port);

} // namespace kxsim
