#include "office/OfficeWorkstation.h"

#include <algorithm>
#include <string_view>

#include "core/CodePage.h"
#include "core/FieldMap.h"
#include "core/FileAccess.h"
#include "office/PgConnection.h"

namespace {

constexpr std::string_view kQueueName = "office-queue.log";
constexpr std::string_view kSentName = "office-queue.sent";
constexpr std::string_view kNumbersName = "office-numbers";

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

std::vector<std::string> Columns(std::string_view line) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    columns.push_back(Unescaped(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
    if (tab == std::string_view::npos) return columns;
    start = tab + 1;
  }
}

std::optional<long long> Number(const std::string& text) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

// One queued save or action: the line of office-queue.log, Windows-1251 texts as they are.
struct OfficeWorkstation::Entry {
  std::string id;
  JournalAction action = JournalAction::Saved;
  std::string documentId;
  int version = 0;
  bool takeNumber = false;
  std::time_t time = 0;
  DocumentContent content;

  std::string Line() const {
    std::string line = Escaped(id) + '\t' + std::to_string(static_cast<int>(action)) + '\t' + Escaped(documentId) +
                       '\t' + std::to_string(version) + '\t' + (takeNumber ? "1" : "0") + '\t' +
                       std::to_string(static_cast<long long>(time)) + '\t' + Escaped(content.formId);
    for (const auto& [code, value] : content.fields) line += '\t' + Escaped(code) + '\t' + Escaped(value);
    return line + '\n';
  }
  static std::optional<Entry> Parse(std::string_view line) {
    const std::vector<std::string> columns = Columns(line);
    if (columns.size() < 7 || columns.size() % 2 == 0) return std::nullopt;
    const auto action = Number(columns[1]), version = Number(columns[3]), time = Number(columns[5]);
    if (!action || *action < 1 || *action > 5 || !version || !time) return std::nullopt;
    Entry entry;
    entry.id = columns[0];
    entry.action = static_cast<JournalAction>(*action);
    entry.documentId = columns[2];
    entry.version = static_cast<int>(*version);
    entry.takeNumber = columns[4] == "1";
    entry.time = static_cast<std::time_t>(*time);
    entry.content.formId = columns[6];
    for (std::size_t i = 7; i + 1 < columns.size(); i += 2) entry.content.fields[columns[i]] = columns[i + 1];
    return entry;
  }
};

// A block of reserved numbers: the next one to give and the last.
struct OfficeWorkstation::Block {
  std::string inn, kpp, formId;
  int year = 0;
  long long next = 0, last = 0;
};

OfficeWorkstation::OfficeWorkstation(std::string conninfo, std::string workstation, std::filesystem::path folder)
    : conninfo_(std::move(conninfo)), workstation_(std::move(workstation)), folder_(std::move(folder)) {}
OfficeWorkstation::~OfficeWorkstation() = default;

std::filesystem::path OfficeWorkstation::QueuePath() const { return folder_ / kQueueName; }
std::filesystem::path OfficeWorkstation::SentPath() const { return folder_ / kSentName; }
std::filesystem::path OfficeWorkstation::NumbersPath() const { return folder_ / kNumbersName; }

bool OfficeWorkstation::Connect() {
  if (journal_) return true;
  std::string error;
  journal_ = OfficeJournal::Connect(conninfo_, workstation_, &error);
  offlineReason_ = journal_ ? std::string() : error;
  return journal_ != nullptr;
}

void OfficeWorkstation::Adopt(std::unique_ptr<OfficeJournal> journal, const std::string& reason) {
  journal_ = std::move(journal);
  offlineReason_ = journal_ ? std::string() : reason;
}

void OfficeWorkstation::GoOffline(const std::string& reason) {
  journal_.reset();
  offlineReason_ = reason;
}

std::uint64_t OfficeWorkstation::SentOffset() const {
  std::error_code error;
  const auto text = ReadWholeFile(SentPath(), error, 64);
  if (!text) return 0;
  std::string digits = *text;
  while (!digits.empty() && (digits.back() == '\n' || digits.back() == ' ')) digits.pop_back();
  return static_cast<std::uint64_t>(Number(digits).value_or(0));
}

std::size_t OfficeWorkstation::Pending() const {
  std::error_code error;
  const auto queue = ReadWholeFile(QueuePath(), error);
  if (!queue) return 0;
  std::size_t count = 0;
  for (std::size_t i = std::min<std::uint64_t>(SentOffset(), queue->size()); i < queue->size(); ++i)
    if ((*queue)[i] == '\n') ++count;
  return count;
}

bool OfficeWorkstation::Queue(const Entry& entry, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (const std::error_code written = AppendFileContents(QueuePath(), entry.Line())) {
    if (error != nullptr) *error = FileErrorMessage("Действие не поставлено в очередь для сервера"_w, QueuePath(), written);
    return false;
  }
  return true;
}

OfficeSaveResult OfficeWorkstation::Save(OfficeDocument& document, bool takeNumber, std::time_t now) {
  const std::string actionId = NewOfficeId();
  const bool tryServer = Online() || connectOnDemand_;
  if (tryServer && Pending() > 0) SendQueued();
  if (tryServer && Pending() == 0 && Connect()) {
    OfficeSaveResult result = journal_->Save(document, takeNumber, now, actionId);
    if (result.outcome != OfficeSaveOutcome::Failed) return result;
    // The connection went away: once more on a new one (the action's id keeps it single).
    if (journal_->Connection().Reconnect()) {
      result = journal_->Save(document, takeNumber, now, actionId);
      if (result.outcome != OfficeSaveOutcome::Failed) return result;
    }
    GoOffline(result.error);
  }

  OfficeSaveResult result;
  Entry entry{actionId, JournalAction::Saved, document.id, document.version, false, now, document.content};
  if (takeNumber && document.version == 0) {
    const OfficeOrganisation organisation = OrganisationOfDocument(document.content);
    const int year = OfficeNumberingYear(document.content, now);
    std::vector<Block> blocks = ReadBlocks();
    Block* block = nullptr;
    for (Block& held : blocks)
      if (held.inn == organisation.inn && held.kpp == organisation.kpp && held.formId == document.content.formId &&
          held.year == year && held.next <= held.last)
        block = &held;
    if (block != nullptr) {
      entry.content.fields["NDOC"] = std::to_string(block->next++);
      if (!WriteBlocks(blocks)) {
        result.outcome = OfficeSaveOutcome::Failed;
        result.error = FileErrorMessage("Резерв номеров не записан"_w, NumbersPath(), std::string_view());
        return result;
      }
      if (block->next > block->last)
        result.notice = std::string("Резерв номеров для работы без сервера исчерпан: следующие новые документы получат номер от сервера, когда связь вернётся"_w);
    } else {
      entry.takeNumber = true;
      entry.content.fields["NDOC"].clear();
      result.notice = std::string("Резерв номеров для работы без сервера исчерпан: номер документу даст сервер, когда связь вернётся"_w);
    }
  }
  std::string error;
  if (!Queue(entry, &error)) {
    result.outcome = OfficeSaveOutcome::Failed;
    result.error = error;
    return result;
  }
  result.outcome = OfficeSaveOutcome::Queued;
  result.number = FieldValue(entry.content.fields, "NDOC");
  result.version = document.version + 1;
  result.error = offlineReason_;
  document.content = entry.content;
  document.version = result.version;
  return result;
}

bool OfficeWorkstation::RecordAction(JournalAction action, const std::string& documentId,
                                     const DocumentContent& content, std::time_t now, std::string* error) {
  const std::string actionId = NewOfficeId();
  const bool tryServer = Online() || connectOnDemand_;
  if (tryServer && Pending() > 0) SendQueued();
  if (tryServer && Pending() == 0 && Connect()) {
    std::string reason;
    if (journal_->RecordAction(action, actionId, documentId, content, now, &reason)) return true;
    PgResult alive = journal_->Connection().Exec("SELECT 1");
    if (alive.Ok()) {
      if (error != nullptr) *error = reason;
      return false;
    }
    GoOffline(reason);
  }
  return Queue(Entry{actionId, action, documentId, 0, false, now, content}, error);
}

OfficeQueueSending OfficeWorkstation::SendQueued() {
  OfficeQueueSending sending;
  std::error_code readError;
  const auto queue = ReadWholeFile(QueuePath(), readError);
  if (!queue) return sending;
  std::uint64_t offset = std::min<std::uint64_t>(SentOffset(), queue->size());
  const auto count = [&queue](std::uint64_t from) {
    std::size_t lines = 0;
    for (std::size_t i = from; i < queue->size(); ++i)
      if ((*queue)[i] == '\n') ++lines;
    return lines;
  };
  if (offset >= queue->size() || !Connect()) {
    sending.left = count(offset);
    return sending;
  }
  while (offset < queue->size()) {
    const std::size_t end = queue->find('\n', offset);
    if (end == std::string::npos) break;  // a line being written
    const std::string_view line(queue->data() + offset, end - offset);
    if (const std::optional<Entry> entry = Entry::Parse(line)) {
      bool done = false;
      if (entry->action == JournalAction::Saved) {
        OfficeDocument document{entry->documentId, entry->version, entry->content};
        OfficeSaveResult result = journal_->Save(document, entry->takeNumber, entry->time, entry->id);
        if (result.outcome == OfficeSaveOutcome::Conflict) {
          // Changed meanwhile on another workstation: this workstation's version is kept as a
          // new document, which the server numbers.
          ++sending.conflicts;
          OfficeDocument asNew{NewOfficeId(), 0, entry->content};
          const OfficeSaveResult saved = journal_->Save(asNew, true, entry->time, entry->id);
          result.outcome = saved.outcome;
          result.error = saved.error;
          sending.messages.push_back(std::string("Документ № "_w) + std::string(FieldValue(entry->content.fields, "NDOC")) +
                                     std::string(" тем временем изменил "_w) + std::string(result.changedBy) +
                                     std::string(": сохранённое без связи записано новым документом № "_w) + saved.number);
        }
        done = result.outcome == OfficeSaveOutcome::Saved;
        if (result.outcome == OfficeSaveOutcome::Refused) {
          // A refusal stays a refusal however often it is sent: said once, passed over.
          sending.messages.push_back(result.error);
          done = true;
        }
      } else {
        std::string reason;
        done = journal_->RecordAction(entry->action, entry->id, entry->documentId, entry->content, entry->time, &reason);
        if (!done && journal_->Connection().Exec("SELECT 1").Ok()) {
          sending.messages.push_back(reason);
          done = true;
        }
      }
      if (!done) {
        GoOffline(std::string("Нет связи с сервером общего журнала"_w));
        break;
      }
      ++sending.sent;
    }
    offset = end + 1;
    if (ReplaceFileContents(SentPath(), std::to_string(offset) + "\n")) break;
  }
  sending.left = count(offset);
  if (sending.left == 0 && offset >= queue->size()) {
    // All sent: the queue starts afresh. The mark goes first: a program killed between the two
    // sends the old entries again, which the server takes once.
    std::error_code ec;
    std::filesystem::remove(SentPath(), ec);
    if (!ec) std::filesystem::remove(QueuePath(), ec);
  }
  return sending;
}

std::vector<OfficeWorkstation::Block> OfficeWorkstation::ReadBlocks() const {
  std::vector<Block> blocks;
  std::error_code error;
  const auto text = ReadWholeFile(NumbersPath(), error, 1 << 20);
  if (!text) return blocks;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    const std::vector<std::string> columns = Columns(std::string_view(*text).substr(start, end - start));
    start = end + 1;
    if (columns.size() != 6) continue;
    const auto year = Number(columns[3]), next = Number(columns[4]), last = Number(columns[5]);
    if (!year || !next || !last) continue;
    blocks.push_back({columns[0], columns[1], columns[2], static_cast<int>(*year), *next, *last});
  }
  return blocks;
}

bool OfficeWorkstation::WriteBlocks(const std::vector<Block>& blocks) {
  std::string text;
  for (const Block& block : blocks)
    text += Escaped(block.inn) + '\t' + Escaped(block.kpp) + '\t' + Escaped(block.formId) + '\t' +
            std::to_string(block.year) + '\t' + std::to_string(block.next) + '\t' + std::to_string(block.last) + '\n';
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  return !ReplaceFileContents(NumbersPath(), text);
}

int OfficeWorkstation::ReservedNumbersLeft(const OfficeOrganisation& organisation, const std::string& formId,
                                           int year) const {
  long long left = 0;
  for (const Block& block : ReadBlocks())
    if (block.inn == organisation.inn && block.kpp == organisation.kpp && block.formId == formId && block.year == year &&
        block.next <= block.last)
      left += block.last - block.next + 1;
  return static_cast<int>(left);
}

bool OfficeWorkstation::ReserveNumbers(const OfficeOrganisation& organisation, const std::string& formId, int year,
                                       std::string* error) {
  if (ReservedNumbersLeft(organisation, formId, year) > 0) return true;
  if (!Connect()) {
    if (error != nullptr) *error = offlineReason_;
    return false;
  }
  const std::optional<long long> first = journal_->ReserveNumbers(organisation, formId, year, kOfflineNumberBlock, error);
  if (!first) return false;
  std::vector<Block> blocks = ReadBlocks();
  std::erase_if(blocks, [&](const Block& block) {
    return block.inn == organisation.inn && block.kpp == organisation.kpp && block.formId == formId &&
           block.year == year;
  });
  blocks.push_back({organisation.inn, organisation.kpp, formId, year, *first, *first + kOfflineNumberBlock - 1});
  if (!WriteBlocks(blocks)) {
    if (error != nullptr) *error = FileErrorMessage("Резерв номеров не записан"_w, NumbersPath(), std::string_view());
    return false;
  }
  return true;
}
