#include "office/OfficePush.h"

#include <map>
#include <optional>
#include <set>

#include "core/CodePage.h"
#include "core/FormIdentity.h"
#include "forms/CounterpartyBook.h"
#include "journal/Journal.h"
#include "office/OfficeJournal.h"
#include "store/DocumentFile.h"
#include "store/TemplateGallery.h"

namespace {

void Count(OfficePushCount& count, OfficePut put) {
  switch (put) {
    case OfficePut::Added: ++count.added; break;
    case OfficePut::Changed: ++count.changed; break;
    case OfficePut::Unchanged: ++count.unchanged; break;
    case OfficePut::Refused: ++count.refused; break;
  }
}

void Note(OfficePushOutcome& outcome, std::string message) {
  // A refusal repeated for each of a thousand documents is said once.
  for (const std::string& said : outcome.messages)
    if (said == message) return;
  outcome.messages.push_back(std::move(message));
}

}  // namespace

OfficePushOutcome PushToOffice(OfficeJournal& office, const OfficePushSources& sources, const std::string& workstation) {
  OfficePushOutcome outcome;
  std::string error;
  const std::unique_ptr<Journal> journal = Journal::Open(sources.journalFolder, &error);
  if (!journal) {
    outcome.messages.push_back(error);
    return outcome;
  }
  const std::vector<JournalActionRow> actions = journal->Actions(&error);
  const std::vector<JournalDocument> documents = journal->Find({}, &error);
  if (!error.empty()) {
    outcome.messages.push_back(error);
    return outcome;
  }
  const auto documentId = [&workstation](const std::filesystem::path& path) {
    return StableOfficeId("document\t" + workstation + "\t" + path.string());
  };
  const auto actionId = [&workstation](std::uint64_t line) {
    return StableOfficeId("action\t" + workstation + "\t" + std::to_string(line));
  };
  // The last save of each document in the log: the document goes to the server as that save,
  // whose action the log's line then brings again (and the server takes once).
  std::map<std::string, const JournalActionRow*> lastSave;
  for (const JournalActionRow& row : actions)
    if (row.action == JournalAction::Saved) lastSave[row.document.string()] = &row;

  std::map<std::string, DocumentContent> contents;
  std::set<std::string> refused;  // documents the server did not take: their actions are not offered
  for (const JournalDocument& entry : documents) {
    std::optional<DocumentContent> content = entry.readable ? LoadDocumentFile(entry.path, nullptr) : std::nullopt;
    if (!content || FormTitleById(content->formId).empty()) {
      ++outcome.unreadable;
      continue;
    }
    const auto saved = lastSave.find(entry.path.string());
    const std::time_t time = saved != lastSave.end() ? saved->second->time : entry.lastTime;
    const std::string id = documentId(entry.path);
    const std::string action = saved != lastSave.end() ? actionId(saved->second->id)
                                                       : StableOfficeId("pushed\t" + id);
    std::string reason;
    const OfficePut put = office.PutDocument(id, *content, time, action, &reason);
    Count(outcome.documents, put);
    if (put == OfficePut::Refused) {
      Note(outcome, reason);
      refused.insert(entry.path.string());
    }
    contents.emplace(entry.path.string(), std::move(*content));
  }
  for (const JournalActionRow& row : actions) {
    const auto content = contents.find(row.document.string());
    const auto copy = contents.find(row.historyCopy.string());
    const DocumentContent* of = content != contents.end() ? &content->second
                                : copy != contents.end()  ? &copy->second
                                                          : nullptr;
    if (of == nullptr || refused.count(row.document.string()) > 0) {
      ++outcome.actions.refused;
      continue;  // its document was counted as unreadable, or refused with the reason
    }
    std::string reason;
    const bool known = !row.document.empty() && content != contents.end();
    bool added = false;
    if (office.RecordAction(row.action, actionId(row.id), known ? documentId(row.document) : documentId(row.historyCopy),
                            *of, row.time, &reason, &added))
      ++(added ? outcome.actions.added : outcome.actions.unchanged);
    else {
      ++outcome.actions.refused;
      Note(outcome, reason);
    }
  }

  CounterpartyBook book;
  book.Load(sources.groupsFolder);
  for (const std::string& problem : book.Problems()) Note(outcome, problem);
  for (const std::string_view formId : {kPaymentOrderId, kPaymentRequestId}) {
    for (const Counterparty& party : book.All(formId)) {
      std::string reason;
      const OfficePut put = office.PutCounterparty({std::string(formId), party.party == Party::Payer, party.inn, party.kpp,
                                                    party.account, party.name, party.bankName, party.bik,
                                                    party.correspondent},
                                                   &reason);
      Count(outcome.counterparties, put);
      if (put == OfficePut::Refused) Note(outcome, reason);
    }
  }

  TemplateGallery gallery;
  gallery.Load({}, sources.galleryFolder);
  for (const GalleryTemplate& entry : gallery.Templates()) {
    if (entry.shipped) continue;
    DocumentContent content;
    std::string reason;
    if (!gallery.Read(entry, content.formId, content.fields, reason)) {
      Note(outcome, reason);
      continue;
    }
    const OfficePut put = office.PutTemplate(entry.rubric, entry.name, content, &reason);
    Count(outcome.templates, put);
    if (put == OfficePut::Refused) Note(outcome, reason);
  }
  outcome.completed = true;
  return outcome;
}
