// Carrying the user's changes ("_fynq") over a new release of the directory,
// whose record numbers differ from the old ones.
//
// Before the load, the key of every changed record (its branch code and
// questionnaire number) is saved in "_fynnk":
//   "0" + old record (seven digits) + branch (two bytes) + number
//   "1" + branch + number
// After the new release is loaded and opened, the new records of those keys
// are added:
//   "2" + new record (seven digits)          a new record with a saved number
//   "3" + branch + number + new record        the new record of a key
// and every change is applied again under the new record number of its key.
// A change whose old record has no key, or whose key names no new record or
// more than one, is dropped and listed in the report "_fyn0.prt" of the data
// folder (one change text a line: new-style text with the old record number,
// CP866, CR LF).
//
// The user's changes are the only data the user made, so the carrying over
// never leaves them without a whole copy on disk:
//   1. "_fynq" is renamed to "_fyn0" (the previous changes);
//   2. a new "_fynq" is written from "_fyn0" and "_fynnk", written back and
//      read again to check that every carried change is in it;
//   3. "_fynnk" is removed: from here on the new changes hold;
//   4. "_fyn0" is removed.
// A "_fyn0" found beside "_fynnk" is therefore the whole old changes of a
// carrying over that did not reach step 3: it is put back as "_fynq" (and
// the carrying over can run again). A "_fyn0" without "_fynnk" is left over
// from step 4 and removed, unless "_fynq" is missing, when it is put back.
// The open of a data set and the start of each step of the carrying over
// make this repair first. Any failed step undoes what the carrying over did
// and reports 0 with the old changes in "_fynq" and "_fynnk" kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The file actions of saving keys and carrying changes over. The plain one
// does them; a test may make any of them fail or stop the process after it.
class UserDataFiles {
public:
    virtual ~UserDataFiles() = default;
    // Opens a dictionary by its engine name.
    virtual bool open(Dict &dict, const std::string &name, int32_t mode);
    // Closes a dictionary; a writable one is written back (whether it was is
    // checked by reading it again).
    virtual void writeBack(Dict &dict);
    // Renames a plain file (system names), replacing the target.
    virtual bool rename(const std::string &from, const std::string &to);
    // Deletes a dictionary's files by its engine name; true when none is left.
    virtual bool remove(const std::string &name);
    // Writes a plain file whole (work file, then rename).
    virtual bool writeFile(const std::string &systemName, const std::string &content);
};

UserDataFiles &plainUserDataFiles();

// The name of the report of the changes that could not be carried over.
inline constexpr const char *kDroppedChangesReport = "_fyn0.prt";

// Repairs what an interrupted carrying over left (see above), for the data
// set of state.folderPrefix; true when "_fynq" is whole afterwards.
bool repairUserChanges(DataSetState &state, UserDataFiles &files);

// _PQ15: closes an open data set, saves the keys of the changed records of
// the data set of the folder into "_fynnk" and closes it again. 1 done, 0
// when the record file cannot be read or the keys were not written.
int saveChangedRecordKeys(DataSetState &state, std::string_view folderName, UserDataFiles &files);

// _PQ16 and its helper, on the open new data set and the open "_fynnk".
int addNewRecordsOfTerms(DataSetState &state, int32_t firstTerm, int32_t lastTerm, const Dict &keys);
int findNewRecordsOfKeys(DataSetState &state, const Dict &keys);

struct CarryResult {
    int result = 0;                    // the export's result
    uint32_t carried = 0;              // changes applied under new numbers
    std::vector<std::string> dropped;  // change texts of the old records not carried
};

// _PQ17 on the open new data set.
CarryResult carryUserChanges(DataSetState &state, UserDataFiles &files);

}  // namespace fyn
