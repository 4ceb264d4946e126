#pragma once

#include <map>
#include <string>

namespace clearance {

// The unit of the sample times of a study, as far as it is known. A .zev file does not record it:
// it is known only from where the data came from (the entry dialogs' hours/milkings choice, a
// table's header, the user's word), and otherwise stays not recorded.
enum class StudyTimeUnit { not_recorded, hours, milkings };

struct DataUnits {
    StudyTimeUnit time = StudyTimeUnit::not_recorded;
    std::string concentration;  // as a table's header named it ("µg/kg"); empty when not known
};

// What this run of the program learnt about the units of the files it wrote (entry dialogs,
// imports), by the file's full path, so that opening such a file again knows them.
using UnitsOfFiles = std::map<std::string, DataUnits>;

}  // namespace clearance
