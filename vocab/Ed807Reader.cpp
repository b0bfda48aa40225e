#include "vocab/Ed807Reader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "vocab/JoinedText.h"

namespace {

// Given to XML_ParserCreateNS, which puts it between namespace and local name; the literal in
// ED_NAME must hold the same character or no element will match. Attributes without a prefix have
// no namespace, so they are compared by bare name.
constexpr char kSeparator = '|';
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Element names as expat hands them out: namespace, separator, local name.
#define ED_NAME(local) "urn:cbr-ru:ed:v2.0|" local
constexpr std::string_view kRoot = ED_NAME("ED807");
constexpr std::string_view kEntry = ED_NAME("BICDirectoryEntry");
constexpr std::string_view kParticipant = ED_NAME("ParticipantInfo");
constexpr std::string_view kRestriction = ED_NAME("RstrList");
constexpr std::string_view kAccount = ED_NAME("Accounts");
constexpr std::string_view kAccountRestriction = ED_NAME("AccRstrList");
#undef ED_NAME

// Names of the Windows-1251 code page an XML declaration may give; compared without case.
constexpr std::string_view kCp1251Names[] = {"windows-1251", "cp1251", "x-cp1251"};

// Expat calls this for an encoding it does not know itself. Returning the error status makes the
// parse fail with XML_ERROR_UNKNOWN_ENCODING, which ParseFault words for the user.
int XMLCALL KnownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  const std::string_view wanted(name);
  const bool cp1251 = std::any_of(std::begin(kCp1251Names), std::end(kCp1251Names), [&](std::string_view known) {
    return Cp1251EqualsNoCase(known, wanted);
  });
  if (!cp1251) return XML_STATUS_ERROR;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t cp = codepage_detail::Cp1251ByteToCodePoint(static_cast<unsigned char>(byte));
    // Code point 0 for a byte other than 0 means the byte has no character, and -1 tells expat to
    // reject it. Every other byte maps straight to one code point, so no convert function is
    // needed.
    info->map[byte] = (cp == 0 && byte != 0) ? -1 : static_cast<int>(cp);
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

// YYYY-MM-DD as DD.MM.YYYY; another form is kept as it stands.
std::string DirectoryDate(std::string_view iso) {
  // Reads iso without a bounds test, so the length test must stay first in the condition below.
  const auto digits = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i)
      if (iso[i] < '0' || iso[i] > '9') return false;
    return true;
  };
  // Only the shape is tested, not the calendar: 2024-03-05 becomes 05.03.2024, while 2024-3-5
  // fails on its length and is returned unchanged.
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-' || !digits(0, 4) || !digits(5, 2) || !digits(8, 2))
    return std::string(iso);
  std::string date;
  date.reserve(10);
  date.append(iso.substr(8, 2)).append(1, '.').append(iso.substr(5, 2)).append(1, '.').append(iso.substr(0, 4));
  return date;
}

bool IsName(const XML_Char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

bool IsBik(std::string_view text) {
  return text.size() == 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class Reader {
 public:
  explicit Reader(XML_Parser parser) : parser_(parser) {}

  static void XMLCALL Start(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<Reader*>(self)->OnStart(name, attributes);
  }
  static void XMLCALL End(void* self, const XML_Char* name) { static_cast<Reader*>(self)->OnEnd(name); }
  static void XMLCALL Doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    // A document type declaration is where entity bombs and outside files come in; the
    // directory never has one.
    static_cast<Reader*>(self)->Refuse("в файле есть объявление типа документа (DOCTYPE), справочник БИК его не содержит"_w);
  }

  Ed807Directory& Directory() { return directory_; }
  const std::string& Error() const { return error_; }
  bool Refused() const { return !error_.empty(); }

  // The first reason is kept, as later ones may only follow from it. Expat can still deliver an
  // event or two after XML_StopParser, for example the end of an empty element, so OnStart and
  // OnEnd test Refused themselves.
  void Refuse(std::string_view reason) {
    if (!error_.empty()) return;
    error_.assign(reason);
    XML_StopParser(parser_, XML_FALSE);
  }

 private:
  // The attribute's value in Windows-1251; false (and the file refused) when it has a
  // character the code page lacks.
  bool Take(const XML_Char* value, std::string& out) {
    const std::string_view text(value);
    out.clear();
    for (std::size_t pos = 0; pos < text.size();) {
      const int byte = codepage_detail::CodePointToCp1251Byte(codepage_detail::DecodeUtf8(text, pos));
      if (byte < 0) {
        std::string reason = JoinedText("тексты справочника не читаются: в них знаки, которых нет "_w,
                                        "в кодировке Windows-1251 (файл испорчен при перекодировке)"_w);
        if (!directory_.records.empty() && !directory_.records.back().bik.empty())
          reason.append("; первая такая запись: БИК "_w).append(directory_.records.back().bik);
        Refuse(reason);
        return false;
      }
      out += static_cast<char>(byte);
    }
    return true;
  }

  // Where an element stands: what the entry's parts mean depends on their parents.
  enum class Place { Other, Entry, Participant, Account };

  // Decides by the parent's place what an element means, then pushes its own place. Unknown
  // elements are pushed as Other, so the depth stays right and their children are ignored, even
  // those with a known name. An entry counts only directly under the root, where the stack holds
  // one element.
  void OnStart(const XML_Char* name, const XML_Char** attributes) {
    if (Refused()) return;
    const std::string_view element(name);
    const Place parent = places_.empty() ? Place::Other : places_.back();
    Place place = Place::Other;
    if (places_.empty()) {
      OnRoot(element, attributes);
    } else if (element == kEntry && places_.size() == 1) {
      place = Place::Entry;
      BankRecord& record = directory_.records.emplace_back();
      participantSeen_ = false;
      // Attributes come as name and value pairs ending in a null pointer. The early return leaves
      // the stack without this element, which does no harm because a refused reader no longer
      // looks at it.
      for (const XML_Char** a = attributes; *a != nullptr; a += 2)
        if (IsName(a[0], "BIC") && !Take(a[1], record.bik)) return;
      // A missing BIC attribute leaves the field empty and is refused here too. The number in the
      // message is the entry's place in the file, counted from 1.
      if (!IsBik(record.bik)) {
        Refuse(JoinedText("в записи "_w, std::to_string(directory_.records.size()), " БИК не из девяти цифр: «"_w,
                          record.bik, "»"_w));
      }
    } else if (parent == Place::Entry && element == kParticipant) {
      place = Place::Participant;
      participantSeen_ = true;
      OnParticipant(directory_.records.back(), attributes);
    } else if (parent == Place::Entry && element == kAccount) {
      place = Place::Account;
      OnAccount(directory_.records.back().accounts.emplace_back(), attributes);
    } else if (parent == Place::Participant && element == kRestriction) {
      // Participant and account restrictions have the same form but different attribute names for
      // code and date, so the names are passed in.
      OnRestriction(directory_.records.back().restrictions.emplace_back(), attributes, "Rstr", "RstrDate");
    } else if (parent == Place::Account && element == kAccountRestriction) {
      // Place::Account is pushed only after an account has been added, so accounts.back() exists
      // and is the account still open.
      OnRestriction(directory_.records.back().accounts.back().restrictions.emplace_back(), attributes, "AccRstr",
                    "AccRstrDate");
    }
    places_.push_back(place);
  }

  void OnEnd(const XML_Char*) {
    if (Refused() || places_.empty()) return;
    // Only at the entry's end is it certain that the participant part is absent. Entries do not
    // nest here, so one flag, cleared at each entry's start, is enough.
    if (places_.back() == Place::Entry && !participantSeen_)
      Refuse(JoinedText("у БИК "_w, directory_.records.back().bik, " нет сведений об участнике (ParticipantInfo)"_w));
    places_.pop_back();
  }

  void OnRoot(std::string_view element, const XML_Char** attributes) {
    if (element != kRoot) {
      // Expat gives a name without the separator when the element has no namespace, which tells a
      // file that lost its namespace from one of another kind.
      const bool noNamespace = element.find(kSeparator) == std::string_view::npos;
      Refuse(noNamespace ? "у справочника нет пространства имен urn:cbr-ru:ed:v2.0: это не файл ED807 Банка России "
                           "или он испорчен"_w
                         : "это не справочник БИК: корневой элемент не ED807 в пространстве имен urn:cbr-ru:ed:v2.0"_w);
      return;
    }
    std::string value;
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
      // Each root attribute is converted before its name is looked at, so a character outside
      // Windows-1251 refuses the file even in one that is not kept.
      if (!Take(a[1], value)) return;
      if (IsName(a[0], "BusinessDay")) directory_.businessDay = DirectoryDate(value);
      else if (IsName(a[0], "InfoTypeCode")) directory_.infoTypeCode = value;
      else if (IsName(a[0], "EDNo")) directory_.edNo = value;
    }
  }

  // A failed Take inside a condition lets the chain run on, but no later name matches, and the
  // Refused test ends the loop. The shared value is overwritten by each Take, so nothing carries
  // over between attributes.
  void OnParticipant(BankRecord& record, const XML_Char** attributes) {
    std::string value;
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
      const char* key = a[0];
      if (IsName(key, "NameP")) Take(a[1], record.name);
      else if (IsName(key, "Tnp")) Take(a[1], record.placeType);
      else if (IsName(key, "Nnp")) Take(a[1], record.place);
      else if (IsName(key, "PtType")) Take(a[1], record.participantType);
      else if (IsName(key, "DateOut") && Take(a[1], value)) record.dateOut = DirectoryDate(value);
      else if (IsName(key, "ParticipantStatus") && Take(a[1], value)) record.deleted = value == "PSDL";
      if (Refused()) return;
    }
    // Composed after the loop because attributes may come in any order and all three fields must
    // be in place.
    record.text = ComposeParticipantText(record.name, record.placeType, record.place);
  }

  void OnAccount(BankAccount& account, const XML_Char** attributes) {
    std::string value;
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
      const char* key = a[0];
      if (IsName(key, "Account")) Take(a[1], account.number);
      else if (IsName(key, "RegulationAccountType")) Take(a[1], account.type);
      else if (IsName(key, "AccountCBRBIC")) Take(a[1], account.holderBik);
      else if (IsName(key, "DateOut") && Take(a[1], value)) account.dateOut = DirectoryDate(value);
      else if (IsName(key, "AccountStatus") && Take(a[1], value)) account.deleted = value == "ACDL";
      if (Refused()) return;
    }
  }

  void OnRestriction(BankRestriction& restriction, const XML_Char** attributes, const char* codeName,
                     const char* dateName) {
    std::string value;
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
      const char* key = a[0];
      if (IsName(key, codeName)) Take(a[1], restriction.code);
      else if (IsName(key, dateName) && Take(a[1], value)) restriction.date = DirectoryDate(value);
      else if (IsName(key, "SuccessorBIC")) Take(a[1], restriction.successorBik);
      if (Refused()) return;
    }
  }

  XML_Parser parser_;
  Ed807Directory directory_;
  std::string error_;
  std::vector<Place> places_;  // of the open elements, the root first
  bool participantSeen_ = false;
};

// Asks the parser for its error code and position, so it must run before XML_ParserFree.
std::string ParseFault(XML_Parser parser) {
  const XML_Error code = XML_GetErrorCode(parser);
  std::string_view what;
  switch (code) {
    // These three arise when the input ends too early, so they share one message about a file cut
    // short.
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
      what = "файл обрывается: он записан не до конца"_w;
      break;
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
      what = "неизвестная кодировка файла (справочник записывается в Windows-1251)"_w;
      break;
    case XML_ERROR_INVALID_TOKEN:
      what = "в файле недопустимый знак"_w;
      break;
    case XML_ERROR_TAG_MISMATCH:
      what = "теги разметки не совпадают"_w;
      break;
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
      what = "в файле слишком много подстановок"_w;
      break;
    default:
      what = "ошибка разметки XML"_w;
      break;
  }
  std::string message(what);
  message += " ("_w;
  message += XML_ErrorString(code);
  // Expat counts lines from 1 but columns from 0, hence the + 1: a fault at the first character of
  // a line is reported as position 1.
  message += JoinedText("), строка "_w, std::to_string(XML_GetCurrentLineNumber(parser)), ", позиция "_w,
                        std::to_string(XML_GetCurrentColumnNumber(parser) + 1));
  return message;
}

}  // namespace

// A quick look at the first character past the mark and blanks; it says nothing of whether the
// markup is well formed. Empty or all-blank input gives false.
bool LooksLikeXml(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '<';
}

namespace {

// Parses the message; the checks of the whole directory (entries, repeated BIKs) are not made.
Ed807ReadResult ParseEd807(std::string_view bytes) {
  Ed807ReadResult result;
  // A byte-order mark says UTF-8 whatever the declaration says: the file was saved again
  // by an editor that kept the old declaration.
  const bool utf8Mark = bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark;
  // A named encoding overrides the declaration; with nullptr expat follows the declaration and
  // turns to KnownEncoding for names it lacks.
  XML_Parser parser = XML_ParserCreateNS(utf8Mark ? "UTF-8" : nullptr, kSeparator);
  if (parser == nullptr) {
    result.error = "недостаточно памяти"_w;
    return result;
  }
  Reader reader(parser);
  // A real entry takes about 500 bytes.
  reader.Directory().records.reserve(bytes.size() / 400 + 1);
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(parser, &Reader::Start, &Reader::End);
  XML_SetStartDoctypeDeclHandler(parser, &Reader::Doctype);
  XML_SetUnknownEncodingHandler(parser, &KnownEncoding, nullptr);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  // The whole input goes in as one final piece, so an unfinished document is an error at once. Its
  // length is passed as an int and must fit one.
  const XML_Status status = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  // Tested before the status, since a refusal also makes XML_Parse fail and ParseFault would then
  // report only an aborted parse.
  if (reader.Refused()) {
    result.error = reader.Error();
  } else if (status != XML_STATUS_OK) {
    result.error = ParseFault(parser);
  }
  XML_ParserFree(parser);
  // The directory belongs to the reader, not to the parser, so it can be moved out after the
  // parser is freed. Without an error it is set even when it holds no entry; ReadEd807 tests for
  // that.
  if (result.error.empty()) result.directory = std::move(reader.Directory());
  return result;
}

}  // namespace

Ed807ReadResult ReadEd807(std::string_view bytes) {
  Ed807ReadResult result;
  if (bytes.size() > kMaxBankDirectoryBytes) {
    result.error = JoinedText("файл больше "_w, std::to_string(kMaxBankDirectoryBytes / (1024 * 1024)), " МБ"_w);
    return result;
  }
  result = ParseEd807(bytes);
  if (!result.error.empty()) return result;

  Ed807Directory& directory = *result.directory;
  if (directory.records.empty()) {
    result.directory.reset();
    result.error = "в справочнике нет ни одной записи о банке (BICDirectoryEntry)"_w;
    return result;
  }
  std::vector<const BankRecord*> byBik;
  byBik.reserve(directory.records.size());
  for (const BankRecord& record : directory.records) byBik.push_back(&record);
  std::sort(byBik.begin(), byBik.end(), [](const BankRecord* a, const BankRecord* b) { return a->bik < b->bik; });
  const auto repeated = std::adjacent_find(byBik.begin(), byBik.end(),
                                           [](const BankRecord* a, const BankRecord* b) { return a->bik == b->bik; });
  if (repeated != byBik.end()) {
    result.error = JoinedText("БИК "_w, (*repeated)->bik, " встречается в справочнике дважды"_w);
    result.directory.reset();
    return result;
  }
  return result;
}
