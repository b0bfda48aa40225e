#pragma once
// The text a value cell prints for a stored field value. Works on ASCII digits, so
// it serves Windows-1251 and UTF-8 texts alike.

#include <string>
#include <string_view>

#include "print/KymLayout.h"

// Sum in figures after the filling rules of the payment documents: rubles and kopecks
// separated by "-", kopecks in two digits ("1500-5" -> "1500-05"); whole rubles are
// followed by "=" ("1500-00" and "1500" -> "1500="). A text that is no sum prints as stored.
std::string PrintedSum(std::string_view stored);

// Dates as DD.MM.YYYY, zero-padded ("5.3.2026" -> "05.03.2026"); "0" (allowed in the tax
// fields) and texts that are no date print as stored.
std::string PrintedDate(std::string_view stored);

// Blanks around the value dropped, then the cell's format applied.
std::string PrintedValue(KymFormat format, std::string_view stored);
