// Files that survive the game being killed at any moment: a whole file replaced in one step
// (a temporary file beside it, flushed to the disk and renamed over the old one), and the
// plain write loop the append-only logs use before they flush.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gw {

// Writes all of text to the open file fd (short writes are carried on); false on a failure,
// with errno telling why.
bool writeAll(int fd, std::string_view text);

// Replaces the file at path by one holding text, so that a crash leaves the old file or the
// new one, never half of one; the folder is flushed too. The reason when it failed (the old
// file is then untouched and no temporary file is left).
std::optional<std::string> replaceFileDurably(const std::string& path, std::string_view text);

// Tells that a file of the save folder was made durable, written or removed: the hook installed
// runs (in a browser it copies the save folder into the page's lasting store). No hook: nothing.
void durablyWritten();
void setDurableWriteHook(void (*hook)());

}  // namespace gw
