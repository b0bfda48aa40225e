#include "journal/JournalRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "exchange/BankStatement.h"
#include "core/CodePage.h"
#include "core/FormIdentity.h"
#include "core/SumLimit.h"

namespace {

struct ActionNames {
  JournalAction action;
  std::string_view logWord;
  std::string_view caption;
};

constexpr std::array<ActionNames, 5> kActionNames = {{
    {JournalAction::Saved, "saved", "сохранен"_w},
    {JournalAction::Printed, "printed", "напечатан"_w},
    {JournalAction::Exported, "exported", "выгружен"_w},
    {JournalAction::Imported, "imported", "загружен"_w},
    {JournalAction::Executed, "executed", "исполнен"_w},
}};

const ActionNames& NamesOf(JournalAction action) {
  for (const ActionNames& names : kActionNames)
    if (names.action == action) return names;
  return kActionNames.front();
}

// The digits at the start of `text` as a number, advancing past them; nullopt without digits.
std::optional<long long> TakeNumber(std::string_view& text, std::size_t maxDigits) {
  std::size_t length = 0;
  while (length < text.size() && length <= maxDigits && text[length] >= '0' && text[length] <= '9') ++length;
  if (length == 0 || length > maxDigits) return std::nullopt;
  long long value = 0;
  std::from_chars(text.data(), text.data() + length, value);
  text.remove_prefix(length);
  return value;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view ActionLogWord(JournalAction action) { return NamesOf(action).logWord; }

std::optional<JournalAction> ActionFromLogWord(std::string_view word) {
  for (const ActionNames& names : kActionNames)
    if (names.logWord == word) return names.action;
  return std::nullopt;
}

std::string_view ActionCaption(JournalAction action) { return NamesOf(action).caption; }

int DayFromDocumentDate(std::string_view text) {
  text = Trim(text);
  const auto day = TakeNumber(text, 2);
  if (!day || text.empty() || (text.front() != '.' && text.front() != '/')) return 0;
  const char separator = text.front();
  text.remove_prefix(1);
  const auto month = TakeNumber(text, 2);
  if (!month || text.empty() || text.front() != separator) return 0;
  text.remove_prefix(1);
  const auto year = TakeNumber(text, 4);
  if (!year || !text.empty() || *year < 1000) return 0;
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok()) return 0;
  return static_cast<int>(*year * 10000 + *month * 100 + *day);
}

std::string DocumentDateFromDay(int day) {
  if (day <= 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day % 100, day / 100 % 100, day / 10000);
  return text;
}

std::int64_t SumKopecksFromAmount(std::string_view text) { return FieldSumKopecks(text).value_or(0); }

std::string DecimalSum(std::int64_t kopecks) { return KopecksText(kopecks); }

namespace {

// The fields JournalDocumentFromContent reads, in the order they are packed.
constexpr std::array<std::string_view, 12> kJournalFieldCodes = {
    "NDOC", "DOC_DATE", "PLAT_NAME", "PLAT_INN", "PLAT_ACC", "POLU_NAME",
    "POLU_INN", "POLU_ACC", "SUM_NUMB", "NDS", "SSTATUS", "CODBCLAS"};

}  // namespace

JournalDocument JournalDocumentFromContent(const std::filesystem::path& path, const DocumentContent& content) {
  JournalDocument document;
  document.path = path;
  document.formId = content.formId;
  if (FormTitleById(content.formId).empty()) {
    document.readable = false;
    return document;
  }
  const FieldMap& fields = content.fields;
  document.number = FieldValue(fields, "NDOC");
  document.day = DayFromDocumentDate(FieldValue(fields, "DOC_DATE"));
  document.payerName = FieldValue(fields, "PLAT_NAME");
  document.payerInn = FieldValue(fields, "PLAT_INN");
  document.payerAccount = FieldValue(fields, "PLAT_ACC");
  document.recipientName = FieldValue(fields, "POLU_NAME");
  document.recipientInn = FieldValue(fields, "POLU_INN");
  document.recipientAccount = FieldValue(fields, "POLU_ACC");
  document.sumKopecks = SumKopecksFromAmount(FieldValue(fields, "SUM_NUMB"));
  document.purpose = FieldValue(fields, "NDS");
  document.payerStatus = FieldValue(fields, "SSTATUS");
  document.kbk = FieldValue(fields, "CODBCLAS");
  return document;
}

JournalDocument ReadJournalDocument(const std::filesystem::path& path) {
  const auto content = LoadDocumentFile(path, nullptr);
  if (!content) {
    JournalDocument document;
    document.path = path;
    document.readable = false;
    return document;
  }
  return JournalDocumentFromContent(path, *content);
}

namespace {

// A length in seven bits a byte, the high bit set on every byte but the last.
void PutLength(std::string& into, std::size_t length) {
  while (length >= 0x80) {
    into.push_back(static_cast<char>((length & 0x7f) | 0x80));
    length >>= 7;
  }
  into.push_back(static_cast<char>(length));
}

void PutText(std::string& into, std::string_view text) {
  PutLength(into, text.size());
  into.append(text);
}

std::string_view TakeText(std::string_view& from) {
  std::size_t length = 0;
  for (int shift = 0; !from.empty(); shift += 7) {
    const auto byte = static_cast<unsigned char>(from.front());
    from.remove_prefix(1);
    length |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) break;
  }
  const std::string_view text = from.substr(0, length);
  from.remove_prefix(text.size());
  return text;
}

}  // namespace

namespace {

// The byte before each field: the document does not have it, has it as written next, or has
// the value the document before it had (the documents of one export are one organisation's, so
// its name, INN and account repeat in each). Every chunk starts without a document before it.
constexpr char kFieldMissing = '\0', kFieldWritten = '\1', kFieldAsBefore = '\2';

}  // namespace

void PackedJournalContents::Add(const DocumentContent& content) {
  static_assert(kJournalFieldCodes.size() == kPackedFields);
  if (count_ % kChunkDocuments == 0) chunks_.emplace_back();
  const bool first = count_ % kChunkDocuments == 0;
  std::string& chunk = chunks_.back();
  PutText(chunk, content.formId);
  for (std::size_t i = 0; i < kJournalFieldCodes.size(); ++i) {
    const auto found = content.fields.find(kJournalFieldCodes[i]);
    if (found == content.fields.end()) {
      chunk.push_back(kFieldMissing);
    } else if (!first && before_[i] && *before_[i] == found->second) {
      chunk.push_back(kFieldAsBefore);
    } else {
      chunk.push_back(kFieldWritten);
      PutText(chunk, found->second);
    }
    if (found == content.fields.end()) before_[i].reset();
    else if (!before_[i] || *before_[i] != found->second) before_[i] = found->second;
  }
  ++count_;
}

void PackedJournalContents::Clear() {
  chunks_.clear();
  for (std::optional<std::string>& value : before_) value.reset();
  count_ = 0;
}

bool PackedJournalContents::ForEachBlock(std::size_t block,
                                         const std::function<bool(std::vector<DocumentContent>&& contents)>& take) const {
  std::vector<DocumentContent> contents;
  contents.reserve(std::min(block, count_));
  std::size_t left = count_;
  for (const std::string& chunk : chunks_) {
    std::string_view rest = chunk;
    std::array<std::optional<std::string_view>, kJournalFieldCodes.size()> before{};
    for (std::size_t i = 0; i < kChunkDocuments && left > 0; ++i, --left) {
      DocumentContent& content = contents.emplace_back();
      content.formId = std::string(TakeText(rest));
      for (std::size_t field = 0; field < kJournalFieldCodes.size(); ++field) {
        const char mark = rest.empty() ? kFieldMissing : rest.front();
        if (!rest.empty()) rest.remove_prefix(1);
        if (mark == kFieldWritten) before[field] = TakeText(rest);
        else if (mark != kFieldAsBefore) before[field].reset();
        if (before[field]) content.fields.emplace(std::string(kJournalFieldCodes[field]), std::string(*before[field]));
      }
      if (contents.size() == block) {
        if (!take(std::move(contents))) return false;
        contents.clear();
      }
    }
  }
  return contents.empty() || take(std::move(contents));
}
