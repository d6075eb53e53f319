#pragma once

#include <string>
#include <string_view>

namespace colsift {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct ScreenSnapshot;  // screen/screen_model.h

// The text console every screen is drawn on: 80x25 cells of code page 437 bytes, foreground
// colours 0-31 (16-31 blinking), background 0-7, 1-based rows and columns. A cell may also hold
// a character beyond code page 437, for text in a report's own code page.
class Console {
 public:
  virtual ~Console() = default;

  virtual void SetColors(int foreground, int background) = 0;
  virtual void SetForeground(int foreground) = 0;
  virtual void MoveCursor(int row, int column) = 0;
  // Writes at the cursor in the current colours; the cursor ends behind the last character on
  // the same row. Text whose last character lands in column 80 scrolls nothing.
  virtual void WriteText(std::string_view cp437) = 0;
  // As WriteText, then column 1 of the next row; on the window's last row the window scrolls.
  virtual void WriteLine(std::string_view cp437) = 0;
  // As WriteText, one cell for each character (ScreenModel::WriteCells).
  virtual void WriteCells(std::u32string_view cells) = 0;
  virtual int CursorRow() const = 0;
  virtual int CursorColumn() const = 0;
  // Confines scrolling and ClearWindow to rows top..bottom.
  virtual void SetTextWindow(int top, int bottom) = 0;
  virtual void ResetTextWindow() = 0;
  // Blanks the window in the current colours; the cursor goes to its first row, column 1.
  virtual void ClearWindow() = 0;
  // A copy of every cell (characters and colours), and putting one back, so that a box drawn
  // over a page can leave the page as it found it. Cursor, colours and window are not part of it.
  virtual ScreenSnapshot SaveCells() const = 0;
  virtual void RestoreCells(const ScreenSnapshot& saved) = 0;

  // Returns at once: "" when no key waits, one byte for a character key (its code page 437
  // byte), the UTF-8 of a character that code page 437 has no byte for, or byte 0 followed by
  // the scan code for an extended key, or a whole paste as one key (PastedKey, keys.h).
  virtual std::string ReadKey() = 0;
  // Blocks until a key arrives and returns it as ReadKey would.
  virtual std::string WaitForKey() = 0;
  // Waits whole seconds or until a key is pressed during the wait; the key stays queued. Keys
  // already waiting when the pause begins don't end it.
  virtual void Pause(int seconds) = 0;
  virtual void Beep() = 0;

  // The Hercules graphics trial of start-up: throws RunError when there is no such mode.
  virtual void SelectHerculesGraphics() = 0;
  virtual void SelectTextMode() = 0;

  // True when nothing is shown and nobody can answer (scripts, cron, CI): no pauses, no waits.
  virtual bool IsHeadless() const { return false; }
  // Whether the display shows colours (answers the display-detection service).
  virtual bool HasColors() const { return true; }
};

}  // namespace colsift
