#pragma once
// A payment order that today's checks pass, dated today: INNs with their check digits,
// accounts keyed with their banks' BIK, the sum in words that matches the figures.

#include <cstdio>
#include <string>

#include "Clock.h"
#include "FieldMap.h"
#include "TestText.h"

// Today as documents store a date: DD.MM.YYYY.
inline std::string TodayDateText() {
  const std::tm now = LocalTime(CurrentTime());
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
  return text;
}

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
