#pragma once
// KOI8-R, the third code page a payment QR string may declare, against the program's
// Windows-1251: the Russian letters, «Ё», the no-break space and a few signs both hold.

#include <optional>
#include <string>
#include <string_view>

// The Windows-1251 text of KOI8-R bytes; a byte Windows-1251 has no sign for (a box
// drawing piece, a mathematical sign) becomes '?' and is counted in `lost` when given.
std::string Koi8rToCp1251(std::string_view text, std::size_t* lost = nullptr);

// The KOI8-R bytes of a Windows-1251 text; nullopt when a sign has no KOI8-R byte.
std::optional<std::string> Cp1251ToKoi8r(std::string_view text);
