#pragma once
// Files that a list or record writes anew: the whole content goes out with the checked write, so a
// failed write keeps the old file and says so.

class TFastIniFile;

// Writes ini (made with skip-load and filled by the caller) over its file; an ini without sections
// removes the file instead. Nothing is left for the destructor to write. True when the file on
// disk now holds exactly the content.
bool RewriteIniFile(TFastIniFile& ini);
