/*
 * Returns a trimmed copy, so the stored name keeps its blanks.
 */
#include "app/run_context.h"

#include "text/text_trim.h"

namespace colsift {

std::string FileNameToOpen(const std::string& name) {
  return std::string(TrimTrailingSpaces(name));
}

}  // namespace colsift
