#include "program/CheckCommand.h"

#include <algorithm>

#include <optional>
#include <ostream>
#include <string>

#include "core/CodePage.h"
#include "forms/DocumentChecks.h"
#include "forms/PaymentFieldTables.h"
#include "store/DocumentFile.h"

namespace {

// What the check made of one file: the outcome, or the reason it could not be checked.
struct FileVerdict {
  int exit = kExitUnusableInput;
  std::string formId;
  std::optional<CheckOutcome> outcome;
  std::string reason;  // UTF-8, for an unusable file
};

FileVerdict CheckFile(const std::filesystem::path& document, const CheckSources& sources, std::ostream& errors) {
  FileVerdict verdict;
  std::string error;
  const auto content = LoadDocumentFile(document, &error);
  if (!content) {
    verdict.reason = Cp1251ToUtf8(error);
    return verdict;
  }
  if (!content->warning.empty()) errors << Cp1251ToUtf8(content->warning) << '\n';
  verdict.formId = content->formId;
  verdict.outcome =
      CheckDocumentForForm(content->formId, content->fields, ProgramCheckContext(content->formId, sources));
  if (!verdict.outcome) {
    verdict.reason = EscapeInvalidUtf8(document.string()) + ": " + Cp1251ToUtf8("неизвестная форма документа \""_w) +
                     Cp1251ToUtf8(ShortenedForMessage(content->formId)) + "\"";
    return verdict;
  }
  verdict.exit = verdict.outcome->passed ? kExitCorrect : kExitFaults;
  return verdict;
}

int PrintPlain(const FileVerdict& verdict, std::ostream& out, std::ostream& errors) {
  if (!verdict.outcome) {
    errors << verdict.reason << '\n';
    return verdict.exit;
  }
  if (verdict.outcome->messages.empty()) out << Cp1251ToUtf8("Документ заполнен правильно"_w) << '\n';
  for (const std::string& line : verdict.outcome->Lines()) out << Cp1251ToUtf8(line) << '\n';
  return verdict.exit;
}

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view utf8) {
  std::string text = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      text += "\\u00";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text + "\"";
}

std::string_view VerdictName(const FileVerdict& verdict) {
  if (!verdict.outcome) return "unusable";
  if (!verdict.outcome->passed) return "faults";
  return verdict.outcome->messages.empty() ? "correct" : "warnings";
}

std::string FieldJson(std::string_view formId, const std::string& code) {
  if (code.empty()) return "null";
  const FieldDescriptor* field = FindFieldDescriptor(FieldsOfForm(formId), code);
  std::string text = "{\"id\": " + JsonString(code);
  if (const int number = OfficialFieldNumber(code); number != 0) text += ", \"number\": " + std::to_string(number);
  text += ", \"name\": " + (field ? JsonString(Cp1251ToUtf8(field->caption)) : std::string("null"));
  return text + "}";
}

int PrintJson(const std::filesystem::path& document, const FileVerdict& verdict, std::ostream& out,
              std::ostream& errors) {
  out << "{\"file\": " << JsonString(EscapeInvalidUtf8(document.string())) << ", \"verdict\": \""
      << VerdictName(verdict) << "\"";
  if (!verdict.outcome) {
    errors << verdict.reason << '\n';
    out << ", \"reason\": " << JsonString(EscapeInvalidUtf8(verdict.reason)) << ", \"messages\": []}\n";
    return verdict.exit;
  }
  out << ", \"messages\": [";
  bool first = true;
  for (const CheckMessage& message : verdict.outcome->messages) {
    out << (first ? "" : ", ") << "{\"severity\": \""
        << (message.severity == CheckSeverity::Fault ? "fault" : "warning") << "\", \"field\": "
        << FieldJson(verdict.formId, message.field) << ", \"text\": " << JsonString(Cp1251ToUtf8(message.text)) << "}";
    first = false;
  }
  out << "]}\n";
  return verdict.exit;
}

int CheckDocument(const std::filesystem::path& document, const CheckSources& sources, CheckOutput output,
                  std::ostream& out, std::ostream& errors) {
  const FileVerdict verdict = CheckFile(document, sources, errors);
  return output == CheckOutput::Json ? PrintJson(document, verdict, out, errors) : PrintPlain(verdict, out, errors);
}

}  // namespace

int RunCheckCommand(const std::filesystem::path& document, const CheckSources& sources, std::ostream& out,
                    std::ostream& errors, CheckOutput output) {
  return CheckDocument(document, sources, output, out, errors);
}

int RunCheckCommand(const std::vector<std::filesystem::path>& documents, const CheckSources& sources,
                    std::ostream& out, std::ostream& errors, CheckOutput output) {
  if (documents.size() == 1) return RunCheckCommand(documents.front(), sources, out, errors, output);
  int worst = kExitCorrect;
  for (const std::filesystem::path& document : documents) {
    if (output == CheckOutput::Plain) out << "== " << EscapeInvalidUtf8(document.string()) << '\n';
    out.flush();
    worst = std::max(worst, CheckDocument(document, sources, output, out, errors));
  }
  return worst;
}
