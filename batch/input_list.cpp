#include "batch/input_list.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace colsift::batch {
namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Read through C stdio rather than iostreams: a program that links the standard streams builds
// them and their locale at every start, a cost each run paid for a list only some runs read.
bool ReadInputList(const std::string& list, std::vector<std::string>& names, std::string* error) {
  std::unique_ptr<std::FILE, CloseFile> file;
  if (list != "-") {
    file.reset(std::fopen(list.c_str(), "rb"));
    if (!file) {
      *error = "the list of inputs " + list + " can't be read";
      return false;
    }
  }
  std::FILE* in = file ? file.get() : stdin;
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length = 0;
  while ((length = getline(&buffer, &capacity, in)) >= 0) {
    std::string line(buffer, static_cast<size_t>(length));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(std::move(line));
  }
  std::free(buffer);
  // getline ends early without the end of file when it could not grow its buffer either.
  if (std::ferror(in) || !std::feof(in)) {
    *error = "the list of inputs " + list + " can't be read to its end";
    return false;
  }
  return true;
}

}  // namespace colsift::batch
