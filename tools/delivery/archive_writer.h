// Writing an update archive: the records of a description coded into
// "ARCH.adr" and "ARCH.txt" of an archive folder, the fragment dictionary
// "fyn_data\_up" and the address codes "fyn_data\sr" of the base folder,
// and the link "fyn_data\_fyn.ini" that names the archive folder.
//
// The coding follows the archive's layout field by field and uses every
// form of it, in turn from field to field (see archive_writer.cpp):
// one-byte and two-byte tag fragments, literal tags, value fragments in the
// two-byte and three-byte forms with their separators, literal values ended
// by 254, and literal runs ended by 253 followed by fragments. Literal text
// is written byte for byte, bytes 0, 253, 254 and 255 behind the escape 255.
//
// The rest of a base folder for a load (the lists of "fyn_data", the
// constants "_fyndat.txt", "zul_arx.ini") is a delivery's (writeDelivery).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace delivery {

struct ArchiveRecordDescription {
    bool deleted = false;  // written as the offset 0xFFFFFFFF
    // Tag and value, CP866 (the archive holds them in CP1251).
    std::vector<std::pair<std::string, std::string>> fields;
};

// A word of "fyn_data\sr": the code found so far (empty for a first
// component), the component, the code part it adds (CP866).
struct AddressCodeDescription {
    std::string codeSoFar, component, part;
};

struct ArchiveDescription {
    std::vector<ArchiveRecordDescription> records;  // in archive order
    std::vector<AddressCodeDescription> addressCodes;
};

// Writes the archive into archiveFolder (a system name ending in a
// separator, created when missing) and "fyn_data\_up", "fyn_data\sr" and
// "fyn_data\_fyn.ini" into the base folder, which must be the engine's base
// folder (the dictionaries are written through the engine). The offsets of
// the records in "ARCH.txt" are returned through offsets (0xFFFFFFFF for a
// deleted record), in archive order.
bool writeArchive(const ArchiveDescription &archive, const std::string &baseFolder,
                  const std::string &archiveFolder, std::vector<uint32_t> &offsets, std::string &error);

}  // namespace delivery
