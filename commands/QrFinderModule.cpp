#include "commands/QrFinderModule.h"

#include "core/CodePage.h"
#include "program/ModuleLoader.h"

namespace {

// The loader's reason (UTF-8) in Windows-1251; a character it cannot hold becomes '?'.
std::string ReasonInCp1251(const std::string& reason) {
  if (std::optional<std::string> text = Utf8ToCp1251(reason)) return *text;
  std::string ascii;
  for (const char c : reason) ascii += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return ascii;
}

QrCodeFinder::Search Unavailable(const std::string& reason) {
  QrCodeFinder::Search search;
  search.error = std::string("Чтение QR-кодов недоступно: "_w) + ReasonInCp1251(reason);
  return search;
}

}  // namespace

QrCodeFinder::Search FindQrCodesInFile(const std::filesystem::path& file) {
  std::string reason;
  const auto find = FindModuleEntry<QrFileEntry>(kQrModuleFile, kQrFileEntry, reason);
  if (find == nullptr) return Unavailable(reason);
  QrCodeFinder::Search search;
  find(&file, &search);
  return search;
}

QrCodeFinder::Search FindQrCodesInImage(const QImage& image) {
  std::string reason;
  const auto find = FindModuleEntry<QrImageEntry>(kQrModuleFile, kQrImageEntry, reason);
  if (find == nullptr) return Unavailable(reason);
  std::vector<std::string> codes;
  find(&image, &codes);
  QrCodeFinder::Search search;
  for (std::string& code : codes) search.codes.push_back({0, std::move(code)});
  return search;
}
