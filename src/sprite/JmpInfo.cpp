/*
 * Formats the archive file name from the package number; packageId 7 gives JMA_00007.jmxa.
 */
#include "sprite/JmpInfo.h"

#include <cstdio>

namespace quarnel::sprite {

std::string JmpInfo::fileName() const {
    char name[32];
    std::snprintf(name, sizeof name, "JMA_%05u.jmxa", static_cast<unsigned>(packageId));
    return name;
}

}  // namespace quarnel::sprite
