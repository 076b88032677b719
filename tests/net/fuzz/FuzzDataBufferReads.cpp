// Outside bytes read through DataBuffer the way message handlers read a body:
// the first byte of each step picks the read, the next ones its length. Reads
// past the end must return their default or throw a typed error, never read
// out of bounds, and the bytes left always stay within the body.
#include "net/DataBuffer.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <cstdlib>
#include <span>

using quarnel::net::DataBuffer;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadOne(DataBuffer& buffer, std::uint8_t op, std::int32_t length) {
    switch (op % 12) {
        case 0: buffer.ReadBoolean(); break;
        case 1: buffer.ReadByte(); break;
        case 2: buffer.ReadUInt16(); break;
        case 3: buffer.ReadUInt32(); break;
        case 4: buffer.ReadInt32(); break;
        case 5: buffer.ReadInt64(); break;
        case 6: buffer.ReadFloat(); break;
        case 7: buffer.ReadDouble(); break;
        case 8: buffer.ReadString(length); break;  // Big5 text: its UTF-8 may be longer
        case 9: {
            auto bytes = buffer.ReadBytes(length);
            if (bytes) Check(bytes->size() <= static_cast<std::size_t>(std::max(length, 0)));
            break;
        }
        case 10: buffer.ReadBuffer(); break;
        default: buffer.Seek(length); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first half of the input steers, the rest is the message body.
    const std::size_t steps = size / 2;
    DataBuffer buffer(std::span<const std::uint8_t>(data + steps, size - steps));
    const std::int64_t total = static_cast<std::int64_t>(size - steps);
    for (std::size_t i = 0; i + 1 < steps; i += 2) {
        const std::int32_t length = static_cast<std::int8_t>(data[i + 1]);
        try {
            ReadOne(buffer, data[i], length);
        } catch (const quarnel::platform::Error&) {
            // A cut-off or negative length is refused with a typed error.
        }
        Check(buffer.length() >= 0 && buffer.length() <= total);
    }
    return 0;
}
