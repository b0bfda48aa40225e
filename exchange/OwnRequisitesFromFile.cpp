#include "exchange/OwnRequisitesFromFile.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "exchange/BankExchange.h"
#include "exchange/BankStatement.h"
#include "exchange/ExchangeFormat.h"

namespace {

// The organisation is found in the first operations or documents; more are not kept.
constexpr std::size_t kOperationsLooked = 1000;

// The payer's codes of a payment order and the payee's of a payment request, side by side.
constexpr std::pair<std::string_view, std::string_view> kPayerOfPayee[] = {
    {"PLAT_NAME", "POLU_NAME"}, {"PLAT_INN", "POLU_INN"}, {"PLAT_KPP", "POLU_KPP"}, {"PLAT_ACC", "POLU_ACC"},
    {"BPLT_BIC", "BPOL_BIC"},   {"BPLT_NAME", "BPOL_NAME"}, {"BPLT_ACC", "BPOL_ACC"},
};

bool NamesAnyone(const FieldMap& requisites) {
  return !FieldValue(requisites, "PLAT_NAME").empty() || !FieldValue(requisites, "PLAT_INN").empty();
}

FieldMap OfParty(const StatementParty& party, std::string_view account) {
  return {{"PLAT_NAME", party.name}, {"PLAT_INN", party.inn},           {"PLAT_KPP", party.kpp},
          {"PLAT_ACC", std::string(account.empty() ? std::string_view(party.account) : account)},
          {"BPLT_BIC", party.bik},   {"BPLT_NAME", party.bank},         {"BPLT_ACC", party.correspondent}};
}

// The statement's own side of its operations: the payer of a debit, the payee of a credit. A
// party whose account is the section's comes first; in a file of one section its operations'
// own side is taken as well, since banks write anonymised or correspondent accounts there.
std::optional<FieldMap> FromStatement(const StatementReadResult& statement,
                                      const std::vector<StatementOperation>& operations) {
  std::optional<FieldMap> fallback;
  for (const StatementOperation& operation : operations) {
    const StatementParty& own = operation.debit ? operation.payer : operation.payee;
    const bool ofSection = std::any_of(statement.accounts.begin(), statement.accounts.end(),
                                       [&](const StatementAccount& account) { return account.account == own.account; });
    const std::string_view sectionAccount =
        operation.account < statement.accounts.size() ? std::string_view(statement.accounts[operation.account].account)
                                                      : std::string_view();
    FieldMap requisites = OfParty(own, ofSection ? std::string_view(own.account) : sectionAccount);
    if (!NamesAnyone(requisites)) continue;
    if (ofSection) return requisites;
    if (!fallback && statement.accounts.size() == 1) fallback = std::move(requisites);
  }
  return fallback;
}

std::optional<FieldMap> FromDocuments(const std::vector<ExchangeDocument>& documents) {
  for (const ExchangeDocument& document : documents) {
    FieldMap requisites;
    const bool request = document.formId == kPaymentRequestId;
    for (const auto& [payer, payee] : kPayerOfPayee)
      requisites.insert_or_assign(std::string(payer), FieldValue(document.fields, request ? payee : payer));
    if (NamesAnyone(requisites)) return requisites;
  }
  return std::nullopt;
}

std::string Named(const std::filesystem::path& file) {
  return Utf8ToCp1251(file.filename().string()).value_or(std::string());
}

}  // namespace

std::optional<FieldMap> OwnRequisitesFromBankFile(const std::filesystem::path& file, std::string& reason) {
  StatementReadResult statement;
  std::vector<StatementOperation> operations;
  std::error_code error;
  if (!ReadStatementFile(file, statement, {}, [&](StatementOperation&& operation) {
        if (operations.size() < kOperationsLooked) operations.push_back(std::move(operation));
      }, error)) {
    reason = JoinText("Не удалось прочитать файл «"_w, Named(file), "»: "_w, FileErrorReason(error));
    return std::nullopt;
  }
  if (!statement.isExchangeFile) {
    reason = JoinText("Файл «"_w, Named(file), "» не в формате обмена с банком (1CClientBankExchange)"_w);
    return std::nullopt;
  }
  // A statement's documents include those of its counterparties: only its own side counts.
  if (!statement.accounts.empty()) {
    if (auto found = FromStatement(statement, operations)) return found;
    reason = JoinText("В выписке «"_w, Named(file), "» нет операций ее счета с реквизитами организации"_w);
    return std::nullopt;
  }

  ExchangeReadResult exchange;
  std::vector<ExchangeDocument> documents;
  if (!ReadExchangeFile(file, "22", exchange, [&](ImportedSection&& section) {
        if (documents.size() < kOperationsLooked) documents.push_back(std::move(section.document));
      }, error)) {
    reason = JoinText("Не удалось прочитать файл «"_w, Named(file), "»: "_w, FileErrorReason(error));
    return std::nullopt;
  }
  if (auto found = FromDocuments(documents)) return found;
  reason = JoinText("В файле «"_w, Named(file), "» нет реквизитов организации: ни операций выписки, ни платежных документов"_w);
  return std::nullopt;
}
