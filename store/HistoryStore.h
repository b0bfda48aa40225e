#pragma once
// The history of printed and saved documents: one document file per document and
// day, <history folder>/<YYYYMMDD>/<form title> <number>.kyd, the history folder being
// DataPlaces::FolderFor(DataKind::History). The folders and files are the whole store; nothing
// here removes a copy.

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/FieldMap.h"

// True when `path` names an existing folder (a trailing "/" is allowed). When nothing
// exists under that name and `create` is set, makes that one folder (its parent must
// exist) and tells whether that worked. False for a name that is not a folder.
bool EnsureFolder(const std::filesystem::path& path, bool create);

// What a document number contributes to a copy's name: its digits, Latin and Cyrillic
// letters, "-" and "_", in order, at most kMaxHistoryNumberLength of them (1251).
inline constexpr std::size_t kMaxHistoryNumberLength = 100;
std::string HistoryNumberPart(std::string_view documentNumber);

// The day folder's name: the local date of `moment` as "%Y%m%d".
std::string HistoryDayName(std::time_t moment);

// The copy's file name for the file system (UTF-8): the form title, a space and the
// number part of NDOC, then ".kyd"; the title alone when the number keeps nothing.
// An empty title is replaced by the title of `formId`, or else by "KYD".
std::filesystem::path HistoryFileName(std::string_view formTitle, std::string_view formId,
                                      const FieldMap& fields);

// <historyFolder>/<day of moment>/<HistoryFileName>.
std::filesystem::path HistoryCopyPath(const std::filesystem::path& historyFolder, std::string_view formTitle,
                                      std::string_view formId, const FieldMap& fields, std::time_t moment);

struct HistoryCopyResult {
  bool saved = false;
  std::filesystem::path file;  // the copy's path, also when it could not be written
  std::string error;           // for the user (Windows-1251); empty when saved
};

// Writes the document as a history copy, creating the history folder (its parent must
// exist) and the day folder when they are missing. The copy replaces an earlier copy of the same document of that day
// atomically: a failure leaves the earlier copy as it was. The caller reports a
// failure and carries on with the user's own save.
HistoryCopyResult AddDocumentToHistory(const std::filesystem::path& historyFolder, std::string_view formTitle,
                                       std::string_view formId, const FieldMap& fields, std::time_t moment);
