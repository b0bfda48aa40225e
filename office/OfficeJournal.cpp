#include "office/OfficeJournal.h"

#include <cctype>
#include <cstdio>
#include <random>

#include "core/CodePage.h"
#include "core/FieldMap.h"
#include "core/FormIdentity.h"
#include "office/OfficeSchema.h"
#include "office/PgConnection.h"

namespace {

std::string ToServer(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }
std::string FromServer(const std::string& utf8) { return Utf8ToCp1251(utf8).value_or(utf8); }

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// The fields as one JSON object of UTF-8 texts, the document's own form of them on the server.
std::string FieldsJson(const FieldMap& fields) {
  std::string json = "{";
  for (const auto& [code, value] : fields) {
    if (json.size() > 1) json += ',';
    AppendJsonString(json, ToServer(code));
    json += ':';
    AppendJsonString(json, ToServer(value));
  }
  return json + "}";
}

// "YYYY-MM-DD" of YYYYMMDD for the server; nullopt for no date.
std::optional<std::string> IsoDate(int day) {
  if (day <= 0) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
  return std::string(text);
}

int YearOf(int day, std::time_t now) {
  if (day > 0) return day / 10000;
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// A LIKE pattern of a text's start: its own % _ and \\ taken literally.
std::string LikePrefix(std::string_view text) {
  std::string pattern;
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + '%';
}

std::time_t EpochOf(const std::string& text) { return text.empty() ? 0 : static_cast<std::time_t>(std::stoll(text)); }

}  // namespace

std::string NewOfficeId() {
  static thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32)};
  unsigned char bytes[16];
  for (int half = 0; half < 2; ++half) {
    const std::uint64_t bits = random();
    for (int i = 0; i < 8; ++i) bytes[half * 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  char text[40];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

int OfficeNumberingYear(const DocumentContent& content, std::time_t now) {
  return YearOf(DayFromDocumentDate(FieldValue(content.fields, "DOC_DATE")), now);
}

std::string StableOfficeId(std::string_view key) {
  // Two 64-bit FNV-1a hashes of the key from different starting values: 128 bits, shown as a
  // UUID of version 8 (a layout of the program's own).
  std::uint64_t first = 14695981039346656037ull, second = 0x6c62272e07bb0142ull;
  for (const char c : key) {
    first = (first ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    second = (second ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    second ^= second >> 29;
  }
  unsigned char bytes[16];
  for (int i = 0; i < 8; ++i) {
    bytes[i] = static_cast<unsigned char>(first >> (8 * i));
    bytes[8 + i] = static_cast<unsigned char>(second >> (8 * i));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x80);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  char text[40];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

OfficeOrganisation OrganisationOfDocument(const DocumentContent& content) {
  const bool request = content.formId == kPaymentRequestId;
  return {FieldValue(content.fields, request ? "POLU_INN" : "PLAT_INN"),
          FieldValue(content.fields, request ? "POLU_KPP" : "PLAT_KPP")};
}

std::string OfficeErrorText(std::string_view doing, const std::string& state, const std::string& serverMessage) {
  std::string text(doing);
  if (state == "42501" && IsAscii(serverMessage))
    text += std::string(": "_w) + std::string("сервер отказал: нет прав на это действие"_w);
  else if (IsLostConnection(state))
    text += std::string(": "_w) + std::string("нет связи с сервером общего журнала"_w);
  if (!serverMessage.empty()) text += IsAscii(serverMessage) ? " (" + serverMessage + ")" : ": " + FromServer(serverMessage);
  return text;
}

std::string OfficeConflictQuestion(const OfficeSaveResult& conflict) {
  std::tm local{};
  const std::time_t at = conflict.changedAt;
  localtime_r(&at, &local);
  char when[32];
  std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                local.tm_hour, local.tm_min);
  return std::string("Документ № "_w) + conflict.number + std::string(" изменён на сервере после того, как вы его открыли: его сохранил "_w) +
         conflict.changedBy + " " + when + std::string(". Загрузить его заново (ваши изменения пропадут) или сохранить ваш вариант как новый документ?"_w);
}

bool IsLostConnection(const std::string& state) {
  // No state at all: libpq lost the connection before any answer; 08: connection exceptions;
  // 57P01-57P03: the server shutting down or not yet accepting connections; 25006: a standby
  // reached (without target_session_attrs=read-write), which takes no writes until promoted.
  return state.empty() || state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0 || state == "25006";
}

OfficeJournal::OfficeJournal(std::unique_ptr<PgConnection> connection, std::string workstation)
    : connection_(std::move(connection)), workstation_(std::move(workstation)) {}
OfficeJournal::~OfficeJournal() = default;

std::unique_ptr<OfficeJournal> OfficeJournal::Connect(const std::string& conninfo, std::string workstation,
                                                      std::string* error) {
  std::string reason;
  auto connection = PgConnection::Open(conninfo, &reason);
  if (!connection) {
    if (error != nullptr) *error = std::string("Нет связи с сервером общего журнала: "_w) + FromServer(reason);
    return nullptr;
  }
  const int version = ReadOfficeSchemaVersion(*connection, &reason);
  if (version != OfficeSchemaVersion()) {
    if (error != nullptr)
      *error = version < 0    ? std::string("Схему общего журнала прочитать не удалось: "_w) + FromServer(reason)
               : version == 0 ? std::string("В базе данных нет общего журнала: его создаёт vyr --office-init"_w)
                              : std::string("Схема общего журнала версии "_w) + std::to_string(version) +
                                    std::string(" не та, что знает программа ("_w) + std::to_string(OfficeSchemaVersion()) + ")";
    return nullptr;
  }
  return std::unique_ptr<OfficeJournal>(new OfficeJournal(std::move(connection), std::move(workstation)));
}

OfficeSaveResult OfficeJournal::Save(OfficeDocument& document, bool takeNumber, std::time_t now,
                                     const std::string& actionId) {
  OfficeSaveResult result;
  const JournalDocument row = JournalDocumentFromContent({}, document.content);
  const OfficeOrganisation organisation = OrganisationOfDocument(document.content);
  const bool numbered = takeNumber && document.version == 0;
  PgResult saved = connection_->Exec(
      "SELECT r_outcome, r_number, r_version, r_saved_by, extract(epoch FROM r_saved_at)::bigint "
      "FROM vyr.save_document($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, "
      "to_timestamp($19))",
      {document.id, std::to_string(document.version), ToServer(organisation.inn), ToServer(organisation.kpp),
       document.content.formId, numbered ? std::optional<std::string>() : ToServer(row.number), IsoDate(row.day),
       std::to_string(YearOf(row.day, now)), std::to_string(row.sumKopecks), ToServer(row.payerName),
       ToServer(row.payerInn), ToServer(row.recipientName), ToServer(row.recipientInn), ToServer(row.purpose),
       ToServer(row.kbk), FieldsJson(document.content.fields), ToServer(workstation_), actionId,
       std::to_string(static_cast<long long>(now))});
  if (!saved.Ok() || saved.Rows() != 1) {
    const std::string state = saved.State();
    result.outcome = IsLostConnection(state) ? OfficeSaveOutcome::Failed : OfficeSaveOutcome::Refused;
    result.error = OfficeErrorText("Документ на сервере не сохранён"_w, state,
                                   saved.Ok() ? std::string() : (saved.Message().empty() ? connection_->ConnectionError() : saved.Message()));
    return result;
  }
  result.number = FromServer(saved.Value(0, 1));
  result.version = std::stoi(saved.Value(0, 2));
  result.changedBy = FromServer(saved.Value(0, 3));
  result.changedAt = EpochOf(saved.Value(0, 4));
  if (saved.Value(0, 0) == "conflict") {
    result.outcome = OfficeSaveOutcome::Conflict;
    return result;
  }
  result.outcome = OfficeSaveOutcome::Saved;
  document.version = result.version;
  if (numbered) document.content.fields["NDOC"] = result.number;
  return result;
}

bool OfficeJournal::RecordAction(JournalAction action, const std::string& actionId, const std::string& documentId,
                                 const DocumentContent& content, std::time_t now, std::string* error,
                                 bool* added) {
  const OfficeOrganisation organisation = OrganisationOfDocument(content);
  PgResult recorded = connection_->Exec(
      "SELECT vyr.record_action($1, to_timestamp($2), $3::smallint, $4, $5, $6, $7, $8, $9, $10)",
      {actionId, std::to_string(static_cast<long long>(now)), std::to_string(static_cast<int>(action)),
       documentId.empty() ? std::optional<std::string>() : documentId, ToServer(organisation.inn),
       ToServer(organisation.kpp), content.formId, ToServer(FieldValue(content.fields, "NDOC")),
       ToServer(FieldValue(content.fields, "DOC_DATE")), ToServer(workstation_)});
  if (!recorded.Ok()) {
    if (error != nullptr)
      *error = OfficeErrorText("Действие в общий журнал не записано"_w, recorded.State(),
                               recorded.Message().empty() ? connection_->ConnectionError() : recorded.Message());
    return false;
  }
  if (added != nullptr) *added = recorded.Value(0, 0) == "t";
  return true;
}

std::vector<OfficeJournalRow> OfficeJournal::Documents(std::size_t limit, std::size_t offset, std::string* error) {
  JournalFilter filter;
  filter.limit = limit;
  filter.offset = offset;
  return Documents(filter, error);
}

namespace {

// The filter's conditions over vyr.documents d, on parameters $1..$4: the search words (letters
// and digits only, each a prefix of a word of the document), the period and the form.
// With search words, the documents come from the server's search (s), otherwise from the table.
constexpr std::string_view kFilterCondition =
    "$1 = '' AND ($2::date IS NULL OR d.doc_date >= $2::date) AND ($3::date IS NULL OR d.doc_date <= $3::date) "
    "AND ($4 = '' OR d.form = $4)";
constexpr std::string_view kSearchCondition =
    "($2::date IS NULL OR s.doc_date >= $2::date) AND ($3::date IS NULL OR s.doc_date <= $3::date) "
    "AND ($4 = '' OR s.form = $4)";
constexpr std::string_view kOrder = " ORDER BY d.doc_date DESC NULLS LAST, d.number DESC, d.id";

PgParameters FilterParameters(const JournalFilter& filter) {
  std::string words;
  for (const char c : ToServer(filter.search)) {
    const bool wordCharacter = std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    if (wordCharacter)
      words += c;
    else if (!words.empty() && words.back() != ' ')
      words += ' ';
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return {words, IsoDate(filter.fromDay), IsoDate(filter.toDay), filter.formId};
}

}  // namespace

std::optional<JournalTotals> OfficeJournal::Totals(const JournalFilter& filter, std::string* error) {
  const PgParameters parameters = FilterParameters(filter);
  // Without search words the server's totals per day answer.
  PgResult found = connection_->Exec(
      parameters[0]->empty()
          ? "SELECT coalesce(sum(t.documents), 0), coalesce(sum(t.sum_kopecks), 0) FROM vyr.day_totals t "
            "WHERE $1 = '' AND ($2::date IS NULL OR t.day >= $2::date) AND ($3::date IS NULL OR t.day <= $3::date) "
            "AND (($2::date IS NULL AND $3::date IS NULL) OR t.day <> '-infinity') "
            "AND ($4 = '' OR t.form = $4)"
          : "SELECT count(*), coalesce(sum(s.sum_kopecks), 0) FROM vyr.search_documents($1) s WHERE " +
                std::string(kSearchCondition),
      parameters);
  if (!found.Ok()) {
    if (error != nullptr) *error = OfficeErrorText("Журнал с сервера не прочитан"_w, found.State(), found.Message());
    return std::nullopt;
  }
  return JournalTotals{static_cast<std::size_t>(std::stoull(found.Value(0, 0))), std::stoll(found.Value(0, 1))};
}

std::vector<OfficeJournalRow> OfficeJournal::Documents(const JournalFilter& filter, std::string* error) {
  std::vector<OfficeJournalRow> rows;
  PgParameters parameters = FilterParameters(filter);
  parameters.push_back(filter.limit == 0 ? std::optional<std::string>() : std::to_string(filter.limit));
  parameters.push_back(std::to_string(filter.offset));
  PgResult found = connection_->Exec(
      "SELECT d.id, d.version, d.form, d.number, coalesce(to_char(d.doc_date, 'YYYYMMDD'), '0'), d.payer_name, "
      "d.payer_inn, d.recipient_name, d.recipient_inn, d.sum_kopecks, d.purpose, d.kbk, d.saved_by, "
      "extract(epoch FROM d.saved_at)::bigint, "
      "(SELECT a.action FROM vyr.actions a WHERE a.document = d.id ORDER BY a.at DESC, a.received_at DESC LIMIT 1), "
      "d.fields ->> 'PLAT_ACC', d.fields ->> 'POLU_ACC' "
      "FROM vyr.documents d WHERE " +
          (parameters[0]->empty()
               ? std::string(kFilterCondition) + std::string(kOrder) + " LIMIT $5 OFFSET $6"
               : "d.id IN (SELECT s.id FROM vyr.search_documents($1) s WHERE " + std::string(kSearchCondition) +
                     " ORDER BY s.doc_date DESC NULLS LAST, s.number DESC, s.id LIMIT $5 OFFSET $6)" +
                     std::string(kOrder)),
      parameters);
  if (!found.Ok()) {
    if (error != nullptr)
      *error = OfficeErrorText("Журнал с сервера не прочитан"_w, found.State(),
                               found.Message().empty() ? connection_->ConnectionError() : found.Message());
    return rows;
  }
  rows.reserve(static_cast<std::size_t>(found.Rows()));
  for (int i = 0; i < found.Rows(); ++i) {
    OfficeJournalRow row;
    row.id = found.Value(i, 0);
    row.version = std::stoi(found.Value(i, 1));
    JournalDocument& document = row.document;
    document.formId = found.Value(i, 2);
    document.number = FromServer(found.Value(i, 3));
    document.day = std::stoi(found.Value(i, 4));
    document.payerName = FromServer(found.Value(i, 5));
    document.payerInn = FromServer(found.Value(i, 6));
    document.recipientName = FromServer(found.Value(i, 7));
    document.recipientInn = FromServer(found.Value(i, 8));
    document.sumKopecks = std::stoll(found.Value(i, 9));
    document.purpose = FromServer(found.Value(i, 10));
    document.kbk = FromServer(found.Value(i, 11));
    row.savedBy = FromServer(found.Value(i, 12));
    row.savedAt = EpochOf(found.Value(i, 13));
    if (!found.IsNull(i, 14)) document.lastAction = static_cast<JournalAction>(std::stoi(found.Value(i, 14)));
    document.payerAccount = FromServer(found.Value(i, 15));
    document.recipientAccount = FromServer(found.Value(i, 16));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<OfficeDocument> OfficeJournal::Load(const std::string& id, std::string* error) {
  PgResult found = connection_->Exec(
      "SELECT d.form, d.version, f.key, f.value FROM vyr.documents d "
      "LEFT JOIN LATERAL jsonb_each_text(d.fields) f ON true WHERE d.id = $1",
      {id});
  if (!found.Ok() || found.Rows() == 0) {
    if (error != nullptr)
      *error = found.Ok() ? std::string("Документа нет на сервере"_w)
                          : OfficeErrorText("Документ с сервера не прочитан"_w, found.State(), found.Message());
    return std::nullopt;
  }
  OfficeDocument document;
  document.id = id;
  document.content.formId = found.Value(0, 0);
  document.version = std::stoi(found.Value(0, 1));
  for (int i = 0; i < found.Rows(); ++i)
    if (!found.IsNull(i, 2)) document.content.fields[FromServer(found.Value(i, 2))] = FromServer(found.Value(i, 3));
  return document;
}

bool OfficeJournal::AddOrganisation(const OfficeOrganisation& organisation, std::string_view name,
                                    std::string* error) {
  PgResult added = connection_->Exec(
      "INSERT INTO vyr.organisations (inn, kpp, name) VALUES ($1, $2, $3) "
      "ON CONFLICT (inn, kpp) DO UPDATE SET name = EXCLUDED.name",
      {ToServer(organisation.inn), ToServer(organisation.kpp), ToServer(name)});
  if (!added.Ok() && error != nullptr)
    *error = OfficeErrorText("Организация на сервере не заведена"_w, added.State(), added.Message());
  return added.Ok();
}

bool OfficeJournal::GrantOrganisation(std::string_view login, const OfficeOrganisation& organisation,
                                      std::string* error) {
  PgResult granted = connection_->Exec(
      "INSERT INTO vyr.organisation_access (member, organisation) "
      "SELECT $1, o.id FROM vyr.organisations o WHERE o.inn = $2 AND o.kpp = $3 ON CONFLICT DO NOTHING",
      {ToServer(login), ToServer(organisation.inn), ToServer(organisation.kpp)});
  if (!granted.Ok() && error != nullptr)
    *error = OfficeErrorText("Права на организацию не выданы"_w, granted.State(), granted.Message());
  return granted.Ok();
}

std::optional<long long> OfficeJournal::ReserveNumbers(const OfficeOrganisation& organisation,
                                                       std::string_view formId, int year, int count,
                                                       std::string* error) {
  PgResult reserved = connection_->Exec("SELECT vyr.reserve_numbers($1, $2, $3, $4, $5, $6)",
                                        {ToServer(organisation.inn), ToServer(organisation.kpp), std::string(formId),
                                         std::to_string(year), std::to_string(count), ToServer(workstation_)});
  if (!reserved.Ok() || reserved.Rows() != 1) {
    if (error != nullptr)
      *error = OfficeErrorText("Номера для работы без сервера не зарезервированы"_w, reserved.State(),
                               reserved.Message().empty() ? connection_->ConnectionError() : reserved.Message());
    return std::nullopt;
  }
  return std::stoll(reserved.Value(0, 0));
}

namespace {

// Added, Changed or Unchanged from an upsert that answers `xmax = 0` for a new row and no row
// at all for one left as it was.
OfficePut PutOutcome(const PgResult& result) {
  if (result.Rows() == 0) return OfficePut::Unchanged;
  return result.Value(0, 0) == "t" ? OfficePut::Added : OfficePut::Changed;
}

}  // namespace

OfficePut OfficeJournal::PutCounterparty(const OfficeCounterparty& counterparty, std::string* error) {
  PgResult put = connection_->Exec(
      "INSERT INTO vyr.counterparties AS c (form, party, inn, account, kpp, name, bank_name, bik, correspondent) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (form, party, inn, account) DO UPDATE SET "
      "kpp = EXCLUDED.kpp, name = EXCLUDED.name, bank_name = EXCLUDED.bank_name, bik = EXCLUDED.bik, "
      "correspondent = EXCLUDED.correspondent "
      "WHERE (c.kpp, c.name, c.bank_name, c.bik, c.correspondent) IS DISTINCT FROM "
      "(EXCLUDED.kpp, EXCLUDED.name, EXCLUDED.bank_name, EXCLUDED.bik, EXCLUDED.correspondent) "
      "RETURNING (xmax = 0)",
      {counterparty.formId, counterparty.payer ? "1" : "2", ToServer(counterparty.inn), ToServer(counterparty.account),
       ToServer(counterparty.kpp), ToServer(counterparty.name), ToServer(counterparty.bankName),
       ToServer(counterparty.bik), ToServer(counterparty.correspondent)});
  if (!put.Ok()) {
    if (error != nullptr)
      *error = OfficeErrorText("Контрагент на сервер не записан"_w, put.State(), put.Message());
    return OfficePut::Refused;
  }
  return PutOutcome(put);
}

std::vector<OfficeCounterparty> OfficeJournal::FindCounterparties(std::string_view formId, bool payer,
                                                                  std::string_view typed, std::size_t limit,
                                                                  std::string* error) {
  std::vector<OfficeCounterparty> found;
  // A word of the name starting with the typed text: the name itself, or after a space or a quote.
  PgResult rows = connection_->Exec(
      "SELECT inn, kpp, account, name, bank_name, bik, correspondent FROM vyr.counterparties "
      "WHERE form = $1 AND party = $2 AND ($3 = '' OR inn LIKE $4 OR account LIKE $4 "
      "OR lower(name) LIKE lower($4) OR lower(name) LIKE lower($5) OR lower(name) LIKE lower($6)) "
      "ORDER BY name, inn, account LIMIT $7",
      {std::string(formId), payer ? "1" : "2", ToServer(typed), LikePrefix(ToServer(typed)),
       "% " + LikePrefix(ToServer(typed)), "%\xc2\xab" + LikePrefix(ToServer(typed)), std::to_string(limit)});
  if (!rows.Ok()) {
    if (error != nullptr) *error = OfficeErrorText("Контрагенты с сервера не прочитаны"_w, rows.State(), rows.Message());
    return found;
  }
  for (int i = 0; i < rows.Rows(); ++i)
    found.push_back({std::string(formId), payer, FromServer(rows.Value(i, 0)), FromServer(rows.Value(i, 1)),
                     FromServer(rows.Value(i, 2)), FromServer(rows.Value(i, 3)), FromServer(rows.Value(i, 4)),
                     FromServer(rows.Value(i, 5)), FromServer(rows.Value(i, 6))});
  return found;
}

OfficePut OfficeJournal::PutTemplate(std::string_view rubric, std::string_view name, const DocumentContent& content,
                                     std::string* error) {
  PgResult put = connection_->Exec(
      "INSERT INTO vyr.templates AS t (rubric, name, form, fields) VALUES ($1, $2, $3, $4::jsonb) "
      "ON CONFLICT (rubric, name) DO UPDATE SET form = EXCLUDED.form, fields = EXCLUDED.fields "
      "WHERE (t.form, t.fields) IS DISTINCT FROM (EXCLUDED.form, EXCLUDED.fields) RETURNING (xmax = 0)",
      {ToServer(rubric), ToServer(name), content.formId, FieldsJson(content.fields)});
  if (!put.Ok()) {
    if (error != nullptr) *error = OfficeErrorText("Шаблон на сервер не записан"_w, put.State(), put.Message());
    return OfficePut::Refused;
  }
  return PutOutcome(put);
}

OfficePut OfficeJournal::PutDocument(const std::string& id, const DocumentContent& content, std::time_t time,
                                     const std::string& actionId, std::string* error) {
  std::string reason;
  OfficeDocument document{id, 0, content};
  if (std::optional<OfficeDocument> held = Load(id, &reason)) {
    if (held->content == content) return OfficePut::Unchanged;
    document.version = held->version;
  }
  const OfficeSaveResult saved = Save(document, false, time, actionId);
  if (saved.outcome != OfficeSaveOutcome::Saved) {
    if (error != nullptr) *error = saved.outcome == OfficeSaveOutcome::Conflict ? std::string("Документ тем временем изменён на другом рабочем месте"_w) : saved.error;
    return OfficePut::Refused;
  }
  return document.version == 1 ? OfficePut::Added : OfficePut::Changed;
}

std::vector<PaymentReportLine> OfficeJournal::PaymentReport(int fromDay, int toDay, std::string* error) {
  // A tax payment names its budget classification code (a KBK other than "0"); its lines are
  // by KBK, the others by recipient (INN and name), in the order of their bytes as the local
  // journal has them, whatever the server's collation. A year of an office's payments is
  // grouped in memory: the transaction gets the memory for it.
  connection_->Exec("BEGIN");
  connection_->Exec("SET LOCAL work_mem = '64MB'");
  PgResult found = connection_->Exec(
      "SELECT tax, CASE WHEN tax THEN kbk ELSE '' END COLLATE \"C\" AS code, "
      "CASE WHEN tax THEN '' ELSE recipient_inn END COLLATE \"C\" AS inn, "
      "CASE WHEN tax THEN '' ELSE recipient_name END COLLATE \"C\" AS name, min(recipient_name COLLATE \"C\"), "
      "(extract(year FROM doc_date) * 100 + extract(month FROM doc_date))::integer AS month, count(*), "
      "sum(sum_kopecks) "
      "FROM (SELECT (d.kbk <> '' AND d.kbk <> '0') AS tax, d.kbk, d.recipient_inn, d.recipient_name, d.doc_date, "
      "             d.sum_kopecks FROM vyr.documents d WHERE d.doc_date BETWEEN $1::date AND $2::date) AS period "
      "GROUP BY tax, code, inn, name, month ORDER BY tax, code, name, inn, month",
      {IsoDate(fromDay), IsoDate(toDay)});
  connection_->Exec(found.Ok() ? "COMMIT" : "ROLLBACK");
  std::vector<PaymentReportLine> lines;
  if (!found.Ok()) {
    if (error != nullptr) *error = OfficeErrorText("Отчёт на сервере не составлен"_w, found.State(), found.Message());
    return lines;
  }
  for (int i = 0; i < found.Rows(); ++i) {
    PaymentReportLine line;
    line.taxPayment = found.Value(i, 0) == "t";
    line.kbk = FromServer(found.Value(i, 1));
    line.recipientInn = FromServer(found.Value(i, 2));
    line.recipientName = FromServer(line.taxPayment ? found.Value(i, 4) : found.Value(i, 3));
    line.month = std::stoi(found.Value(i, 5));
    line.count = static_cast<std::size_t>(std::stoull(found.Value(i, 6)));
    line.sumKopecks = std::stoll(found.Value(i, 7));
    lines.push_back(std::move(line));
  }
  return lines;
}
