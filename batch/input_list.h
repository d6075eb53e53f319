#pragma once

#include <string>
#include <vector>

namespace colsift::batch {

// Adds the names of the list `list` ("-": standard input), one a line, to `names`: a line's
// CR before its LF is dropped and empty lines are passed over; the rest of a line is the name,
// blanks included. False with `error` set when the list can't be read.
bool ReadInputList(const std::string& list, std::vector<std::string>& names, std::string* error);

}  // namespace colsift::batch
