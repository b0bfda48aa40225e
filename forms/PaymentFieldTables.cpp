#include "forms/PaymentFieldTables.h"

#include <vector>

#include "core/CodePage.h"
#include "core/FormIdentity.h"

namespace {

FieldDescriptor TextField(std::string_view code, int control, std::string_view caption,
                          std::string_view vocabulary = {}) {
  FieldDescriptor field;
  field.code = code;
  field.control = control;
  field.caption = caption;
  field.kind = FieldKind::Text;
  field.vocabulary = vocabulary;
  return field;
}

FieldDescriptor ChoiceField(std::string_view code, int control, std::string_view caption) {
  FieldDescriptor field = TextField(code, control, caption);
  field.kind = FieldKind::Choice;
  return field;
}

// Day edit, month list, year edit.
FieldDescriptor DateField(std::string_view code, int day, int month, int year, std::string_view caption) {
  FieldDescriptor field = TextField(code, day, caption);
  field.kind = FieldKind::Date;
  field.secondControl = month;
  field.thirdControl = year;
  return field;
}

// Rubles edit, kopecks edit.
FieldDescriptor AmountField(std::string_view code, int rubles, int kopecks, std::string_view caption) {
  FieldDescriptor field = TextField(code, rubles, caption);
  field.kind = FieldKind::Amount;
  field.secondControl = kopecks;
  return field;
}

const std::vector<FieldDescriptor>& OrderTable() {
  static const std::vector<FieldDescriptor> table = {
      TextField("NDOC", 1000, "Номер документа"_w),
      DateField("DOC_DATE", 1001, 1029, 1002, "Дата платежа"_w),
      ChoiceField("VID_PL", 1031, "Вид платежа"_w),
      TextField("SSTATUS", 1025, "Статус"_w, "Статус"_w),
      TextField("SUM_TEXT", 1009, "Сумма прописью"_w),
      AmountField("SUM_NUMB", 1008, 1028, "Сумма"_w),
      TextField("PLAT_INN", 1003, "ИНН плательщика"_w),
      TextField("PLAT_KPP", 1021, "КПП плательщика"_w),
      TextField("PLAT_NAME", 1004, "Наименование плательщика"_w),
      TextField("PLAT_ACC", 1005, "Счет плательщика"_w),
      TextField("BPLT_NAME", 1010, "Наименование банка плат"_w),
      TextField("BPLT_BIC", 1007, "БИК банка плательщика"_w),
      TextField("BPLT_ACC", 1011, "Корр. счет банка плат"_w),
      TextField("BPOL_NAME", 1016, "Наименование банка получ"_w),
      TextField("BPOL_BIC", 1015, "БИК банка получателя"_w),
      TextField("BPOL_ACC", 1017, "Корр. счет банка получ"_w),
      TextField("POLU_INN", 1006, "ИНН получателя"_w),
      TextField("POLU_KPP", 1024, "КПП получателя"_w),
      TextField("POLU_NAME", 1012, "Наименование получателя"_w),
      TextField("POLU_ACC", 1013, "Счет получателя"_w),
      TextField("NAZN_PL", 1020, "Назн. пл."_w),
      TextField("CODE", 1022, "Код платежа"_w),
      DateField("SROK", 1032, 1033, 1034, "Срок"_w),
      TextField("OCHER", 1019, "Очередность платежа"_w),
      TextField("CODBCLAS", 1026, "Код КБК"_w, "Код КБК"_w),
      // The vocabulary keeps the name its file carries; the field is ОКТМО since 2014.
      TextField("CODOKATO", 1027, "Код ОКТМО"_w, "Код ОКАТО"_w),
      TextField("NALPLAT", 1030, "Основание налогового платежа"_w, "Основание платежа"_w),
      TextField("NALPER", 1035, "Налоговый период"_w),
      TextField("NDNAL", 1037, "Номер налогового документа"_w),
      DateField("DDNAL", 1039, 1040, 1041, "Дата налогового периода"_w),
      TextField("NDS", 1014, "Назначение платежа"_w),
      TextField("NDS_PR", 1023, ""),
  };
  return table;
}

const std::vector<FieldDescriptor>& RequestTable() {
  // SROC_AR and SROK_AC share the acceptance-term edit (a number of days); SROK_AC is
  // written last, so the edit shows its value.
  static const std::vector<FieldDescriptor> table = {
      TextField("NDOC", 1000, "Номер документа"_w),
      DateField("DOC_DATE", 1001, 1029, 1002, "Дата платежа"_w),
      ChoiceField("VID_PL", 1031, "Вид платежа"_w),
      TextField("SUM_TEXT", 1009, "Сумма прописью"_w),
      AmountField("SUM_NUMB", 1008, 1028, "Сумма"_w),
      TextField("SROC_AR", 1024, "Срок для акцепта"_w),
      TextField("USL_OPLAT", 1021, "Условия оплаты"_w),
      TextField("PLAT_INN", 1003, "ИНН плательщика"_w),
      TextField("PLAT_KPP", 1040, "КПП плательщика"_w),
      TextField("PLAT_NAME", 1004, "Наименование плательщика"_w),
      TextField("PLAT_ACC", 1005, "Счет плательщика"_w),
      TextField("BPLT_NAME", 1010, "Наименование банка плат"_w),
      TextField("BPLT_BIC", 1007, "БИК банка плательщика"_w),
      TextField("BPLT_ACC", 1011, "Корр. счет банка плат"_w),
      TextField("BPOL_NAME", 1016, "Наименование банка получ"_w),
      TextField("BPOL_BIC", 1015, "БИК банка получателя"_w),
      TextField("BPOL_ACC", 1017, "Корр. счет банка получ"_w),
      TextField("POLU_INN", 1006, "ИНН получателя"_w),
      TextField("POLU_KPP", 1041, "КПП получателя"_w),
      TextField("POLU_NAME", 1012, "Наименование получателя"_w),
      TextField("POLU_ACC", 1013, "Счет получателя"_w),
      TextField("NAZN_PL", 1020, "Назн. пл."_w),
      TextField("CODE", 1022, "Код платежа"_w),
      TextField("OCHER", 1019, "Очередность платежа"_w),
      TextField("NDS", 1014, "Назначение платежа"_w),
      TextField("NDS_PR", 1023, ""),
      TextField("SROK_AC", 1024, "Срок для акцепта"_w),
  };
  return table;
}

}  // namespace

std::span<const FieldDescriptor> PaymentOrderFields() { return OrderTable(); }

std::span<const FieldDescriptor> PaymentRequestFields() { return RequestTable(); }

std::span<const FieldDescriptor> FieldsOfForm(std::string_view formId) {
  if (formId == kPaymentOrderId) return PaymentOrderFields();
  if (formId == kPaymentRequestId) return PaymentRequestFields();
  return {};
}

FieldMap FixedStoreEntries(std::string_view formId) {
  if (formId == kPaymentOrderId) return {{"VID_OPER", std::string(kPaymentOrderOperation)}};
  if (formId == kPaymentRequestId) return {{"VID_OPER", std::string(kPaymentRequestOperation)}};
  return {};
}

FieldMap EmptyFieldValues(std::span<const FieldDescriptor> fields) {
  FieldMap values;
  for (const FieldDescriptor& field : fields) values.insert_or_assign(field.code, std::string());
  return values;
}

const FieldDescriptor* FindFieldDescriptor(std::span<const FieldDescriptor> fields, std::string_view code) {
  for (const FieldDescriptor& field : fields)
    if (field.code == code) return &field;
  return nullptr;
}

namespace {

struct NumberedField {
  std::string_view code;
  int number;
};

// The numbers of the fields on the forms of 762-П (their appendices' field plans).
constexpr NumberedField kNumbers[] = {
    {"NDOC", 3},       {"DOC_DATE", 4},  {"VID_PL", 5},     {"SUM_TEXT", 6},   {"SUM_NUMB", 7},
    {"PLAT_NAME", 8},  {"PLAT_ACC", 9},  {"BPLT_NAME", 10}, {"BPLT_BIC", 11},  {"BPLT_ACC", 12},
    {"BPOL_NAME", 13}, {"BPOL_BIC", 14}, {"BPOL_ACC", 15},  {"POLU_NAME", 16}, {"POLU_ACC", 17},
    {"VID_OPER", 18},  {"SROK", 19},     {"NAZN_PL", 20},   {"OCHER", 21},     {"CODE", 22},
    {"NDS", 24},       {"USL_OPLAT", 35}, {"SROK_AC", 36},  {"SROC_AR", 36},   {"PLAT_INN", 60},
    {"POLU_INN", 61},  {"SSTATUS", 101}, {"PLAT_KPP", 102}, {"POLU_KPP", 103}, {"CODBCLAS", 104},
    {"CODOKATO", 105}, {"NALPLAT", 106}, {"NALPER", 107},   {"NDNAL", 108},    {"DDNAL", 109},
    {"TYPNAL", 110},
};

}  // namespace

int OfficialFieldNumber(std::string_view code) {
  for (const auto& entry : kNumbers)
    if (entry.code == code) return entry.number;
  return 0;
}

std::string_view FieldCodeOfNumber(int number) {
  for (const auto& entry : kNumbers)
    if (entry.number == number) return entry.code;
  return {};
}
