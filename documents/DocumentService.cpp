#include "documents/DocumentService.h"

#include <system_error>

#include "core/Clock.h"
#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "documents/BookkeepingNotices.h"
#include "documents/DocumentSource.h"
#include "documents/JournalRecorder.h"
#include "forms/CounterpartyBook.h"
#include "forms/DocumentPrinting.h"
#include "store/DocumentFile.h"
#include "store/HistoryStore.h"
#include "store/TemplateGallery.h"

namespace fs = std::filesystem;

DocumentService::DocumentService(DocumentPlaces places, JournalRecorder& journal, BookkeepingNotices* notices)
    : places_(std::move(places)), journal_(journal), notices_(notices) {}

bool DocumentService::Save(DocumentSource& document, const fs::path& file, std::string* error,
                           const std::function<void()>& written, const SaveApproval& approve) {
  // The requisites go first: in the payment order they complete the tax fields, so the
  // history copy holds what the file will hold.
  OfferCounterparties(document);
  const std::string formId = document.FormId();
  FieldMap fields = document.Fields();
  if (approve && !approve(fields, error)) return false;
  const fs::path copy = AddHistoryCopy(document.FormTitle(), formId, fields);
  if (!SaveDocumentFile(file, formId, fields, error)) return false;
  document.Kept();
  if (written) written();
  RecordAction(JournalAction::Saved, file, copy, formId, fields);
  return true;
}

bool DocumentService::Print(DocumentSource& document, const fs::path& documentFile,
                            const std::function<bool()>& print) {
  OfferCounterparties(document);
  if (!print()) return false;
  const std::string formId = document.FormId();
  const FieldMap fields = document.Fields();
  document.Kept();
  const fs::path copy = AddHistoryCopy(document.FormTitle(), formId, fields);
  RecordAction(JournalAction::Printed, documentFile, copy, formId, fields);
  if (listener_) listener_(JournalAction::Printed, documentFile, formId, fields);
  return true;
}

bool DocumentService::Exported(DocumentSource& document, const fs::path& documentFile) {
  const FieldMap fields = document.Fields();
  document.Kept();
  const std::string formId = document.FormId();
  const bool recorded = RecordAction(JournalAction::Exported, documentFile, {}, formId, fields);
  if (listener_) listener_(JournalAction::Exported, documentFile, formId, fields);
  return recorded;
}

bool DocumentService::PrintFiles(const std::vector<DocumentToPrint>& documents, const std::function<bool()>& print) {
  if (!print()) return false;
  for (const DocumentToPrint& document : documents) {
    const std::string_view formId = document.content.formId;
    const fs::path copy = AddHistoryCopy(FormTitleById(formId), formId, document.content.fields);
    RecordAction(JournalAction::Printed, document.file, copy, formId, document.content.fields);
    if (listener_) listener_(JournalAction::Printed, document.file, formId, document.content.fields);
  }
  return true;
}

std::optional<std::size_t> DocumentService::PaintDocuments(FormPrintingLibrary& library, const fs::path& templatesFolder,
                                                           const std::vector<DocumentToPrint>& documents, int copies,
                                                           bool paymentQr, PrintTarget* target) {
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const std::string_view formId = documents[i].content.formId;
    if (!PrintFormDocument(library, PrintLayoutPath(templatesFolder, formId), documents[i].content.fields,
                           FormTitleById(formId), copies, paymentQr, target))
      return i;
  }
  return std::nullopt;
}

bool DocumentService::RecordAction(JournalAction action, const fs::path& document, const fs::path& historyCopy,
                                   std::string_view formId, const FieldMap& fields) {
  if (document.empty() && historyCopy.empty()) return true;
  std::string error;
  if (journal_.Record({action, CurrentTime(), document, historyCopy, {std::string(formId), fields, {}}}, &error)) return true;
  if (notices_) notices_->JournalFailed(error);
  return false;
}

bool DocumentService::RecordFiles(JournalAction action, std::span<const fs::path> files, std::string* error) {
  // In blocks: one durable step of the log and one transaction of the index for each, and
  // never more than a block of documents in memory.
  std::vector<JournalEvent> block;
  const auto flush = [&] {
    const bool recorded = journal_.RecordAll(std::move(block), error);
    block.clear();
    return recorded;
  };
  for (const fs::path& file : files) {
    auto content = LoadDocumentFile(file, nullptr);
    if (!content) continue;
    block.push_back({action, CurrentTime(), fs::absolute(file), {}, std::move(*content)});
    if (block.size() == kJournalBlock && !flush()) return false;
  }
  return flush();
}

void DocumentService::Opened(const fs::path& file) { journal_.RecordFolder(file.parent_path()); }

bool DocumentService::SaveAsTemplate(TemplateGallery& gallery, std::string_view rubric, std::string_view name,
                                     std::string_view formId, const FieldMap& fields, std::string& failure,
                                     bool own) {
  std::error_code error;
  fs::create_directories(places_.galleryFolder, error);
  if (!error && !fs::is_directory(places_.galleryFolder, error) && !error)
    error = std::make_error_code(std::errc::not_a_directory);
  if (error) {
    failure = std::string("Папка шаблонов недоступна: "_w) + FileErrorReason(error);
    return false;
  }
  return gallery.Save(rubric, name, formId, fields, failure, own);
}

void DocumentService::OfferCounterparties(DocumentSource& document) {
  const RequisiteRecords records = document.CollectRequisites();
  CounterpartyBook* book = book_ ? book_() : nullptr;
  if (book == nullptr) return;
  std::string failure;
  if (!book->Store(records, failure) && notices_) notices_->CounterpartiesFailed(failure);
  if (notices_) notices_->CounterpartiesOffered();
}

fs::path DocumentService::AddHistoryCopy(std::string_view formTitle, std::string_view formId, const FieldMap& fields) {
  std::error_code ignored;  // a failure is reported by the copy itself
  fs::create_directories(places_.historyFolder, ignored);
  const HistoryCopyResult copy = AddDocumentToHistory(places_.historyFolder, formTitle, formId, fields, CurrentTime());
  if (!copy.saved) {
    if (notices_) notices_->HistoryCopyFailed(copy.error);
    return {};
  }
  return copy.file;
}
