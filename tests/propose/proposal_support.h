#pragma once

// Proposals of reports held in memory, the conversion of a report with a proposal, and the
// CSV rows of an output, for the proposal's tests.
#include <string>
#include <vector>

#include "propose/proposal.h"
#include "settings/conversion_settings.h"

namespace colsift::testing {

// The proposal for `report`, read whole.
propose::Proposal ProposeFor(const std::string& report);

// `report` converted with `settings`, as the program writes it.
std::string ConvertWith(const ConversionSettings& settings, const std::string& report);

// The rows of a CSV text: values unquoted ("" read as "), lines ended by LF or CR LF.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv);

// The proposal's fields in a line: "NAME@START+LENGTH:TYPE" a field, blank-separated, "-" for
// a field without a name.
std::string FieldsOf(const ConversionSettings& settings);
// The options that are on, by their long names, blank-separated.
std::string OptionsOf(const ConversionSettings& settings);

}  // namespace colsift::testing
