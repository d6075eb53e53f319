#pragma once

namespace colsift::step {

// Every step number of the program (step_number.h), named by the stage it marks. Error
// recovery reads the number in force to decide what a failure means, so the values are fixed.

// Start-up and the run flow.
inline constexpr int kStartUp = 0;           // start-up and the parameter-file prompt
inline constexpr int kOpenInput = 35;        // unattended run: opening the input
inline constexpr int kOpenOutput = 37;       // unattended run: opening the output
inline constexpr int kFilePrompts = 40;      // the file names cleared, ManualMode, the prompts
inline constexpr int kOpenTypedInput = 50;   // the input named at its prompt
// The output named at its prompt; stays in force over the pages and the print prompt.
inline constexpr int kOpenTypedOutput = 60;
inline constexpr int kOpenListing = 80;      // the listing destination named at the print prompt
inline constexpr int kConversion = 700;      // the conversion loop
inline constexpr int kAfterConversion = 800;  // closing the files, the finish status
inline constexpr int kSavingStatus = 850;    // the status box before the listing and the save

// The parameter file and its listing.
inline constexpr int kLoadOpen = 25;       // the existence test and the opening for loading
inline constexpr int kLoadRead = 30;       // reading the records, unpacking them, closing the file
inline constexpr int kWriteListing = 90;   // writing the listing and closing its destination
inline constexpr int kSaveOpen = 200;      // opening for saving, the record filled with spaces
inline constexpr int kSaveIntegers = 300;  // the numbers of both tables into the record
inline constexpr int kSaveTexts = 400;     // the texts of both tables
inline constexpr int kSavePhrases = 500;   // the exclusion phrases
inline constexpr int kSaveNames = 600;     // the file names
inline constexpr int kSaveWrite = 630;     // record 2 packed, the records written, the file closed
inline constexpr int kRecordLayout = 900;  // the field layout of the record, to load and to save

// The pages and the pictures.
inline constexpr int kSampleListing = 1000;  // ShowSample: the sample listing
inline constexpr int kSampleBox = 2000;      // ShowSample: the explaining box, its caption
inline constexpr int kShowExclusions = 3000;
inline constexpr int kEditExclusions = 4000;
inline constexpr int kDrawTable = 5000;
inline constexpr int kEditTable = 6000;
inline constexpr int kTableLegend = 6500;
inline constexpr int kDeleteRow = 7000;
inline constexpr int kInsertRow = 8000;
inline constexpr int kRedrawCell = 9000;
inline constexpr int kExclusionHelp = 10000;
inline constexpr int kFieldHelp = 11000;
inline constexpr int kGroupHelp = 12000;
inline constexpr int kHelpFooter = 13000;

}  // namespace colsift::step
