#pragma once
// Saving and printing a document with what follows each, in one place: the parties go into
// the counterparty book, a dated copy into the history folder, the action into the journal
// (and its action log). The window's save and print, the journal pane's print, the exchange
// with the bank, the gallery, vyr --pdf and vyr --print go through here; how a failure of the
// bookkeeping is shown is the caller's (BookkeepingNotices).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldMap.h"
#include "core/FormPrinting.h"
#include "documents/DocumentToPrint.h"
#include "journal/JournalRecord.h"

class BookkeepingNotices;
class CounterpartyBook;
class DocumentSource;
class JournalRecorder;
class TemplateGallery;

// Where the service writes: the history copies, the user's templates of the gallery; and
// where it finds the print templates.
struct DocumentPlaces {
  std::filesystem::path historyFolder;
  std::filesystem::path galleryFolder;
  std::filesystem::path printLayoutsFolder;
};

class DocumentService {
 public:
  // `notices` may be none: then nothing is told.
  DocumentService(DocumentPlaces places, JournalRecorder& journal, BookkeepingNotices* notices = nullptr);

  // The counterparty book the parties go into, opened when first needed; without one (or
  // when it gives none) the parties are not kept.
  void SetCounterpartyBook(std::function<CounterpartyBook*()> book) { book_ = std::move(book); }
  const DocumentPlaces& Places() const { return places_; }
  // Who else is told of each print and export, after the journal (the office's shared journal
  // in the window's office mode): the action, the document's file (empty for one never saved),
  // its form and fields.
  using ActionListener = std::function<void(JournalAction action, const std::filesystem::path& documentFile,
                                            std::string_view formId, const FieldMap& fields)>;
  void SetActionListener(ActionListener listener) { listener_ = std::move(listener); }

  // Save: the parties into the counterparty book, the history copy, then the file itself
  // (atomically), `written` (what the caller does once the file is there), then the journal
  // entry. A history copy or a book that fails is told and the save goes on. False with
  // `error` (Windows-1251) when the file could not be written: then nothing is recorded.
  // `approve`, when given, sees the fields just before the history copy and the file: it may
  // change them (the office's number of a new document) or stop the save (false, with `error`
  // for the user, or empty when the user was asked and said no); nothing is written then.
  using SaveApproval = std::function<bool(FieldMap& fields, std::string* error)>;
  bool Save(DocumentSource& document, const std::filesystem::path& file, std::string* error,
            const std::function<void()>& written = {}, const SaveApproval& approve = {});

  // Print: the parties into the counterparty book, then `print` (the printer, the painting,
  // the file of a PDF; false when nothing was printed, the reason told by it), then the
  // history copy and the journal entry. `documentFile` is the document's file, empty for a
  // document never saved (the journal then knows it by its history copy).
  bool Print(DocumentSource& document, const std::filesystem::path& documentFile, const std::function<bool()>& print);

  // The document was written into an exchange file for the bank: it is kept (its number
  // taken) and the export recorded as RecordAction does.
  bool Exported(DocumentSource& document, const std::filesystem::path& documentFile);

  // Document files printed in one job by `print`; then each leaves its history copy and its
  // journal entry, in order.
  bool PrintFiles(const std::vector<DocumentToPrint>& documents, const std::function<bool()>& print);

  // Paints each document through its form's print template (in `templatesFolder`), `copies`
  // copies each (the payment request with its payment QR code when `paymentQr`), in order,
  // on one target. The index of the first document whose template
  // could not be opened (the library's LastError says why; nothing after it is painted), or
  // nullopt when every one was painted.
  static std::optional<std::size_t> PaintDocuments(FormPrintingLibrary& library,
                                                   const std::filesystem::path& templatesFolder,
                                                   const std::vector<DocumentToPrint>& documents, int copies,
                                                   bool paymentQr, PrintTarget* target);

  // The action done with a document outside a save or a print (exported, imported) into the
  // journal; nothing for a document with neither a file nor a history copy. A journal that
  // does not take it is told; false then.
  bool RecordAction(JournalAction action, const std::filesystem::path& document,
                    const std::filesystem::path& historyCopy, std::string_view formId, const FieldMap& fields);
  // The action for each document file that can be read, by its absolute path; stops at the
  // first the journal does not take, false with `error` (Windows-1251).
  bool RecordFiles(JournalAction action, std::span<const std::filesystem::path> files, std::string* error);
  // A document was opened from this file: its folder is one the journal's rebuild searches.
  void Opened(const std::filesystem::path& file);

  // The document kept in the gallery under the rubric and name (Windows-1251); the gallery's
  // folder is made when missing. False with `failure` (Windows-1251) when it was not kept.
  bool SaveAsTemplate(TemplateGallery& gallery, std::string_view rubric, std::string_view name,
                      std::string_view formId, const FieldMap& fields, std::string& failure,
                      bool own = false);

 private:
  void OfferCounterparties(DocumentSource& document);
  // The path of the copy written, empty when it could not be (then told).
  std::filesystem::path AddHistoryCopy(std::string_view formTitle, std::string_view formId, const FieldMap& fields);

  DocumentPlaces places_;
  JournalRecorder& journal_;
  BookkeepingNotices* notices_;
  std::function<CounterpartyBook*()> book_;
  ActionListener listener_;
};
