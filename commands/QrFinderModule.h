#pragma once
// The QR codes are read in a module of their own, vyr_qr.so (ZXing-C++ and Poppler), loaded the
// first time a code is looked for, so that neither the window's start nor a headless command
// loads those libraries. The window and vyr --from-qr look through the functions below.

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/QrCodeFinder.h"

// The module's entries, looked up by these names (ProgramModules.h).
inline constexpr const char* kQrModuleFile = "vyr_qr.so";
inline constexpr const char* kQrFileEntry = "VyrFindQrCodesInFile";
inline constexpr const char* kQrImageEntry = "VyrFindQrCodesInImage";
using QrFileEntry = void (*)(const std::filesystem::path* file, QrCodeFinder::Search* search);
using QrImageEntry = void (*)(const QImage* image, std::vector<std::string>* codes);

// QrCodeFinder::InFile through the module; when the module cannot be loaded, no codes and an
// error (Windows-1251) that says QR codes cannot be read, and why.
QrCodeFinder::Search FindQrCodesInFile(const std::filesystem::path& file);
// QrCodeFinder::InImage through the module, each code with page 0; the same error without it.
QrCodeFinder::Search FindQrCodesInImage(const QImage& image);
