#include "batch/input_list.h"

#include <fstream>
#include <iostream>

namespace colsift::batch {

bool ReadInputList(const std::string& list, std::vector<std::string>& names, std::string* error) {
  std::ifstream file;
  if (list != "-") {
    file.open(list, std::ios::binary);
    if (!file) {
      *error = "the list of inputs " + list + " can't be read";
      return false;
    }
  }
  std::istream& in = list == "-" ? std::cin : file;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  if (in.bad()) {
    *error = "the list of inputs " + list + " can't be read to its end";
    return false;
  }
  return true;
}

}  // namespace colsift::batch
