#include "app/run_context.h"

namespace colsift {

std::string FileNameToOpen(const std::string& name) {
  const size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

}  // namespace colsift
