// The sample game's scene scripts (UTF-8; written out in CP932).
#pragma once

#include <string>

std::string MainScript();  // data\script.txt
std::string SlotScript();  // data\slot.txt, stored packed as data\slot.rsd
