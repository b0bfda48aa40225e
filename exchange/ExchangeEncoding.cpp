#include "exchange/ExchangeEncoding.h"

#include <array>

#include "core/CodePage.h"
#include "core/LineReader.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = kExchangeByteOrderMark;
// Only the start of a file is searched for the keys that tell its code page.
constexpr std::size_t kSniffedBytes = 64 * 1024;

// True when the text is well-formed UTF-8; `multibyte` tells whether it has any
// character outside ASCII.
bool IsUtf8(std::string_view text, bool& multibyte) {
  multibyte = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    if (lead >= 0xC2 && lead <= 0xDF) extra = 1;
    else if (lead >= 0xE0 && lead <= 0xEF) extra = 2;
    else if (lead >= 0xF0 && lead <= 0xF4) extra = 3;
    else return false;
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
    multibyte = true;
  }
  return true;
}

// UTF-8 to Windows-1251, "?" for what it cannot hold; `replaced` tells whether it happened.
void AppendUtf8AsCp1251(std::string_view text, std::string& out, bool& replaced) {
  for (std::size_t pos = 0; pos < text.size();) {
    const int byte = codepage_detail::CodePointToCp1251Byte(codepage_detail::DecodeUtf8(text, pos));
    if (byte < 0) replaced = true;
    out += byte < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(byte));
  }
}

// A few keys every exchange file holds, in both code pages.
struct KeySpellings {
  std::array<std::string, 4> cp1251;
  std::array<std::string, 4> cp866;
  KeySpellings() {
    const std::string_view keys[] = {"СекцияДокумент"_w, "КонецДокумента"_w, "ВерсияФормата"_w, "Кодировка"_w};
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
      cp1251[i] = std::string(keys[i]);
      cp866[i] = Utf8ToCp866(Cp1251ToUtf8(keys[i])).value_or(std::string());
    }
  }
};

// Lines of the start of the text that begin with one of the keys.
std::size_t CountHits(std::string_view text, const std::array<std::string, 4>& keys) {
  std::size_t hits = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    for (const std::string& key : keys)
      if (!key.empty() && line.starts_with(key)) ++hits;
    begin = end + 1;
  }
  return hits;
}

std::string LineNote(std::size_t line, std::string_view text) {
  return std::string("строка "_w) + std::to_string(line) + ": " + std::string(text);
}

}  // namespace

void DecodeExchangeBytes(std::string_view bytes, DecodedExchange& decoded) {
  decoded.notes.clear();
  decoded.converted.clear();
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());

  bool multibyte = false;
  if (IsUtf8(bytes, multibyte) && multibyte) {
    decoded.encoding = ExchangeEncoding::Utf8;
    decoded.converted.reserve(bytes.size());
    std::size_t line = 1;
    for (std::size_t start = 0; start < bytes.size();) {
      std::size_t end = bytes.find('\n', start);
      end = end == std::string_view::npos ? bytes.size() : end + 1;
      bool replaced = false;
      AppendUtf8AsCp1251(bytes.substr(start, end - start), decoded.converted, replaced);
      if (replaced) decoded.notes.push_back(LineNote(line, "знаки, которых нет в Windows-1251, заменены на «?»"_w));
      start = end;
      ++line;
    }
    decoded.text = decoded.converted;
    return;
  }

  static const KeySpellings spellings;
  const std::string_view start = bytes.substr(0, kSniffedBytes);
  if (CountHits(start, spellings.cp866) > CountHits(start, spellings.cp1251)) {
    decoded.encoding = ExchangeEncoding::Dos866;
    decoded.converted = Cp866ToCp1251(bytes);
    decoded.text = decoded.converted;
    return;
  }

  // Windows-1251, where a line may still have been appended in UTF-8.
  decoded.encoding = ExchangeEncoding::Windows1251;
  decoded.text = bytes;
  std::size_t copied = 0;
  std::size_t line = 1;
  for (std::size_t begin = 0; begin < bytes.size(); ++line) {
    std::size_t end = bytes.find('\n', begin);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view text = bytes.substr(begin, end - begin);
    if (IsUtf8(text, multibyte) && multibyte) {
      decoded.converted.append(bytes.substr(copied, begin - copied));
      bool replaced = false;
      AppendUtf8AsCp1251(text, decoded.converted, replaced);
      copied = end;
      decoded.notes.push_back(LineNote(line, "текст в UTF-8 прочитан как UTF-8"_w));
    }
    begin = end;
  }
  if (copied > 0) {
    decoded.converted.append(bytes.substr(copied));
    decoded.text = decoded.converted;
  }
}

void NoteExchangeLine(ExchangeEncodingEvidence& evidence, std::string_view line) {
  if (evidence.sniffed == 0 && line.starts_with(kUtf8ByteOrderMark)) line.remove_prefix(kUtf8ByteOrderMark.size());
  bool multibyte = false;
  if (evidence.wellFormedUtf8) {
    evidence.wellFormedUtf8 = IsUtf8(line, multibyte);
    evidence.multibyte = evidence.multibyte || multibyte;
  }
  if (evidence.sniffed < kSniffedBytes) {
    static const KeySpellings spellings;
    const std::string_view start = line.substr(0, kSniffedBytes - evidence.sniffed);
    evidence.cp1251Keys += CountHits(start, spellings.cp1251);
    evidence.cp866Keys += CountHits(start, spellings.cp866);
    evidence.sniffed += start.size() + 1;
  }
}

ExchangeEncoding DecidedExchangeEncoding(const ExchangeEncodingEvidence& evidence) {
  if (evidence.wellFormedUtf8 && evidence.multibyte) return ExchangeEncoding::Utf8;
  if (evidence.cp866Keys > evidence.cp1251Keys) return ExchangeEncoding::Dos866;
  return ExchangeEncoding::Windows1251;
}

void DecodeExchangeLine(std::string_view line, ExchangeEncoding encoding, std::string& out, std::string_view& note) {
  out.clear();
  note = {};
  bool replaced = false, multibyte = false;
  switch (encoding) {
    case ExchangeEncoding::Utf8:
      AppendUtf8AsCp1251(line, out, replaced);
      if (replaced) note = "знаки, которых нет в Windows-1251, заменены на «?»"_w;
      return;
    case ExchangeEncoding::Dos866:
      out = Cp866ToCp1251(line);
      return;
    case ExchangeEncoding::Windows1251:
      if (IsUtf8(line, multibyte) && multibyte) {
        AppendUtf8AsCp1251(line, out, replaced);
        note = "текст в UTF-8 прочитан как UTF-8"_w;
      } else {
        out.assign(line);
      }
  }
}

bool EachExchangeFileLine(const std::filesystem::path& file, std::size_t lineLimit, std::error_code& error,
                          const std::function<bool(std::size_t number, std::string_view line, bool tooLong)>& take) {
  LineReader reader(lineLimit, true, LineReader::Ends::FeedOrReturn);
  if (!reader.Open(file, error)) return false;
  std::string_view line;
  std::uint64_t start = 0;
  for (std::size_t number = 1;; ++number) {
    const LineReader::Step step = reader.Next(line, start);
    if (step == LineReader::Step::End) return true;
    if (step == LineReader::Step::Failed) {
      error = reader.Error();
      return false;
    }
    if (number == 1 && line.starts_with(kExchangeByteOrderMark)) line.remove_prefix(kExchangeByteOrderMark.size());
    if (!take(number, step == LineReader::Step::Line ? line : std::string_view(), step == LineReader::Step::TooLong))
      return true;
  }
}
