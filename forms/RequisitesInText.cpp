#include "forms/RequisitesInText.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>

#include "core/AmountInWords.h"
#include "core/CodePage.h"
#include "core/RequisiteChecks.h"
#include "core/SumLimit.h"
#include "forms/BankAccountChecks.h"
#include "forms/PayeeBankName.h"
#include "vocab/BankDirectory.h"

namespace {

constexpr std::size_t npos = std::string::npos;

// The length of the UTF-8 sequence at `pos`; 0 when no valid one begins there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 0;
  return length;
}

// UTF-8 when the bytes are valid UTF-8, a character Windows-1251 lacks (a thin space, a ruble
// sign) becoming a space; otherwise the bytes are taken as Windows-1251.
std::string AsCp1251(std::string_view text) {
  if (std::optional<std::string> whole = Utf8ToCp1251(text)) return *whole;
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) return std::string(text);
    const std::optional<std::string> one = Utf8ToCp1251(text.substr(pos, length));
    out += one ? *one : std::string(" ");
    pos += length;
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
}

// Lower case, «ё» as «е», every blank a space and a page break a line break: the same length,
// so that a place in it is the same place in the text.
std::string Folded(std::string_view text) {
  std::string out(text.size(), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = Cp1251ToLower(text[i]);
    if (c == '\xB8') c = '\xE5';
    if (c == '\t' || c == '\r' || c == '\xA0' || c == '\v') c = ' ';
    if (c == '\f') c = '\n';
    out[i] = c;
  }
  return out;
}

// The end of `label` when the text has it at `pos` as whole words (a space of the label takes
// any run of spaces); npos otherwise.
std::size_t LabelEnd(const std::string& text, std::size_t pos, std::string_view label) {
  if (pos > 0 && IsLetter(text[pos - 1])) return npos;
  std::size_t at = pos;
  for (const char c : label) {
    if (c == ' ') {
      if (at >= text.size() || text[at] != ' ') return npos;
      while (at < text.size() && text[at] == ' ') ++at;
    } else {
      if (at >= text.size() || text[at] != c) return npos;
      ++at;
    }
  }
  if (at < text.size() && IsLetter(text[at]) && IsLetter(label.back())) return npos;
  return at;
}

// Every place the label begins, in the order of the text.
std::vector<std::pair<std::size_t, std::size_t>> LabelPlaces(const std::string& text, std::string_view label) {
  std::vector<std::pair<std::size_t, std::size_t>> places;
  for (std::size_t pos = text.find(label[0]); pos != npos; pos = text.find(label[0], pos + 1))
    if (const std::size_t end = LabelEnd(text, pos, label); end != npos) places.emplace_back(pos, end);
  return places;
}

// Digits in groups one space apart: an account printed as «4070 2810 ...» or table cells
// one space apart. Each way of taking its groups from one to another is a candidate number.
struct DigitRun {
  std::size_t begin = 0, end = 0;
  std::vector<std::pair<std::size_t, std::string>> groups;  // where each group begins, its digits
};

std::vector<DigitRun> DigitRuns(const std::string& text) {
  std::vector<DigitRun> runs;
  for (std::size_t pos = 0; pos < text.size();) {
    if (!IsDigit(text[pos])) {
      ++pos;
      continue;
    }
    DigitRun run;
    run.begin = pos;
    while (true) {
      std::size_t end = pos;
      while (end < text.size() && IsDigit(text[end])) ++end;
      run.groups.emplace_back(pos, text.substr(pos, end - pos));
      run.end = end;
      if (end + 1 < text.size() && text[end] == ' ' && IsDigit(text[end + 1])) {
        pos = end + 1;
        continue;
      }
      pos = end;
      break;
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

struct Candidate {
  std::string digits;
  std::size_t pos;
};

// The numbers of `lengths` digits made of whole groups of the run, those from its first group first.
std::vector<Candidate> NumbersOfRun(const DigitRun& run, std::initializer_list<std::size_t> lengths) {
  std::vector<Candidate> numbers;
  for (std::size_t first = 0; first < run.groups.size(); ++first) {
    std::string digits;
    for (std::size_t last = first; last < run.groups.size(); ++last) {
      digits += run.groups[last].second;
      if (std::find(lengths.begin(), lengths.end(), digits.size()) != lengths.end())
        numbers.push_back({digits, run.groups[first].first});
      if (digits.size() >= 20) break;
    }
  }
  return numbers;
}

// Whose requisites a place of the text holds, by the party the text named before it.
enum class Party { Unknown, Payee, Payer };

struct PartyMark {
  std::size_t pos;
  Party party;
};

// The words an invoice names its parties by (their stems, lower case). The consignee is the
// buyer's, the shipper the supplier's.
constexpr std::string_view kPayeeWords[] = {"поставщик"_w,       "получател"_w,   "исполнител"_w, "продав"_w,
                                            "грузоотправител"_w, "арендодател"_w, "подрядчик"_w};
constexpr std::string_view kPayerWords[] = {"покупател"_w, "плательщик"_w, "заказчик"_w, "грузополучател"_w,
                                            "арендатор"_w};

// A party's name heads its block: it begins its line («Поставщик  ООО ...», «(Заказчик):») or
// ends in a colon («Покупатель:      Поставщик:»). In a sentence («согласие Покупателя с
// условиями», «на р/с Поставщика») it names no block.
bool HeadsABlock(const std::string& text, std::size_t pos) {
  std::size_t before = pos;
  while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '(' || text[before - 1] == '"'))
    --before;
  if (before == 0 || text[before - 1] == '\n') return true;
  std::size_t after = pos;
  while (after < text.size() && IsLetter(text[after])) ++after;
  while (after < text.size() && (text[after] == ' ' || text[after] == ')')) ++after;
  return after < text.size() && text[after] == ':';
}

std::vector<PartyMark> PartyMarks(const std::string& text) {
  std::vector<PartyMark> marks;
  const auto add = [&](std::string_view stem, Party party) {
    for (std::size_t pos = text.find(stem); pos != npos; pos = text.find(stem, pos + 1))
      if ((pos == 0 || !IsLetter(text[pos - 1])) && HeadsABlock(text, pos)) marks.push_back({pos, party});
  };
  for (const std::string_view stem : kPayeeWords) add(stem, Party::Payee);
  for (const std::string_view stem : kPayerWords) add(stem, Party::Payer);
  std::sort(marks.begin(), marks.end(), [](const PartyMark& a, const PartyMark& b) { return a.pos < b.pos; });
  return marks;
}

// An invoice's text is a few pages; what lies past the first mebibyte is not read.
constexpr std::size_t kTextReadLimit = 1 << 20;

std::string_view Limited(std::string_view text) {
  if (text.size() <= kTextReadLimit) return text;
  const std::size_t lineEnd = text.rfind('\n', kTextReadLimit);
  return text.substr(0, lineEnd == npos ? 0 : lineEnd);
}

class InvoiceText {
 public:
  explicit InvoiceText(std::string_view text)
      : text_(AsCp1251(Limited(text))), folded_(Folded(text_)), runs_(DigitRuns(folded_)), marks_(PartyMarks(folded_)) {}

  const std::string& Original() const { return text_; }
  const std::string& Lower() const { return folded_; }
  const std::vector<DigitRun>& Runs() const { return runs_; }

  std::size_t LineStart(std::size_t pos) const {
    const std::size_t lineBreak = pos == 0 ? npos : folded_.rfind('\n', pos - 1);
    return lineBreak == npos ? 0 : lineBreak + 1;
  }

  // The party named last before `pos` on its own line; on a line naming none, that of the
  // nearest line above naming one, the party whose name stands left of the place and nearest
  // to it: two blocks side by side («Поставщик: ...     Покупатель: ...») keep their columns.
  Party PartyAt(std::size_t pos) const {
    const std::size_t lineStart = LineStart(pos);
    const PartyMark* sameLine = nullptr;
    const PartyMark* lastAbove = nullptr;
    for (const PartyMark& mark : marks_) {
      if (mark.pos >= pos) break;
      if (mark.pos >= lineStart)
        sameLine = &mark;
      else
        lastAbove = &mark;
    }
    if (sameLine != nullptr) return sameLine->party;
    if (lastAbove == nullptr) return Party::Unknown;
    const std::size_t markLine = LineStart(lastAbove->pos), column = pos - lineStart;
    const PartyMark* chosen = nullptr;
    for (const PartyMark& mark : marks_) {
      if (mark.pos < markLine) continue;
      if (mark.pos > lastAbove->pos) break;
      if (chosen == nullptr || mark.pos - markLine <= column) chosen = &mark;
    }
    return chosen->party;
  }

  // The run a label ending at `end` is followed by: across no digit, within a few words and
  // at most two line breaks (a label over its value's column); then the other runs of its
  // line up to a word, for labels over the columns of a table («ИНН  КПП» above
  // «7701234560  770101001») and «ИНН/КПП 7701234560/770101001».
  std::vector<const DigitRun*> RunsAfter(std::size_t end) const {
    const auto next =
        std::partition_point(runs_.begin(), runs_.end(), [end](const DigitRun& run) { return run.begin < end; });
    if (next == runs_.end()) return {};
    const std::string_view gap = std::string_view(folded_).substr(end, next->begin - end);
    if (gap.size() > 60 || std::count(gap.begin(), gap.end(), '\n') > 2) return {};
    std::vector<const DigitRun*> found = {&*next};
    for (auto more = std::next(next); more != runs_.end() && found.size() < 4; ++more) {
      const std::string_view between = std::string_view(folded_).substr(next->end, more->begin - next->end);
      if (between.find('\n') != std::string_view::npos ||
          std::any_of(between.begin(), between.end(), [](char c) { return IsLetter(c); }))
        break;
      found.push_back(&*more);
    }
    return found;
  }

  // The numbers of `lengths` digits after every `label`, each with its place.
  std::vector<Candidate> Labelled(std::string_view label, std::initializer_list<std::size_t> lengths) const {
    std::vector<Candidate> numbers;
    for (const auto& [pos, end] : LabelPlaces(folded_, label))
      for (const DigitRun* run : RunsAfter(end))
        for (Candidate& number : NumbersOfRun(*run, lengths)) numbers.push_back(std::move(number));
    return numbers;
  }

 private:
  std::string text_;
  std::string folded_;
  std::vector<DigitRun> runs_;
  std::vector<PartyMark> marks_;
};

bool Contains(const std::vector<std::string>& values, std::string_view value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The candidates that pass, the payee's first, then those of no named party, each in the
// order of the text; the payer's never.
std::vector<Candidate> Ranked(const InvoiceText& text, std::vector<Candidate> candidates,
                              const std::function<bool(const std::string&)>& passes) {
  std::vector<std::pair<int, Candidate>> ranked;
  std::set<std::pair<int, std::string>> seen;
  for (Candidate& candidate : candidates) {
    const Party party = text.PartyAt(candidate.pos);
    if (party == Party::Payer) continue;
    const int rank = party == Party::Payee ? 0 : 1;
    if (!seen.emplace(rank, candidate.digits).second || !passes(candidate.digits)) continue;
    ranked.emplace_back(rank, std::move(candidate));
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.pos < b.second.pos;
  });
  std::vector<Candidate> out;
  for (auto& [rank, candidate] : ranked) out.push_back(std::move(candidate));
  return out;
}

// No fault of the program's check on the field `code` of these bank requisites.
bool PassesBankCheck(const FieldMap& fields, const BankDirectory& directory, std::string_view code) {
  CheckContext context;
  context.findBank = [&directory](std::string_view bik) { return directory.Find(bik); };
  RuleFaults faults;
  CheckBankRequisites(fields, context, faults);
  CheckMessages messages;
  faults.AppendTo(messages);
  return std::none_of(messages.begin(), messages.end(), [code](const CheckMessage& message) {
    return message.severity == CheckSeverity::Fault && message.field == code;
  });
}

bool IsCorrespondentAccount(std::string_view account) {
  return account.starts_with("30101") || account.starts_with("40102");
}

// A sum as printed: «12 000,00», «12000.00», «12 000-00», «12 000 руб. 00 коп.», «12000».
struct Money {
  std::int64_t kopecks = 0;
  bool withKopecks = false;
  std::size_t end = 0;
};

bool TwoDigitsAt(const std::string& text, std::size_t pos) {
  return pos + 1 < text.size() && IsDigit(text[pos]) && IsDigit(text[pos + 1]) &&
         (pos + 2 >= text.size() || !IsDigit(text[pos + 2]));
}

std::optional<Money> MoneyAt(const std::string& text, std::size_t pos) {
  std::string rubles;
  std::size_t at = pos;
  while (at < text.size() && IsDigit(text[at])) rubles += text[at++];
  if (rubles.size() <= 3)
    while (at + 3 < text.size() && text[at] == ' ' && IsDigit(text[at + 1]) && IsDigit(text[at + 2]) &&
           IsDigit(text[at + 3]) && (at + 4 >= text.size() || !IsDigit(text[at + 4]))) {
      rubles += text.substr(at + 1, 3);
      at += 4;
    }
  Money money;
  std::string kopecks = "00";
  if (at < text.size() && (text[at] == ',' || text[at] == '.' || text[at] == '-') && TwoDigitsAt(text, at + 1)) {
    kopecks = text.substr(at + 1, 2);
    money.withKopecks = true;
    at += 3;
  } else {
    // «12 000 руб. 00 коп.»
    std::size_t next = at;
    while (next < text.size() && text[next] == ' ') ++next;
    if (const std::size_t rub = LabelEnd(text, next, "руб"_w); rub != npos) {
      std::size_t digits = rub;
      while (digits < text.size() && (text[digits] == '.' || IsLetter(text[digits]))) ++digits;
      while (digits < text.size() && text[digits] == ' ') ++digits;
      std::size_t after = digits + 2;
      while (after < text.size() && text[after] == ' ') ++after;
      if (TwoDigitsAt(text, digits) && LabelEnd(text, after, "коп"_w) != npos) {
        kopecks = text.substr(digits, 2);
        money.withKopecks = true;
        at = after + 3;
      }
    }
  }
  rubles.erase(0, std::min(rubles.find_first_not_of('0'), rubles.size()));
  if (rubles.size() > kLargestSumRubleDigits) return std::nullopt;
  money.kopecks = (rubles.empty() ? 0 : std::stoll(rubles)) * 100 + std::stoi(kopecks);
  if (money.kopecks <= 0) return std::nullopt;
  money.end = at;
  return money;
}

bool IsCurrencyWord(std::string_view word) {
  for (const std::string_view known : {"руб"_w, "рублей"_w, "рубля"_w, "рубль"_w, "р"_w, "коп"_w, "копеек"_w,
                                       "копейки"_w, std::string_view("rub"), std::string_view("rur")})
    if (word == known) return true;
  return false;
}

// The total a label ending at `end` is followed by on its line, or on the next line when its
// own has none: of several amounts (a table's row of totals) the last with kopecks. A word
// that is no currency ends the search: «Итого НДС», «Всего наименований 3».
std::optional<Money> TotalAfter(const std::string& text, std::size_t end) {
  std::vector<Money> amounts;
  for (int line = 0; line < 3 && amounts.empty() && end < text.size(); ++line) {
    std::size_t pos = end;
    bool stopped = false;
    while (pos < text.size() && text[pos] != '\n' && !stopped) {
      const char c = text[pos];
      if (IsDigit(c)) {
        const std::optional<Money> money = MoneyAt(text, pos);
        if (!money) {
          while (pos < text.size() && IsDigit(text[pos])) ++pos;
          continue;
        }
        std::size_t after = money->end;
        while (after < text.size() && text[after] == ' ') ++after;
        std::size_t wordEnd = after;
        while (wordEnd < text.size() && IsLetter(text[wordEnd])) ++wordEnd;
        const std::string_view word = std::string_view(text).substr(after, wordEnd - after);
        // A whole number counts as a sum only with the currency or alone: «3 шт.» is none.
        if (money->withKopecks || word.empty() || IsCurrencyWord(word)) amounts.push_back(*money);
        pos = money->end;
      } else if (IsLetter(c)) {
        std::size_t wordEnd = pos;
        while (wordEnd < text.size() && IsLetter(text[wordEnd])) ++wordEnd;
        stopped = !IsCurrencyWord(std::string_view(text).substr(pos, wordEnd - pos));
        pos = wordEnd;
      } else {
        ++pos;
      }
    }
    if (stopped && amounts.empty()) return std::nullopt;
    if (pos >= text.size()) break;
    end = pos + 1;
  }
  if (amounts.empty()) return std::nullopt;
  for (auto it = amounts.rbegin(); it != amounts.rend(); ++it)
    if (it->withKopecks) return *it;
  return amounts.front();
}

// The labels of an invoice's total, the surest first.
constexpr std::string_view kTotalLabels[] = {
    "всего к оплате"_w, "итого к оплате"_w, "сумма к оплате"_w, "к оплате"_w, "итого с ндс"_w,
    "всего с ндс"_w,    "итого"_w,          "всего"_w,          "на сумму"_w, "сумма"_w,
};

std::optional<std::int64_t> InvoiceTotal(const InvoiceText& text) {
  for (const std::string_view label : kTotalLabels) {
    const auto places = LabelPlaces(text.Lower(), label);
    // The last one: a page's subtotal comes before the invoice's total.
    for (auto it = places.rbegin(); it != places.rend(); ++it)
      if (const std::optional<Money> money = TotalAfter(text.Lower(), it->second)) return money->kopecks;
  }
  return std::nullopt;
}

std::string FieldSum(std::int64_t kopecks) {
  std::string cents = std::to_string(kopecks % 100);
  if (cents.size() < 2) cents.insert(cents.begin(), '0');
  return std::to_string(kopecks / 100) + "-" + cents;
}

constexpr std::string_view kMonths[] = {"января"_w, "февраля"_w, "марта"_w,    "апреля"_w,  "мая"_w,    "июня"_w,
                                        "июля"_w,   "августа"_w, "сентября"_w, "октября"_w, "ноября"_w, "декабря"_w};

std::size_t SkipSpaces(const std::string& text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  return pos;
}

// «05.12.2026», «5.12.26», «05 декабря 2026 г.», «"05" декабря 2026»: DD.MM.YYYY of a real day.
std::optional<std::string> DateAt(const std::string& text, std::size_t pos) {
  const auto digitsAt = [&](std::size_t at, std::size_t most, std::string& digits) {
    digits.clear();
    while (at < text.size() && IsDigit(text[at]) && digits.size() < most) digits += text[at++];
    return at;
  };
  const auto quote = [](char c) { return c == '"' || c == '\xAB' || c == '\xBB'; };
  if (pos < text.size() && quote(text[pos])) ++pos;
  std::string day, month, year;
  std::size_t at = digitsAt(pos, 2, day);
  if (day.empty()) return std::nullopt;
  if (at < text.size() && quote(text[at])) ++at;
  if (at < text.size() && text[at] == '.') {
    at = digitsAt(at + 1, 2, month);
    if (month.empty() || at >= text.size() || text[at] != '.') return std::nullopt;
    at = digitsAt(at + 1, 4, year);
  } else {
    at = SkipSpaces(text, at);
    for (std::size_t m = 0; m < std::size(kMonths) && month.empty(); ++m)
      if (const std::size_t end = LabelEnd(text, at, kMonths[m]); end != npos) {
        month = std::to_string(m + 1);
        at = SkipSpaces(text, end);
      }
    if (month.empty()) return std::nullopt;
    at = digitsAt(at, 4, year);
  }
  if (at < text.size() && IsDigit(text[at])) return std::nullopt;
  if (year.size() == 2) year = "20" + year;
  if (year.size() != 4) return std::nullopt;
  if (day.size() == 1) day.insert(day.begin(), '0');
  if (month.size() == 1) month.insert(month.begin(), '0');
  // A real calendar day; the year is not held to the document dates' range.
  const int d = std::stoi(day), m = std::stoi(month), y = std::stoi(year);
  constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1990 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] || (m == 2 && d == 29 && !leap)) return std::nullopt;
  return day + "." + month + "." + year;
}

struct InvoiceTitle {
  std::string number, date;
};

// «Счет № 123 от 05.12.2026», «Счёт на оплату № А-45 от 5 декабря 2026 г.», «СЧЕТ-ОФЕРТА N 7».
std::optional<InvoiceTitle> InvoiceNumberAndDate(const InvoiceText& text) {
  const std::string& lower = text.Lower();
  std::optional<InvoiceTitle> numberOnly;
  for (const auto& [pos, end] : LabelPlaces(lower, "счет"_w)) {
    // A few words up to the number sign («на оплату», «-фактура»), on the same line.
    std::size_t at = end;
    while (at < lower.size() && at - end < 40 && (IsLetter(lower[at]) || lower[at] == ' ' || lower[at] == '-'))
      if (lower[at] == 'n' && (at + 1 >= lower.size() || !IsLetter(lower[at + 1]) || lower.compare(at, 3, "no ") == 0))
        break;
      else
        ++at;
    if (at >= lower.size()) continue;
    if (lower[at] == '\xB9' || lower[at] == '#') {
      ++at;
    } else if (lower[at] == 'n') {
      at += lower.compare(at, 2, "no") == 0 ? 2 : 1;
    } else {
      continue;
    }
    if (at < lower.size() && lower[at] == '.') ++at;
    at = SkipSpaces(lower, at);
    // The number runs up to «от» or the line's end.
    std::size_t numberEnd = at, dateAt = npos;
    while (numberEnd < lower.size() && lower[numberEnd] != '\n' && numberEnd - at <= 40) {
      if (lower[numberEnd] == ' ')
        if (const std::size_t from = LabelEnd(lower, SkipSpaces(lower, numberEnd), "от"_w); from != npos) {
          dateAt = SkipSpaces(lower, from);
          break;
        }
      ++numberEnd;
    }
    std::string number = text.Original().substr(at, numberEnd - at);
    // Without «от» the number is its first word.
    if (dateAt == npos && number.find(' ') != npos) number.erase(number.find(' '));
    while (!number.empty() &&
           (number.back() == ' ' || number.back() == ',' || number.back() == '.' || number.back() == ':'))
      number.pop_back();
    // An invoice's number is letters, digits and a few marks; anything else (a control
    // character of a crafted text) is no number of ours to put into a document.
    const bool plain = std::all_of(number.begin(), number.end(), [](char c) {
      return IsLetter(c) || IsDigit(c) || std::string_view(" -/._#").find(c) != std::string_view::npos;
    });
    if (!plain || number.empty() || number.size() > 40 || std::none_of(number.begin(), number.end(), IsDigit))
      continue;
    // «Счет № 40702810...» names an account, not an invoice.
    if (IsAllDigits(number) && number.size() >= 15) continue;
    std::optional<std::string> date = dateAt != npos ? DateAt(lower, dateAt) : std::nullopt;
    if (date) return InvoiceTitle{number, *date};
    if (!numberOnly && dateAt == npos) numberOnly = InvoiceTitle{number, {}};
  }
  return numberOnly;
}

std::string ShownSum(std::string_view fieldSum) {
  const std::size_t dash = fieldSum.find('-');
  const std::string_view digits = fieldSum.substr(0, dash);
  std::string shown;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) shown += ' ';
    shown += digits[i];
  }
  shown += ',';
  shown += dash == npos ? std::string_view("00") : fieldSum.substr(dash + 1);
  return shown;
}

}  // namespace

std::vector<FoundRequisite> RequisitesInText(std::string_view source, const BankDirectory* directory,
                                             const OwnRequisites& own) {
  const InvoiceText text(source);
  std::vector<FoundRequisite> found;

  const std::vector<Candidate> inns = Ranked(text, text.Labelled("инн"_w, {10, 12}), [&](const std::string& inn) {
    return CheckInnFormat(inn) && inn != "0" && CheckInnDigits(inn) && !Contains(own.inns, inn);
  });
  if (!inns.empty()) found.push_back({TextRequisite::PayeeInn, inns.front().digits});
  // A person's INN of twelve digits has no KPP beside it.
  if (inns.empty() || inns.front().digits.size() == 10) {
    const std::vector<Candidate> kpps = Ranked(text, text.Labelled("кпп"_w, {9}), [](const std::string& kpp) {
      return kpp != "000000000" && CheckKppFormat(kpp);
    });
    if (!kpps.empty()) found.push_back({TextRequisite::PayeeKpp, kpps.front().digits});
  }

  if (directory != nullptr) {
    const std::vector<Candidate> biks = Ranked(
        text, text.Labelled("бик"_w, {9}), [&](const std::string& bik) { return directory->Find(bik).has_value(); });
    std::vector<Candidate> accounts;
    for (const DigitRun& run : text.Runs())
      for (Candidate& account : NumbersOfRun(run, {20})) accounts.push_back(std::move(account));
    struct Bank {
      std::string bik, account, correspondent;
    };
    std::optional<Bank> chosen;
    // An invoice names a bank or two; a text naming dozens is not an invoice's.
    for (const Candidate& bik : std::span(biks).first(std::min<std::size_t>(biks.size(), 4))) {
      Bank bank{bik.digits, {}, {}};
      const std::vector<Candidate> keyed = Ranked(text, accounts, [&](const std::string& account) {
        return !IsCorrespondentAccount(account) && CheckAccountFormat(account) && !Contains(own.accounts, account) &&
               PassesBankCheck({{"BPOL_BIC", bik.digits}, {"POLU_ACC", account}}, *directory, "POLU_ACC");
      });
      const std::vector<Candidate> correspondents = Ranked(text, accounts, [&](const std::string& account) {
        return IsCorrespondentAccount(account) &&
               PassesBankCheck({{"BPOL_BIC", bik.digits}, {"BPOL_ACC", account}}, *directory, "BPOL_ACC");
      });
      if (!keyed.empty()) bank.account = keyed.front().digits;
      if (!correspondents.empty()) bank.correspondent = correspondents.front().digits;
      if (!chosen) chosen = bank;
      // The payee's bank is the one its account is keyed to.
      if (!bank.account.empty()) {
        chosen = bank;
        break;
      }
    }
    if (chosen) {
      found.push_back({TextRequisite::Bik, chosen->bik});
      if (!chosen->account.empty()) found.push_back({TextRequisite::Account, chosen->account});
      if (!chosen->correspondent.empty()) found.push_back({TextRequisite::CorrespondentAccount, chosen->correspondent});
    }
  }

  if (const std::optional<std::int64_t> total = InvoiceTotal(text))
    found.push_back({TextRequisite::Sum, FieldSum(*total)});
  if (const std::optional<InvoiceTitle> title = InvoiceNumberAndDate(text)) {
    found.push_back({TextRequisite::InvoiceNumber, title->number});
    if (!title->date.empty()) found.push_back({TextRequisite::InvoiceDate, title->date});
  }
  return found;
}

std::string_view TextRequisiteLabel(TextRequisite what) {
  switch (what) {
    case TextRequisite::PayeeInn:
      return "ИНН получателя"_w;
    case TextRequisite::PayeeKpp:
      return "КПП получателя"_w;
    case TextRequisite::Bik:
      return "БИК банка получателя"_w;
    case TextRequisite::Account:
      return "Счет получателя"_w;
    case TextRequisite::CorrespondentAccount:
      return "Корр. счет банка получателя"_w;
    case TextRequisite::Sum:
      return "Сумма"_w;
    case TextRequisite::InvoiceNumber:
      return "Номер счета"_w;
    case TextRequisite::InvoiceDate:
      return "Дата счета"_w;
  }
  return {};
}

std::string ShownRequisite(const FoundRequisite& found) {
  return found.what == TextRequisite::Sum ? ShownSum(found.value) : found.value;
}

FieldMap PaymentOrderFromRequisites(const std::vector<FoundRequisite>& confirmed, const BankDirectory* directory) {
  FieldMap fields;
  std::string number, date;
  for (const FoundRequisite& found : confirmed) {
    switch (found.what) {
      case TextRequisite::PayeeInn:
        fields["POLU_INN"] = found.value;
        break;
      case TextRequisite::PayeeKpp:
        fields["POLU_KPP"] = found.value;
        break;
      case TextRequisite::Bik:
        fields["BPOL_BIC"] = found.value;
        break;
      case TextRequisite::Account:
        fields["POLU_ACC"] = found.value;
        break;
      case TextRequisite::CorrespondentAccount:
        fields["BPOL_ACC"] = found.value;
        break;
      case TextRequisite::Sum:
        fields["SUM_NUMB"] = found.value;
        fields["SUM_TEXT"] = AmountToWords(std::string_view(found.value).substr(0, found.value.find('-')),
                                           std::string_view(found.value).substr(found.value.find('-') + 1));
        break;
      case TextRequisite::InvoiceNumber:
        number = found.value;
        break;
      case TextRequisite::InvoiceDate:
        date = found.value;
        break;
    }
  }
  if (!number.empty() || !date.empty()) {
    std::string purpose(std::string("Оплата по счету"_w));
    if (!number.empty()) purpose += std::string(" № "_w) + number;
    if (!date.empty()) purpose += std::string(" от "_w) + date;
    fields["NDS"] = purpose;
  }
  const std::string bik = FieldValue(fields, "BPOL_BIC");
  if (directory == nullptr || bik.empty()) return fields;
  const std::optional<BankRecord> record = directory->Find(bik);
  if (!record) return fields;
  if (FieldValue(fields, "BPOL_ACC").empty()) {
    std::string account;
    if (directory->AccountByBik(bik, account) && !account.empty()) fields["BPOL_ACC"] = account;
  }
  const BankFinder finder = [directory](std::string_view other) { return directory->Find(other); };
  fields["BPOL_NAME"] = TreasuryOfficeBankName(*record, FieldValue(fields, "BPOL_ACC"), finder).value_or(record->text);
  return fields;
}
