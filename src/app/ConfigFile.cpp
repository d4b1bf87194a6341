/*
 * Both kinds of group pass through Check, whose flag is never reset: one failed read, even in a
 * read group, stops all later writes by this object.
 */
#include "app/ConfigFile.h"

#include "app/AppConfig.h"
#include "platform/Path.h"

TConfigFile::TConfigFile(std::string appDir, TErrorEvent onError)
    : appDir_(std::move(appDir)), onError_(std::move(onError)) {}

std::string TConfigFile::Path() const { return NativePath(appDir_, kConfigFileName); }

bool TConfigFile::Check(const TIniFile& ini) {
  if (!ini.ReadError().empty() && !refused_) {
    // Set before the handler runs, so even a handler that raises is called once.
    refused_ = true;
    if (onError_) onError_(ini.ReadError() + "\nこのファイルを読めるようにして起動し直すまで、設定とプレイ記録は保存されません");
  }
  return !refused_;
}

void TConfigFile::Read(const std::function<void(TIniFile&)>& group) {
  TIniFile ini(Path());
  Check(ini);
  group(ini);
}

void TConfigFile::Write(const std::function<void(TIniFile&)>& group) {
  TIniFile ini(Path());
  if (!Check(ini)) return;
  group(ini);
  ini.UpdateFile();
}
