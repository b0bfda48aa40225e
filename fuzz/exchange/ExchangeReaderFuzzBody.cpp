#include "fuzz/exchange/ExchangeReaderFuzzBody.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/AmountInWords.h"
#include "exchange/BankExchange.h"
#include "exchange/BankStatement.h"

namespace {

bool IsFieldAmount(std::string_view amount) {
  const std::size_t dash = amount.find('-');
  if (dash == std::string_view::npos || dash == 0 || amount.size() - dash != 3) return false;
  for (std::size_t i = 0; i < amount.size(); ++i)
    if (i != dash && (amount[i] < '0' || amount[i] > '9')) return false;
  return true;
}

std::string CheckDocument(const ExchangeDocument& document) {
  if (document.formId != "0401060" && document.formId != "0401061") return "a document of an unknown form";
  for (const auto& [code, value] : document.fields)
    if (value.find_first_of("\r\n\t") != std::string::npos) return "a value holds a line end or a TAB";
  const std::string& amount = FieldValue(document.fields, "SUM_NUMB");
  if (!IsFieldAmount(amount)) return "the sum is not rubles-kopecks";
  const std::size_t dash = amount.find('-');
  if (FieldValue(document.fields, "SUM_TEXT") != AmountToWords(amount.substr(0, dash), amount.substr(dash + 1)))
    return "the sum in words does not match the sum";
  const std::string name = ImportedDocumentFileName(document);
  if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name.front() == '.')
    return "an unsafe file name for an imported document";
  return {};
}

// The same bytes read as an account statement: the same verdict on the format, operations of
// sections that exist, and a balance called right only when it adds up.
std::string CheckStatementReading(std::string_view bytes, bool isExchangeFile) {
  const StatementReadResult statement = ReadStatementText(bytes);
  if (statement.isExchangeFile != isExchangeFile) return "the statement reader disagrees on the format";
  for (const StatementOperation& operation : statement.operations) {
    if (operation.sumKopecks < 0) return "an operation of a negative sum";
    if (operation.account != kNoStatementAccount && operation.account >= statement.accounts.size())
      return "an operation of a section that is not there";
  }
  const StatementCheck check = CheckStatement(statement);
  if (!check.usable) return check.faults.empty() ? "an unusable statement without its reason" : "";
  if (check.accounts.size() != statement.accounts.size()) return "a turnover for each account is missing";
  for (std::size_t i = 0; i < statement.accounts.size(); ++i) {
    const StatementAccount& account = statement.accounts[i];
    const bool addsUp = account.missing.empty() && account.opening + account.credited - account.debited == account.closing;
    if (check.accounts[i].balanced != addsUp) return "a balance checked wrongly";
  }
  return {};
}

}  // namespace

std::string ExchangeReaderFuzzCheck(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ExchangeReadResult first = ReadExchangeText(bytes);
  if (!first.isExchangeFile && (!first.documents.empty() || !first.skipped.empty() || !first.unread.empty()))
    return "sections taken from a file that is not the format";
  if (std::string broken = CheckStatementReading(bytes, first.isExchangeFile); !broken.empty()) return broken;
  std::vector<ExchangeDocument> writable;
  for (const ImportedSection& section : first.documents) {
    if (std::string broken = CheckDocument(section.document); !broken.empty()) return broken;
    ErrorList faults;
    if (CheckExchangeValues(section.document, faults)) writable.push_back(section.document);
  }

  // What was read and may be written reads back the same.
  const std::string written = WriteExchangeText(writable, {"fuzz", 0});
  const ExchangeReadResult second = ReadExchangeText(written);
  if (!second.isExchangeFile) return "a written file is not the format";
  if (!second.unread.empty() || !second.skipped.empty()) return "a written section did not read back";
  if (second.documents.size() != writable.size()) return "the number of documents changed on writing and reading";
  for (std::size_t i = 0; i < writable.size(); ++i) {
    if (second.documents[i].document.formId != writable[i].formId) return "a form changed on writing and reading";
    const FieldMap& back = second.documents[i].document.fields;
    if (back.size() != writable[i].fields.size()) return "the fields changed on writing and reading";
    for (const auto& [code, value] : writable[i].fields)
      if (FieldValue(back, code) != value) return "a field changed on writing and reading: " + code;
  }
  return {};
}

void ExchangeReaderFuzzBody(const std::uint8_t* data, std::size_t size) {
  const std::string broken = ExchangeReaderFuzzCheck(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "exchange file: %s\n", broken.c_str());
    std::abort();
  }
}
