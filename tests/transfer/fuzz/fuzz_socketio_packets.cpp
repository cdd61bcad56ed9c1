// libFuzzer entry for the realtime packet parsers (built only with BRISKO_FUZZ=ON and clang).
#include "SocketIoPacketFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzSocketIoPackets(data, size);
    return 0;
}
