// BMP page images: whatever the bytes, reading gives page data whose rows
// are all there, or a typed error; every page decodes to width x rows RGB
// bytes and writes as a BMP file of its own.
#include "fuzz/FuzzCheck.h"
#include "platform/core/Error.h"
#include "resource/SimpleBmpData.h"

#include <cstdint>

using namespace quarnel;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SimpleBmpData bmp;
    try {
        bmp = SimpleBmpData::Parse("fuzz", {data, size});
    } catch (const platform::Error&) {
        return 0;
    }
    Check(bmp.pixels.size() == bmp.RowSize() * static_cast<std::size_t>(bmp.absHeight));
    for (int page = 1; page <= 3 && page <= bmp.absHeight; ++page) {
        const std::size_t rows = static_cast<std::size_t>(bmp.absHeight / page);
        for (int start = 0; start < page; ++start) {
            Check(bmp.DecodePage(start, page).size() == rows * static_cast<std::size_t>(bmp.absWidth) * 3);
            const std::vector<std::uint8_t> file = bmp.PageFile(start, page);
            Check(file.size() >= 54 + rows * bmp.RowSize());
        }
    }
    return 0;
}
