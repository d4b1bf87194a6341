// "Config.dat" over one run of the program. It is found in the program
// folder without regard to case, like every file of the game (a folder from
// Windows may hold "CONFIG.DAT"), and written back to the file found. Every
// group of reads or writes opens it afresh and never holds it open.
//
// A file that exists but cannot be read is told to the player once, through
// OnError (the error box), and no group writes it for the rest of the run:
// the records it holds are never replaced by the defaults read in its place.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/IniFile.h"

class TConfigFile {
 public:
  using TErrorEvent = std::function<void(const std::string& message)>;

  // AppDir: the program folder, native, with a trailing slash.
  TConfigFile(std::string appDir, TErrorEvent onError);

  // The file's native path: the one found, else AppDir + "Config.dat".
  std::string Path() const;
  // A group of reads; when the file cannot be read, every key gives its default.
  void Read(const std::function<void(TIniFile&)>& group);
  // A group of writes, written at once. Nothing is written in a run in which
  // the file could not be read. Raises the write's error (EWriteError).
  void Write(const std::function<void(TIniFile&)>& group);
  // Whether this run has found the file unreadable.
  bool WritesRefused() const { return refused_; }

 private:
  // Tells and remembers a failed read; answers whether the file may be written.
  bool Check(const TIniFile& ini);

  std::string appDir_;
  TErrorEvent onError_;
  bool refused_ = false;
};
