#pragma once

#include <cstddef>
#include <cstdint>

/// Feeds one arbitrary input through the Engine.IO and Socket.IO packet parsers and aborts
/// when a parsed packet does not survive being encoded and parsed again.
void fuzzSocketIoPackets(const std::uint8_t *data, std::size_t size);
