#pragma once
// A document file read for printing: where it is and what it holds.

#include <filesystem>

#include "store/DocumentFile.h"

struct DocumentToPrint {
  std::filesystem::path file;
  DocumentContent content;
};
