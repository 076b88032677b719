#pragma once

#include <cstddef>

namespace quarnel::pack {

// Asks the OS to back a large, not yet touched buffer with huge pages. A
// freshly allocated output of hundreds of megabytes otherwise costs more in
// page faults than decoding it. A hint only: nothing changes where it is not
// supported.
void AdviseHugePages(void* data, std::size_t size);

}  // namespace quarnel::pack
