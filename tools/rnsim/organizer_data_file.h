#pragma once
// The organizer's records from and to a data file (".DXA"), so that the
// simulator can start with a file's contents and leave what it received as a
// file: a file is loaded as an organizer of the model would hold it after a
// Disk File Transfer sent it the file, and saved as a Disk File Transfer
// would receive it from such an organizer.
#include <string>

#include "organizer_data.h"

namespace mivora::rnsim {

// Whether path names a data file rather than a line file: its extension is
// ".DXA" (in any case).
bool isDataFilePath(const std::string& path);

// The records of the data file at path, framed as the organizer of model
// (a row of the model table) holds them: schedule and to-do records
// converted, repeats the model cannot hold as their dated occurrences, free
// files from the file's free-file folder; categories the model lacks left
// out.  False with error when the file cannot be read.
bool loadDataFile(const std::string& path, int model, OrganizerData& data, std::string& error);

// Writes data as a new data file at path (free files into its free-file
// folder), converted back as the PC receives them.  False with error when
// the file cannot be written.
bool saveDataFile(const std::string& path, int model, const OrganizerData& data, std::string& error);

}  // namespace mivora::rnsim
