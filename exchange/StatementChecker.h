#pragma once
// The check of a statement (StatementCheck), taken operation by operation: a statement read
// from a file line by line is checked without its operations kept. Texts are Windows-1251.

#include "exchange/BankStatement.h"

class StatementChecker {
 public:
  // `statement` holds the accounts now and what was read of the file by Finish(); it stays
  // alive as long as the checker.
  explicit StatementChecker(const StatementReadResult& statement);
  void Add(const StatementOperation& operation);
  StatementCheck Finish();

 private:
  const StatementReadResult& statement_;
  StatementCheck check_;
};
