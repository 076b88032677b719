#pragma once

#include "binding/SurfaceModel.h"

#include <map>
#include <string>
#include <vector>

namespace quarnel::binding {

// The script reference in Markdown: one page per class, named after its
// script name ("Quarnel.DataBuffer.md"), and "index.md" listing the classes
// by subsystem. Keyed by file name; the same surface gives the same text.
std::map<std::string, std::string> MarkdownPages(const std::vector<SurfaceClass>& classes);

}  // namespace quarnel::binding
