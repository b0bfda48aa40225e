#pragma once
// Documents that every rule in force in December 2026 passes, made of real requisites
// with their real check digits (public bank files and the treasury's published accounts),
// for tests to change one field of. Texts are Windows-1251.

#include <cstdio>
#include <string>

#include "core/Clock.h"
#include "core/DatesAndPeriods.h"

#include "core/FieldMap.h"
#include "forms/SingleTaxPayment.h"
#include "tests/common/TestText.h"

// A commercial payment order between two companies, dated `date` (DD.MM.YYYY).
inline FieldMap CorrectOrder(const std::string& date) {
  return {
      {"NDOC", "15"},
      {"DOC_DATE", date},
      {"VID_PL", ""},
      {"SUM_TEXT", W("Одна тысяча двести рублей 00 копеек")},
      {"SUM_NUMB", "1200-00"},
      {"PLAT_INN", "7707083893"},
      {"PLAT_KPP", "773601001"},
      {"PLAT_NAME", W("ООО \"Ромашка\"")},
      {"PLAT_ACC", "40702810938120061991"},
      {"BPLT_NAME", W("ПАО Сбербанк г. Москва")},
      {"BPLT_BIC", "044525225"},
      {"BPLT_ACC", "30101810400000000225"},
      {"BPOL_NAME", W("Банк ВТБ (ПАО) г. Москва")},
      {"BPOL_BIC", "044525555"},
      {"BPOL_ACC", "30101810400000000555"},
      {"POLU_INN", "7725088527"},
      {"POLU_KPP", "772501001"},
      {"POLU_NAME", W("АО \"Лютик\"")},
      {"POLU_ACC", "40706810900000064381"},
      {"NAZN_PL", ""},
      {"CODE", ""},
      {"OCHER", "5"},
      {"SROK", ""},
      {"NDS", W("Оплата по счету 15")},
      {"NDS_PR", "22"},
  };
}

// The same order as a budget payment: status 08 (a payment the tax service does not
// administer, which 58н lets go to any payee but the tax service and customs) and every tax
// field filled; a tax period in field 107 would only be a warning under 58н, so it says «0».
inline FieldMap CorrectTaxOrder(const std::string& date) {
  FieldMap fields = CorrectOrder(date);
  fields["SSTATUS"] = "08";
  fields["CODBCLAS"] = "18210102010011000110";
  fields["CODOKATO"] = "45382000";
  fields["NALPLAT"] = W("ТП");
  fields["NALPER"] = "0";
  fields["NDNAL"] = "0";
  fields["DDNAL"] = "0";
  fields["CODE"] = "0";
  return fields;
}

// Rent paid to a treasury account: status 08, the treasury office's ЕКС as the bank's account.
inline FieldMap CorrectTreasuryPayment(const std::string& date) {
  FieldMap fields = CorrectOrder(date);
  fields["SSTATUS"] = "08";
  fields["BPOL_NAME"] = W("ГУ БАНКА РОССИИ ПО ЦФО//УФК ПО Г. МОСКВЕ г. Москва");
  fields["BPOL_BIC"] = "004525988";
  fields["BPOL_ACC"] = "40102810545370000003";
  fields["POLU_INN"] = "7736050003";
  fields["POLU_KPP"] = "770101001";
  fields["POLU_NAME"] = W("УФК по г. Москве (Департамент городского имущества города Москвы)");
  fields["POLU_ACC"] = "03100643000000017300";
  fields["CODBCLAS"] = "16311105011010000120";
  fields["CODOKATO"] = "45382000";
  for (const char* code : {"NALPLAT", "NALPER", "NDNAL", "DDNAL", "CODE"}) fields[code] = "0";
  return fields;
}

// The requisites of the single tax payment in force since 05.12.2025, as voc/enp.ini gives them.
inline SingleTaxPaymentRules SingleTaxPaymentRulesOf2026() {
  SingleTaxPaymentRules rules;
  rules.required = {
      {"CODBCLAS", "18201061201010000510"}, {"PLAT_KPP", "0"}, {"CODOKATO", "0"}, {"NALPLAT", "0"},
      {"NALPER", "0"}, {"NDNAL", "0"}, {"DDNAL", "0"}, {"POLU_INN", "7727406020"}, {"POLU_KPP", "770701001"},
      {"POLU_ACC", "03100643000000018500"}, {"BPOL_BIC", "017003983"}, {"BPOL_ACC", "40102810445370000059"},
  };
  rules.filled = {{"SSTATUS", "01"}, {"OCHER", "5"}, {"CODE", "0"},
                  {"POLU_NAME", W("Казначейство России (ФНС России)")}, {"NDS", W("Единый налоговый платёж")}};
  return rules;
}

inline FieldMap CorrectSingleTaxPayment(const std::string& date) {
  FieldMap fields = CorrectOrder(date);
  for (const auto& [code, value] : SingleTaxPaymentValues(SingleTaxPaymentRulesOf2026())) fields[code] = value;
  fields["BPOL_NAME"] = W("ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области, г Тула");
  return fields;
}

// A payment request from a company to another, acceptance within 5 days.
inline FieldMap CorrectRequest(const std::string& date) {
  FieldMap fields = CorrectOrder(date);
  for (const char* code : {"SSTATUS", "SROK", "CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL"})
    fields.erase(code);
  fields["SUM_NUMB"] = "48730-05";
  fields["SUM_TEXT"] = W("Сорок восемь тысяч семьсот тридцать рублей 05 копеек");
  fields["USL_OPLAT"] = "2";
  fields["SROC_AR"] = "5";
  fields["SROK_AC"] = "5";
  fields["CODE"] = "0";
  return fields;
}

// A payment order that today's checks pass, dated today (the exchange tests' document).
// Today as documents store a date: DD.MM.YYYY.
inline std::string TodayDateText() { return LocalDateText(CurrentTime()); }

inline FieldMap CorrectPaymentOrderFields() {
  FieldMap fields = {
      {"NDOC", "315"}, {"DOC_DATE", TodayDateText()}, {"VID_PL", ""}, {"SSTATUS", ""},
      {"SUM_NUMB", "150000-00"}, {"SUM_TEXT", W("Сто пятьдесят тысяч рублей 00 копеек")},
      {"PLAT_INN", "7707083893"}, {"PLAT_KPP", "773601001"}, {"PLAT_NAME", W("ООО «Ромашка»")},
      {"PLAT_ACC", "40702810938260104967"}, {"BPLT_NAME", W("ПАО СБЕРБАНК г. Москва")},
      {"BPLT_BIC", "044525225"}, {"BPLT_ACC", "30101810400000000225"},
      {"POLU_INN", "7727406020"}, {"POLU_KPP", "770801001"}, {"POLU_NAME", W("ООО «Лютик»")},
      {"POLU_ACC", "40702810200000012345"}, {"BPOL_NAME", W("ПАО СБЕРБАНК г. Москва")},
      {"BPOL_BIC", "044525225"}, {"BPOL_ACC", "30101810400000000225"},
      {"NAZN_PL", ""}, {"CODE", "0"}, {"SROK", ""}, {"OCHER", "5"},
      {"CODBCLAS", ""}, {"CODOKATO", ""}, {"NALPLAT", ""}, {"NALPER", ""}, {"NDNAL", ""}, {"DDNAL", ""},
      {"NDS", W("Оплата по договору 7 В т.ч. НДС 22% - 27049-18")}, {"NDS_PR", "22"}, {"VID_OPER", "01"},
  };
  return fields;
}
