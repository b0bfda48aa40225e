#include "journal/JournalSchema.h"

namespace {

// Dates are YYYYMMDD integers so that a period is a range; sums are kopecks. The full-text
// index takes its texts from the documents table (external content), so they are kept once.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE documents (
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE,
  history_copy INTEGER NOT NULL DEFAULT 0,
  readable INTEGER NOT NULL DEFAULT 1,
  form TEXT NOT NULL DEFAULT '',
  number TEXT NOT NULL DEFAULT '',
  day INTEGER NOT NULL DEFAULT 0,
  payer_name TEXT NOT NULL DEFAULT '',
  payer_inn TEXT NOT NULL DEFAULT '',
  payer_account TEXT NOT NULL DEFAULT '',
  recipient_name TEXT NOT NULL DEFAULT '',
  recipient_inn TEXT NOT NULL DEFAULT '',
  recipient_account TEXT NOT NULL DEFAULT '',
  sum INTEGER NOT NULL DEFAULT 0,
  purpose TEXT NOT NULL DEFAULT '',
  payer_status TEXT NOT NULL DEFAULT '',
  kbk TEXT NOT NULL DEFAULT '',
  last_action INTEGER,
  last_time INTEGER NOT NULL DEFAULT 0
);
-- Counts, totals and the payment report of a period are read from this index alone.
CREATE INDEX documents_by_day ON documents (day, sum, readable, kbk, recipient_inn, recipient_name);
CREATE TABLE actions (
  id INTEGER PRIMARY KEY,
  time INTEGER NOT NULL,
  action INTEGER NOT NULL,
  path TEXT NOT NULL,
  history TEXT NOT NULL,
  form TEXT NOT NULL,
  number TEXT NOT NULL,
  date TEXT NOT NULL
);
CREATE TABLE folders (path TEXT PRIMARY KEY, subfolders INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
CREATE TABLE state (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE VIRTUAL TABLE documents_text USING fts5 (
  payer_name, recipient_name, purpose, payer_inn, recipient_inn, payer_account, recipient_account,
  content = 'documents', content_rowid = 'id', tokenize = 'unicode61'
);
CREATE TRIGGER documents_text_insert AFTER INSERT ON documents BEGIN
  INSERT INTO documents_text (rowid, payer_name, recipient_name, purpose, payer_inn, recipient_inn,
                              payer_account, recipient_account)
  VALUES (new.id, new.payer_name, new.recipient_name, new.purpose, new.payer_inn, new.recipient_inn,
          new.payer_account, new.recipient_account);
END;
CREATE TRIGGER documents_text_delete AFTER DELETE ON documents BEGIN
  INSERT INTO documents_text (documents_text, rowid, payer_name, recipient_name, purpose, payer_inn,
                              recipient_inn, payer_account, recipient_account)
  VALUES ('delete', old.id, old.payer_name, old.recipient_name, old.purpose, old.payer_inn,
          old.recipient_inn, old.payer_account, old.recipient_account);
END;
CREATE TRIGGER documents_text_update AFTER UPDATE ON documents BEGIN
  INSERT INTO documents_text (documents_text, rowid, payer_name, recipient_name, purpose, payer_inn,
                              recipient_inn, payer_account, recipient_account)
  VALUES ('delete', old.id, old.payer_name, old.recipient_name, old.purpose, old.payer_inn,
          old.recipient_inn, old.payer_account, old.recipient_account);
  INSERT INTO documents_text (rowid, payer_name, recipient_name, purpose, payer_inn, recipient_inn,
                              payer_account, recipient_account)
  VALUES (new.id, new.payer_name, new.recipient_name, new.purpose, new.payer_inn, new.recipient_inn,
          new.payer_account, new.recipient_account);
END;
)sql";

// Whether a document was executed before is asked inside the transaction that marks it (the
// action's number 5 is «исполнен»).
constexpr std::string_view kVersion2 = R"sql(
CREATE INDEX actions_executed_originals ON actions (path) WHERE action = 5;
CREATE INDEX actions_executed_copies ON actions (history) WHERE action = 5;
)sql";

// A document's full-text row is rewritten only when one of the texts it indexes changes: a
// new last action or an executed mark rewrites the documents row alone. The columns listed
// are not enough by themselves, since a record sets every column of the row.
constexpr std::string_view kVersion3 = R"sql(
DROP TRIGGER documents_text_update;
CREATE TRIGGER documents_text_update
AFTER UPDATE OF id, payer_name, recipient_name, purpose, payer_inn, recipient_inn, payer_account,
                recipient_account ON documents
WHEN old.id IS NOT new.id OR old.payer_name IS NOT new.payer_name
  OR old.recipient_name IS NOT new.recipient_name OR old.purpose IS NOT new.purpose
  OR old.payer_inn IS NOT new.payer_inn OR old.recipient_inn IS NOT new.recipient_inn
  OR old.payer_account IS NOT new.payer_account OR old.recipient_account IS NOT new.recipient_account
BEGIN
  INSERT INTO documents_text (documents_text, rowid, payer_name, recipient_name, purpose, payer_inn,
                              recipient_inn, payer_account, recipient_account)
  VALUES ('delete', old.id, old.payer_name, old.recipient_name, old.purpose, old.payer_inn,
          old.recipient_inn, old.payer_account, old.recipient_account);
  INSERT INTO documents_text (rowid, payer_name, recipient_name, purpose, payer_inn, recipient_inn,
                              payer_account, recipient_account)
  VALUES (new.id, new.payer_name, new.recipient_name, new.purpose, new.payer_inn, new.recipient_inn,
          new.payer_account, new.recipient_account);
END;
)sql";

// Documents and their sum per day, kept by triggers: the tree of periods and the totals of
// the whole journal or of a period are read from here instead of from every document's row.
// A day without documents has no row.
constexpr std::string_view kVersion4 = R"sql(
CREATE TABLE document_days (day INTEGER PRIMARY KEY, count INTEGER NOT NULL, sum INTEGER NOT NULL);
INSERT INTO document_days (day, count, sum) SELECT day, count(*), sum(sum) FROM documents GROUP BY day;
CREATE TRIGGER document_days_insert AFTER INSERT ON documents BEGIN
  INSERT INTO document_days (day, count, sum) VALUES (new.day, 1, new.sum)
  ON CONFLICT (day) DO UPDATE SET count = count + 1, sum = sum + excluded.sum;
END;
CREATE TRIGGER document_days_delete AFTER DELETE ON documents BEGIN
  UPDATE document_days SET count = count - 1, sum = sum - old.sum WHERE day = old.day;
  DELETE FROM document_days WHERE day = old.day AND count = 0;
END;
CREATE TRIGGER document_days_update AFTER UPDATE OF day, sum ON documents
WHEN old.day IS NOT new.day OR old.sum IS NOT new.sum
BEGIN
  UPDATE document_days SET count = count - 1, sum = sum - old.sum WHERE day = old.day;
  DELETE FROM document_days WHERE day = old.day AND count = 0;
  INSERT INTO document_days (day, count, sum) VALUES (new.day, 1, new.sum)
  ON CONFLICT (day) DO UPDATE SET count = count + 1, sum = sum + excluded.sum;
END;
)sql";

constexpr SchemaStep kSteps[] = {
    {1, kVersion1, true},
    {2, kVersion2, false},
    {3, kVersion3, false},
    {4, kVersion4, false},
};

}  // namespace

std::span<const SchemaStep> JournalSchemaSteps() { return kSteps; }

int JournalSchemaVersion() { return kSteps[std::size(kSteps) - 1].version; }

int JournalSchemaOldestReadable() {
  int version = kSteps[0].version;
  for (const SchemaStep& step : kSteps)
    if (step.rebuildAfter) version = step.version;
  return version;
}
