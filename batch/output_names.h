#pragma once

#include <optional>
#include <string>
#include <vector>

namespace colsift::batch {

// The output name of the input `input` (the `number`th of the run, from 1):
// - with `output_dir`: DIR/ and the input's base name with its extension replaced by .csv
//   (.csv added when it has none);
// - with a template holding "{": {name} the base name without its extension, {base} the base
//   name, {ext} the extension without its dot, {dir} the input's directory ("." for none),
//   {n} the input's number, {{ and }} a brace;
// - else `fixed` as it stands.
// Returns the error for a template with an unknown or unclosed placeholder in `error`.
std::string OutputNameFor(const std::string& input, size_t number,
                          const std::optional<std::string>& output_dir,
                          const std::string& fixed, std::string* error = nullptr);

// A key that two names of one file share: the device and inode of an existing file, else
// those of its directory and its last name component, else the name itself.
std::string FileKey(const std::string& name);

// The key of what a descriptor is open on, empty when it is no regular file.
std::string DescriptorKey(int fd);

}  // namespace colsift::batch
