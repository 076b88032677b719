/*
 * Enciphers the scripts one by one, stages each result and records its digest, then stages the
 * list in the order the scripts came in.
 */
#include "publish/ScriptPublisher.h"

#include "publish/ServerLayout.h"
#include "resource/ExtensionUtil.h"

namespace quarnel::publish {

void ScriptPublisher::Publish(const std::vector<SourceFile>& scripts, const ScriptCipherKey& cipher,
                              StagingTree& tree) {
    std::vector<std::string> records;
    for (const SourceFile& script : scripts) {
        const CryptUtils::Bytes enciphered = CryptUtils::EnCrypt(script.Read(), cipher.key, cipher.iv);
        tree.Write(ServerLayout::Join(ServerLayout::LUA_SCRIPTS, script.path), enciphered);
        records.push_back(script.path + "|" + ExtensionUtil::MD5(enciphered));
    }
    // The list itself is not enciphered. Scanned scripts have paths beginning with "Lua/", so none
    // of them can claim the list's name.
    tree.Write(ServerLayout::Join(ServerLayout::LUA_SCRIPTS, ServerLayout::SCRIPT_LIST),
               ServerLayout::JoinRecords(records));
}

}  // namespace quarnel::publish
