#pragma once
// Small exchange files for the tests: written in UTF-8 here, turned into the code page and
// the line ends a case needs.

#include <string>
#include <string_view>

#include "core/CodePage.h"
#include "tests/common/TestText.h"

enum class FixtureBytes { Cp1251, Cp866, Utf8, Utf8WithBom };
enum class FixtureLineEnds { Lf, CrLf, Mixed, Cr };

inline std::string FixtureFile(std::string_view utf8, FixtureBytes bytes = FixtureBytes::Cp1251,
                               FixtureLineEnds ends = FixtureLineEnds::CrLf) {
  std::string encoded;
  switch (bytes) {
    case FixtureBytes::Cp1251: encoded = W(utf8); break;
    case FixtureBytes::Cp866: encoded = Utf8ToCp866(utf8).value(); break;
    case FixtureBytes::Utf8: encoded = std::string(utf8); break;
    case FixtureBytes::Utf8WithBom: encoded = "\xEF\xBB\xBF" + std::string(utf8); break;
  }
  std::string out;
  bool odd = false;
  for (const char c : encoded) {
    if (c != '\n') {
      out += c;
      continue;
    }
    switch (ends) {
      case FixtureLineEnds::Lf: out += '\n'; break;
      case FixtureLineEnds::CrLf: out += "\r\n"; break;
      case FixtureLineEnds::Mixed: out += odd ? "\n" : "\r\n"; break;
      case FixtureLineEnds::Cr: out += '\r'; break;
    }
    odd = !odd;
  }
  return out;
}

// The start of a file as accounting programs write it.
inline constexpr std::string_view kFixtureHeader =
    "1CClientBankExchange\n"
    "ВерсияФормата=1.03\n"
    "Кодировка=Windows\n"
    "Отправитель=Бухгалтерия\n"
    "ДатаНачала=01.12.2026\n"
    "ДатаКонца=19.12.2026\n"
    "РасчСчет=40702810400000012345\n";

// One payment order with the usual keys.
inline constexpr std::string_view kFixtureOrder =
    "СекцияДокумент=Платежное поручение\n"
    "Номер=12\n"
    "Дата=05.12.2026\n"
    "Сумма=1200.50\n"
    "ПлательщикСчет=40702810400000012345\n"
    "ПлательщикИНН=7701234567\n"
    "Плательщик1=ООО Ромашка\n"
    "ПлательщикРасчСчет=40702810400000012345\n"
    "ПлательщикБанк1=ПАО СБЕРБАНК\n"
    "ПлательщикБанк2=г. Москва\n"
    "ПлательщикБИК=044525225\n"
    "ПлательщикКорсчет=30101810400000000225\n"
    "ПолучательСчет=40702810938260104967\n"
    "ПолучательИНН=7707083893\n"
    "Получатель1=ООО Лютик\n"
    "ПолучательРасчСчет=40702810938260104967\n"
    "ПолучательБанк1=ПАО СБЕРБАНК\n"
    "ПолучательБанк2=г. Москва\n"
    "ПолучательБИК=044525225\n"
    "ПолучательКорсчет=30101810400000000225\n"
    "ВидОплаты=01\n"
    "Очередность=5\n"
    "НазначениеПлатежа=Оплата по счету 7 В т.ч. НДС 22% - 216-48\n"
    "КонецДокумента\n";
