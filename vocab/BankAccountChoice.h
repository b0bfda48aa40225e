#pragma once
// Which of a participant's accounts the form's correspondent account field receives.

#include <string>
#include <string_view>
#include <vector>

#include "vocab/BankRecord.h"

// A treasury office (PtType 52) gives its single treasury account (UTRA, 40102...),
// every other participant its correspondent account (CRSA). An account excluded from the
// directory (ACDL, or DateOut on or before today) is passed over while another of the
// kind is in force. Empty when the participant has none (a Bank of Russia unit).
// `today` is DD.MM.YYYY; an empty one excludes nobody by date.
std::string CorrespondentAccountOf(const BankRecord& record, std::string_view today);

// The other accounts of that kind in force, when there are more than one (a treasury office
// with two ЕКС): the form takes the first, these are shown beside it.
std::vector<std::string> OtherCorrespondentAccounts(const BankRecord& record, std::string_view today);

// The date DD.MM.YYYY as YYYYMMDD; 0 when the text is not such a date.
int DirectoryDayNumber(std::string_view date);
// Today (the program's clock) as DD.MM.YYYY, the form the directory's dates take here.
std::string TodayForDirectory();
