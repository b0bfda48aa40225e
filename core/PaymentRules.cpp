#include "core/PaymentRules.h"

#include <algorithm>
#include <array>

#include "core/CodePage.h"

namespace {

// Field 101: Приказ Минфина России от 16.05.2025 № 58н (in force from 01.04.2026), as in
// 107н amended by 199н of 14.09.2020: statuses 09-12 abolished from 01.10.2021, 13 for
// individuals, ИП, notaries, lawyers and heads of farms. 14, 18, 21, 22, 25, 26 come from
// earlier lists and 32, 33, 34 from bank checks of 2024-2026 whose meaning is unpublished.
// This is every status either edition knows (the «Статус» vocabulary); which of them an
// edition accepts, and for which payee, is kPayerStatusRules.
constexpr std::array<CodeMeaning, 30> kPayerStatuses = {{
    {"01", "Налогоплательщик (плательщик сборов, страховых взносов и иных платежей, администрируемых налоговыми органами)"_w},
    {"02", "Налоговый агент"_w},
    {"03", "Организация федеральной почтовой связи, оформившая распоряжение о переводе платежа физического лица"_w},
    {"04", "Налоговый орган"_w},
    {"05", "Территориальный орган Федеральной службы судебных приставов"_w},
    {"06", "Участник внешнеэкономической деятельности - юридическое лицо"_w},
    {"07", "Таможенный орган"_w},
    {"08", "Юридическое лицо (индивидуальный предприниматель), уплачивающее иные платежи в бюджетную систему, кроме администрируемых налоговыми органами"_w},
    {"13", "Физическое лицо, в том числе индивидуальный предприниматель, нотариус, адвокат, глава крестьянского (фермерского) хозяйства"_w},
    {"14", "Налогоплательщик, производящий выплаты физическим лицам (по прежним перечням)"_w},
    {"15", "Кредитная организация (ее филиал), платежный агент, оформившие распоряжение на общую сумму с реестром платежей физических лиц"_w},
    {"16", "Участник внешнеэкономической деятельности - физическое лицо"_w},
    {"17", "Участник внешнеэкономической деятельности - индивидуальный предприниматель"_w},
    {"18", "Плательщик таможенных платежей, не являющийся декларантом"_w},
    {"19", "Организация (ее филиал), перечисляющая средства, удержанные из заработной платы (дохода) должника по исполнительному документу"_w},
    {"20", "Кредитная организация (ее филиал), платежный агент, оформившие распоряжение по платежу физического лица без реестра"_w},
    {"21", "Ответственный участник консолидированной группы налогоплательщиков (по прежним перечням)"_w},
    {"22", "Участник консолидированной группы налогоплательщиков (по прежним перечням)"_w},
    {"23", "Орган контроля за уплатой страховых взносов"_w},
    {"24", "Физическое лицо, уплачивающее страховые взносы и иные платежи"_w},
    {"25", "Банк-гарант, оформивший распоряжение об уплате по банковской гарантии (по прежним перечням)"_w},
    {"26", "Учредитель (участник) должника, собственник имущества унитарного предприятия или третье лицо (по прежним перечням)"_w},
    {"27", "Кредитная организация (ее филиал), возвращающая средства, не зачисленные в бюджет"_w},
    {"28", "Участник внешнеэкономической деятельности - получатель международного почтового отправления"_w},
    {"29", "Политическая партия, избирательное объединение, кандидат (избирательные фонды)"_w},
    {"30", "Иностранное лицо, не состоящее на учете в налоговых органах (таможенные платежи)"_w},
    {"31", "Погашение задолженности по исполнительному производству"_w},
    {"32", "Статус, принимаемый банками с 01.04.2026 (значение не опубликовано)"_w},
    {"33", "Статус, принимаемый банками с 2024 года (указывается УИН)"_w},
    {"34", "Статус таможенных платежей, принимаемый банками с 30.03.2026"_w},
}};

constexpr unsigned kTaxService = PayeeBit(BudgetPayee::TaxService);
constexpr unsigned kCustoms = PayeeBit(BudgetPayee::Customs);
constexpr unsigned kEnforcement = PayeeBit(BudgetPayee::Enforcement);
constexpr unsigned kOtherBudget = PayeeBit(BudgetPayee::OtherBudget);
constexpr unsigned kNotBudget = PayeeBit(BudgetPayee::NotBudget);
constexpr auto k107n = BudgetRulesEdition::Order107n;
constexpr auto k58n = BudgetRulesEdition::Order58n;

// Field 101 by edition. Under 58н the statuses are bound to the payee, as banks check them
// since 01.04.2026; under 107н as amended every status of its lists stands for any payee.
constexpr PayerStatusRule kPayerStatusRules[] = {
    {"01 02 03 04 05 06 07 08 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 33 34", k107n, kAnyPayee,
     RuleVerdict::Accept, {}, {},
     "107н в ред. 199н от 14.09.2020 (09-12 отменены с 01.10.2021); 14, 18, 21, 22, 25, 26 - прежние перечни; "
     "33 - проверки банков с 2024 года; 34 - проверки банков с 30.03.2026"_w},
    {"01 13", k58n, kTaxService, RuleVerdict::Refuse,
     "допустим только для платежей на счет ФНС 03100643000000018500"_w, {},
     "58н; единственные статусы, принимаемые банками на счет 03100643000000018500 (проверки банков 2026 года)"_w},
    {"06 16 17 28 30 34", k58n, kCustoms, RuleVerdict::Refuse,
     "допустим только для таможенных платежей (счет 03100643000000019502)"_w, {},
     "58н (статус 34 введен для таможенных платежей с 01.04.2026); проверки банков 2026 года"_w},
    {"31", k58n, kEnforcement, RuleVerdict::Refuse, "допустим только для счета получателя 03212"_w, {},
     "58н, проверки банков 2026 года: погашение задолженности по исполнительному производству"_w},
    {"08 24", k58n, kEnforcement | kOtherBudget | kNotBudget, RuleVerdict::Refuse,
     "не применяется для платежей на счета ФНС и таможенных органов"_w, {},
     "58н: иные платежи, кроме администрируемых налоговыми и таможенными органами"_w},
    {"02 03 04 05 07 15 19 23 27 29", k58n, kAnyPayee, RuleVerdict::Accept, {}, {}, "58н; проверки банков 2026 года"_w},
    {"32 33", k58n, 0, RuleVerdict::Warn, "принимается не всеми банками"_w, "значение статуса не опубликовано"_w,
     "в перечне одного банка с 01.04.2026 (32), проверки банков с 2024 года (33); значение не найдено"_w},
    // 20 is listed by banks as «запрещён к использованию»; 14, 18, 21, 22, 25, 26 by none.
};

// Field 106 under 58н: «ПР», a customs decision on recovering a debt, is a basis again.
constexpr std::string_view kCustomsBasisOf58n = "ПР"_w;

// Field 106 since 01.10.2021 (199н of 14.09.2020): ТР, ПР, АП, АР and БФ removed; the
// customs bases. ВУ is not named among the removed ones and is still accepted.
constexpr std::array<CodeMeaning, 20> kTaxBases = {{
    {"0", "Основание не указывается (в том числе единый налоговый платеж)"_w},
    {"ТП"_w, "Платежи текущего года"_w},
    {"ЗД"_w, "Добровольное погашение задолженности по истекшим периодам"_w},
    {"РС"_w, "Погашение рассроченной задолженности"_w},
    {"ОТ"_w, "Погашение отсроченной задолженности"_w},
    {"РТ"_w, "Погашение реструктурируемой задолженности"_w},
    {"ПБ"_w, "Погашение должником задолженности в ходе процедур банкротства"_w},
    {"ИН"_w, "Погашение инвестиционного налогового кредита"_w},
    {"ТЛ"_w, "Погашение учредителем (участником) должника задолженности в ходе банкротства"_w},
    {"ЗТ"_w, "Погашение текущей задолженности в ходе процедур банкротства"_w},
    {"ВУ"_w, "Погашение отсроченной задолженности в связи с введением внешнего управления"_w},
    {"ПК"_w, "Таможенные платежи: декларация на товары"_w},
    {"КЭ"_w, "Таможенные платежи: таможенный приходный ордер"_w},
    {"УВ"_w, "Таможенные платежи: уведомление (уточнение) о начислении"_w},
    {"ИЛ"_w, "Таможенные платежи: исполнительный лист или иной документ"_w},
    {"ТГ"_w, "Таможенные платежи: погашение по требованию к гаранту"_w},
    {"ТБ"_w, "Таможенные платежи: погашение задолженности по требованию"_w},
    {"ТД"_w, "Таможенные платежи: иные документы таможенного органа"_w},
    {"ПВ"_w, "Таможенные платежи: погашение по решению о возврате"_w},
    {"00", "Таможенные платежи: иные случаи"_w},
}};

// НК РФ ст. 164 as amended by 425-ФЗ of 28.11.2025: 22 % from 01.01.2026, 10 % kept,
// 5 % and 7 % under the simplified system, 0 %; and goods exempt from VAT.
constexpr std::array<std::string_view, 6> kVatRates = {"22", "10", "5", "7", "0", "Без НДС"_w};
constexpr std::string_view kVatFreePhrase = "НДС не облагается"_w;

template <std::size_t N>
bool HasCode(const std::array<CodeMeaning, N>& table, std::string_view code) {
  return std::any_of(table.begin(), table.end(), [&](const CodeMeaning& entry) { return entry.code == code; });
}

}  // namespace

std::span<const CodeMeaning> PayerStatuses() { return kPayerStatuses; }
bool IsPayerStatus(std::string_view code) { return HasCode(kPayerStatuses, code); }

std::span<const PayerStatusRule> PayerStatusRules() { return kPayerStatusRules; }

const PayerStatusRule* PayerStatusRuleOf(std::string_view code, BudgetRulesEdition edition) {
  if (code.size() != 2) return nullptr;
  for (const PayerStatusRule& rule : kPayerStatusRules) {
    if (rule.edition != edition) continue;
    for (std::size_t at = 0; at + 2 <= rule.codes.size(); at += 3)
      if (rule.codes.substr(at, 2) == code) return &rule;
  }
  return nullptr;
}

std::span<const CodeMeaning> TaxBases() { return kTaxBases; }
bool IsTaxBasis(std::string_view code) { return HasCode(kTaxBases, code); }
bool IsTaxBasisOf(std::string_view code, BudgetRulesEdition edition) {
  return IsTaxBasis(code) || (edition == BudgetRulesEdition::Order58n && code == kCustomsBasisOf58n);
}

std::span<const std::string_view> VatRates() { return kVatRates; }
std::string_view VatFreeRate() { return kVatRates.back(); }
std::string_view VatFreePhrase() { return kVatFreePhrase; }
bool IsVatFree(std::string_view rate) { return Cp1251ToUpper(rate) == Cp1251ToUpper(kVatRates.back()); }
