#pragma once

#include "publish/SourceTree.h"
#include "publish/StagingTree.h"
#include "script/CryptUtils.h"

#include <vector>

namespace quarnel::publish {

// "LuaScripts/": every script enciphered under its list path, and the script
// list "LuaScripts.dat" (path | MD5 of the enciphered file, which the store
// keeps as served).
class ScriptPublisher {
public:
    static void Publish(const std::vector<SourceFile>& scripts, const ScriptCipherKey& cipher, StagingTree& tree);
};

}  // namespace quarnel::publish
