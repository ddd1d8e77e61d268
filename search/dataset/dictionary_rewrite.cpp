#include "search/dataset/dictionary_rewrite.h"

#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/dictionary_handle.h"
#include "zul1.h"

namespace fyn {

bool writeDictionaryOver(std::string_view workName, std::string_view targetName,
                         const std::vector<std::string> &words) {
    const std::string base = engineBaseFolder();
    const std::string work(workName);
    const std::string workFile = prefixedName(base, work) + kDictionaryExtension;
    _DELSLV1(work.c_str());
    bool ok = true;
    {
        Dict out(work, kOpenWritable);
        ok = out.isOpen();
        for (std::size_t i = 0; ok && i < words.size(); ++i) ok = out.add(words[i]) == 1;
    }
    // The close reports a failed write only by a message; the work file
    // then does not hold the words.
    ok = ok && (words.empty() || dictionaryFileHasWords(base, work));
    if (ok) ok = dbe::renameFile(workFile, prefixedName(base, targetName) + kDictionaryExtension);
    if (!ok) dbe::removeFile(workFile);
    return ok;
}

}  // namespace fyn
