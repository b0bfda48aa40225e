#pragma once
// The code page of an exchange file, decided by its bytes: bank clients declare
// "Кодировка=Windows" over UTF-8, misspell the key's value or leave it out, and append
// UTF-8 lines to Windows-1251 files.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "exchange/BankExchange.h"

struct DecodedExchange {
  ExchangeEncoding encoding = ExchangeEncoding::Windows1251;
  // The file in Windows-1251 with its line ends as they were; `text` points into the
  // input when nothing had to be converted, into `converted` otherwise.
  std::string converted;
  std::string_view text;
  std::vector<std::string> notes;
};

// The byte-order mark is dropped; a whole file that is UTF-8 is read as UTF-8; otherwise
// the code page (1251 or 866) in which the format's keys can be read; single UTF-8 lines
// in a Windows-1251 file are read as UTF-8. Characters that Windows-1251 cannot hold
// become "?", and each such line is noted.
void DecodeExchangeBytes(std::string_view bytes, DecodedExchange& decoded);

// The same decision for a file read line by line (lines without their ends, the first with its
// byte-order mark): every line noted, then the encoding decided, then each line decoded.
struct ExchangeEncodingEvidence {
  bool wellFormedUtf8 = true;  // every line so far
  bool multibyte = false;      // some character outside ASCII
  std::size_t sniffed = 0;     // bytes of the file's start whose keys were counted
  std::size_t cp1251Keys = 0, cp866Keys = 0;
};
void NoteExchangeLine(ExchangeEncodingEvidence& evidence, std::string_view line);
ExchangeEncoding DecidedExchangeEncoding(const ExchangeEncodingEvidence& evidence);
// One line (the byte-order mark of the first dropped by the caller) in Windows-1251, into
// `out`; `note` receives what DecodeExchangeBytes notes of the line, when anything.
void DecodeExchangeLine(std::string_view line, ExchangeEncoding encoding, std::string& out, std::string_view& note);
// The byte-order mark the first line may start with.
inline constexpr std::string_view kExchangeByteOrderMark = "\xEF\xBB\xBF";
// Each line of a file in the exchange format (an exchange file, a statement), read in bounded
// blocks and numbered from 1, the first one's byte-order mark dropped, to `take` until it
// returns false; a line over `lineLimit` bytes comes empty with `tooLong`. False when the file
// cannot be read (`error` says why).
bool EachExchangeFileLine(const std::filesystem::path& file, std::size_t lineLimit, std::error_code& error,
                          const std::function<bool(std::size_t number, std::string_view line, bool tooLong)>& take);
