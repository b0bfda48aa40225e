#include "office/OfficeSchema.h"

#include <string>
#include <vector>

#include "core/CodePage.h"
#include "office/PgConnection.h"

namespace {

// The program's roles, made once per server (roles belong to the whole cluster). The rights
// are granted table by table below: an accountant is no viewer of every organisation.
constexpr const char* kRoles = R"sql(
DO $roles$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vyr_administrator') THEN CREATE ROLE vyr_administrator NOLOGIN; END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vyr_accountant') THEN CREATE ROLE vyr_accountant NOLOGIN; END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vyr_viewer') THEN CREATE ROLE vyr_viewer NOLOGIN; END IF;
END $roles$;
)sql";

// Each migration leads from the version before it to its own; they run in order, never edited
// once shipped.
struct Migration {
  int version;
  const char* script;
};

constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE SCHEMA vyr;
REVOKE ALL ON SCHEMA vyr FROM PUBLIC;
CREATE TABLE vyr.schema_version (version integer NOT NULL);
INSERT INTO vyr.schema_version VALUES (0);

CREATE TABLE vyr.organisations (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  inn text NOT NULL,
  kpp text NOT NULL DEFAULT '',
  name text NOT NULL DEFAULT '',
  UNIQUE (inn, kpp));
-- The organisations whose documents a login (an accountant) keeps.
CREATE TABLE vyr.organisation_access (
  member name NOT NULL,
  organisation bigint NOT NULL REFERENCES vyr.organisations ON DELETE CASCADE,
  PRIMARY KEY (member, organisation));
-- The next number of a new document of an organisation, form and year.
CREATE TABLE vyr.counters (
  organisation bigint NOT NULL REFERENCES vyr.organisations,
  form text NOT NULL,
  year integer NOT NULL,
  next_number bigint NOT NULL,
  PRIMARY KEY (organisation, form, year));
CREATE TABLE vyr.documents (
  id uuid PRIMARY KEY,
  organisation bigint NOT NULL REFERENCES vyr.organisations,
  form text NOT NULL,
  number text NOT NULL DEFAULT '',
  doc_date date,
  sum_kopecks bigint NOT NULL DEFAULT 0,
  payer_name text NOT NULL DEFAULT '',
  payer_inn text NOT NULL DEFAULT '',
  recipient_name text NOT NULL DEFAULT '',
  recipient_inn text NOT NULL DEFAULT '',
  purpose text NOT NULL DEFAULT '',
  kbk text NOT NULL DEFAULT '',
  fields jsonb NOT NULL,
  version integer NOT NULL DEFAULT 1,
  saved_by name NOT NULL DEFAULT current_user,
  saved_at timestamptz NOT NULL DEFAULT now(),
  workstation text NOT NULL DEFAULT '');
-- The journal's order, latest date first: its first page read straight off the index.
CREATE INDEX documents_by_date ON vyr.documents (doc_date DESC NULLS LAST, number DESC, id);
CREATE INDEX documents_by_organisation ON vyr.documents (organisation, doc_date) INCLUDE (sum_kopecks);
-- The action log: only ever added to.
CREATE TABLE vyr.actions (
  id uuid PRIMARY KEY,
  at timestamptz NOT NULL,
  action smallint NOT NULL CHECK (action BETWEEN 1 AND 5),
  document uuid,
  organisation bigint NOT NULL REFERENCES vyr.organisations,
  form text NOT NULL DEFAULT '',
  number text NOT NULL DEFAULT '',
  doc_date text NOT NULL DEFAULT '',
  workstation text NOT NULL,
  user_name name NOT NULL DEFAULT current_user,
  received_at timestamptz NOT NULL DEFAULT now());
CREATE INDEX actions_by_document ON vyr.actions (document, at DESC);

-- Who saved and when is the server's word, and so is the version: one more at every change.
CREATE FUNCTION vyr.stamp_document() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.saved_by := current_user;
  NEW.saved_at := now();
  IF TG_OP = 'UPDATE' THEN NEW.version := OLD.version + 1; ELSE NEW.version := 1; END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER documents_stamp BEFORE INSERT OR UPDATE ON vyr.documents
  FOR EACH ROW EXECUTE FUNCTION vyr.stamp_document();
CREATE FUNCTION vyr.stamp_action() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.user_name := current_user;
  NEW.received_at := now();
  RETURN NEW;
END $$;
CREATE TRIGGER actions_stamp BEFORE INSERT ON vyr.actions FOR EACH ROW EXECUTE FUNCTION vyr.stamp_action();
CREATE FUNCTION vyr.refuse_action_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'Журнал действий только пополняется: его записи нельзя изменить или удалить'
    USING ERRCODE = '42501';
END $$;
CREATE TRIGGER actions_append_only BEFORE UPDATE OR DELETE ON vyr.actions
  FOR EACH ROW EXECUTE FUNCTION vyr.refuse_action_change();
CREATE TRIGGER actions_no_truncate BEFORE TRUNCATE ON vyr.actions
  FOR EACH STATEMENT EXECUTE FUNCTION vyr.refuse_action_change();

-- Row-level rights by organisation: an administrator and a viewer see every organisation,
-- an accountant those granted to the login; only an administrator and those accountants write.
-- The policies ask the functions once per statement (a subquery of their own), not per row.
CREATE FUNCTION vyr.is_administrator() RETURNS boolean LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT pg_has_role(current_user, 'vyr_administrator', 'USAGE') $$;
CREATE FUNCTION vyr.sees_all() RETURNS boolean LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT pg_has_role(current_user, 'vyr_administrator', 'USAGE') OR pg_has_role(current_user, 'vyr_viewer', 'USAGE') $$;
CREATE FUNCTION vyr.granted() RETURNS bigint[] LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT ARRAY(SELECT a.organisation FROM vyr.organisation_access a WHERE a.member = current_user) $$;
CREATE FUNCTION vyr.writes(org bigint) RETURNS boolean LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT vyr.is_administrator() OR org = ANY (vyr.granted()) $$;
CREATE FUNCTION vyr.sees(org bigint) RETURNS boolean LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT vyr.sees_all() OR org = ANY (vyr.granted()) $$;

ALTER TABLE vyr.organisations ENABLE ROW LEVEL SECURITY;
CREATE POLICY organisations_read ON vyr.organisations FOR SELECT
  USING ((SELECT vyr.sees_all()) OR id = ANY ((SELECT vyr.granted())::bigint[]));
CREATE POLICY organisations_keep ON vyr.organisations FOR ALL USING ((SELECT vyr.is_administrator()));
ALTER TABLE vyr.organisation_access ENABLE ROW LEVEL SECURITY;
CREATE POLICY access_read ON vyr.organisation_access FOR SELECT
  USING (member = current_user OR (SELECT vyr.sees_all()));
CREATE POLICY access_keep ON vyr.organisation_access FOR ALL USING ((SELECT vyr.is_administrator()));
ALTER TABLE vyr.counters ENABLE ROW LEVEL SECURITY;
CREATE POLICY counters_use ON vyr.counters FOR ALL
  USING ((SELECT vyr.is_administrator()) OR organisation = ANY ((SELECT vyr.granted())::bigint[]));
ALTER TABLE vyr.documents ENABLE ROW LEVEL SECURITY;
CREATE POLICY documents_read ON vyr.documents FOR SELECT
  USING ((SELECT vyr.sees_all()) OR organisation = ANY ((SELECT vyr.granted())::bigint[]));
CREATE POLICY documents_add ON vyr.documents FOR INSERT
  WITH CHECK ((SELECT vyr.is_administrator()) OR organisation = ANY ((SELECT vyr.granted())::bigint[]));
CREATE POLICY documents_change ON vyr.documents FOR UPDATE
  USING ((SELECT vyr.is_administrator()) OR organisation = ANY ((SELECT vyr.granted())::bigint[]))
  WITH CHECK ((SELECT vyr.is_administrator()) OR organisation = ANY ((SELECT vyr.granted())::bigint[]));
CREATE POLICY documents_remove ON vyr.documents FOR DELETE USING ((SELECT vyr.is_administrator()));
ALTER TABLE vyr.actions ENABLE ROW LEVEL SECURITY;
CREATE POLICY actions_read ON vyr.actions FOR SELECT
  USING ((SELECT vyr.sees_all()) OR organisation = ANY ((SELECT vyr.granted())::bigint[]));
-- A viewer's printing and export are logged too; saving, import and execution are a writer's.
CREATE POLICY actions_add ON vyr.actions FOR INSERT
  WITH CHECK (vyr.writes(organisation) OR (vyr.sees(organisation) AND action IN (2, 3)));

-- A save: the version check, a new document's number from its counter, the document and
-- its action, in one transaction. The action's id makes a repeated call (a reply lost on the
-- way) do nothing twice.
CREATE FUNCTION vyr.save_document(
    p_id uuid, p_expected integer, p_inn text, p_kpp text, p_form text, p_number text, p_date date,
    p_year integer, p_sum bigint, p_payer_name text, p_payer_inn text, p_recipient_name text,
    p_recipient_inn text, p_purpose text, p_kbk text, p_fields jsonb, p_workstation text,
    p_action uuid, p_at timestamptz)
  RETURNS TABLE (r_outcome text, r_number text, r_version integer, r_saved_by text, r_saved_at timestamptz)
  LANGUAGE plpgsql SET search_path = pg_catalog, vyr AS $$
DECLARE
  v_org bigint;
  v_row record;
  v_number text := coalesce(p_number, '');
BEGIN
  IF NOT has_table_privilege('vyr.documents', 'INSERT') THEN
    RAISE EXCEPTION 'Сохранять документы на сервере вам не разрешено: у вас право только на просмотр журнала'
      USING ERRCODE = '42501';
  END IF;
  IF EXISTS (SELECT 1 FROM vyr.actions a WHERE a.id = p_action) THEN
    RETURN QUERY SELECT 'saved'::text, d.number, d.version, d.saved_by::text, d.saved_at
      FROM vyr.documents d WHERE d.id = p_id;
    RETURN;
  END IF;
  SELECT o.id INTO v_org FROM vyr.organisations o WHERE o.inn = p_inn AND o.kpp = coalesce(p_kpp, '');
  IF v_org IS NULL OR NOT vyr.writes(v_org) THEN
    RAISE EXCEPTION 'Документы организации с ИНН % и КПП % вам на сервере не открыты: организацию заводит и права выдаёт администратор',
      p_inn, coalesce(nullif(p_kpp, ''), '(нет)') USING ERRCODE = '42501';
  END IF;
  SELECT d.version, d.saved_by, d.saved_at, d.number INTO v_row FROM vyr.documents d WHERE d.id = p_id FOR UPDATE;
  IF FOUND THEN
    IF v_row.version <> p_expected THEN
      RETURN QUERY SELECT 'conflict'::text, v_row.number, v_row.version, v_row.saved_by::text, v_row.saved_at;
      RETURN;
    END IF;
    UPDATE vyr.documents d SET organisation = v_org, form = p_form, number = v_number, doc_date = p_date,
        sum_kopecks = p_sum, payer_name = p_payer_name, payer_inn = p_payer_inn,
        recipient_name = p_recipient_name, recipient_inn = p_recipient_inn, purpose = p_purpose, kbk = p_kbk,
        fields = p_fields, workstation = p_workstation
      WHERE d.id = p_id;
  ELSE
    IF v_number = '' THEN
      INSERT INTO vyr.counters AS c (organisation, form, year, next_number) VALUES (v_org, p_form, p_year, 2)
        ON CONFLICT (organisation, form, year) DO UPDATE SET next_number = c.next_number + 1
        RETURNING (c.next_number - 1)::text INTO v_number;
      p_fields := jsonb_set(p_fields, '{NDOC}', to_jsonb(v_number));
    END IF;
    INSERT INTO vyr.documents (id, organisation, form, number, doc_date, sum_kopecks, payer_name, payer_inn,
        recipient_name, recipient_inn, purpose, kbk, fields, workstation)
      VALUES (p_id, v_org, p_form, v_number, p_date, p_sum, p_payer_name, p_payer_inn, p_recipient_name,
        p_recipient_inn, p_purpose, p_kbk, p_fields, p_workstation);
  END IF;
  INSERT INTO vyr.actions (id, at, action, document, organisation, form, number, doc_date, workstation)
    VALUES (p_action, p_at, 1, p_id, v_org, p_form, v_number, coalesce(to_char(p_date, 'DD.MM.YYYY'), ''), p_workstation)
    ON CONFLICT (id) DO NOTHING;
  RETURN QUERY SELECT 'saved'::text, d.number, d.version, d.saved_by::text, d.saved_at
    FROM vyr.documents d WHERE d.id = p_id;
END $$;

-- Any other action (printed, exported, imported, executed); once per id.
CREATE FUNCTION vyr.record_action(
    p_action uuid, p_at timestamptz, p_kind smallint, p_document uuid, p_inn text, p_kpp text, p_form text,
    p_number text, p_date text, p_workstation text)
  RETURNS boolean LANGUAGE plpgsql SET search_path = pg_catalog, vyr AS $$
DECLARE
  v_org bigint;
BEGIN
  SELECT o.id INTO v_org FROM vyr.organisations o WHERE o.inn = p_inn AND o.kpp = coalesce(p_kpp, '');
  IF v_org IS NULL THEN
    RAISE EXCEPTION 'Документы организации с ИНН % и КПП % вам на сервере не открыты: организацию заводит и права выдаёт администратор',
      p_inn, coalesce(nullif(p_kpp, ''), '(нет)') USING ERRCODE = '42501';
  END IF;
  INSERT INTO vyr.actions (id, at, action, document, organisation, form, number, doc_date, workstation)
    VALUES (p_action, p_at, p_kind, p_document, v_org, p_form, p_number, p_date, p_workstation)
    ON CONFLICT (id) DO NOTHING;
  RETURN FOUND;
END $$;

GRANT USAGE ON SCHEMA vyr TO vyr_viewer, vyr_accountant, vyr_administrator;
GRANT SELECT ON ALL TABLES IN SCHEMA vyr TO vyr_viewer, vyr_accountant, vyr_administrator;
GRANT INSERT ON vyr.actions TO vyr_viewer, vyr_accountant, vyr_administrator;
GRANT INSERT, UPDATE ON vyr.documents, vyr.counters TO vyr_accountant, vyr_administrator;
GRANT DELETE ON vyr.documents TO vyr_administrator;
GRANT INSERT, UPDATE, DELETE ON vyr.organisations, vyr.organisation_access TO vyr_administrator;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA vyr FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA vyr TO vyr_viewer, vyr_accountant, vyr_administrator;
)sql"},
    {2, R"sql(
-- Blocks of numbers a workstation takes in advance, to number new documents while it cannot
-- reach the server; each block is taken from the counter at once, so no one else gets them.
CREATE TABLE vyr.reservations (
  organisation bigint NOT NULL REFERENCES vyr.organisations,
  form text NOT NULL,
  year integer NOT NULL,
  first_number bigint NOT NULL,
  last_number bigint NOT NULL,
  workstation text NOT NULL,
  user_name name NOT NULL DEFAULT current_user,
  taken_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (organisation, form, year, first_number));
ALTER TABLE vyr.reservations ENABLE ROW LEVEL SECURITY;
CREATE POLICY reservations_read ON vyr.reservations FOR SELECT USING (vyr.sees(organisation));
CREATE POLICY reservations_add ON vyr.reservations FOR INSERT WITH CHECK (vyr.writes(organisation));
CREATE FUNCTION vyr.reserve_numbers(p_inn text, p_kpp text, p_form text, p_year integer, p_count integer,
    p_workstation text)
  RETURNS bigint LANGUAGE plpgsql SET search_path = pg_catalog, vyr AS $$
DECLARE
  v_org bigint;
  v_first bigint;
BEGIN
  SELECT o.id INTO v_org FROM vyr.organisations o WHERE o.inn = p_inn AND o.kpp = coalesce(p_kpp, '');
  IF v_org IS NULL OR NOT vyr.writes(v_org) THEN
    RAISE EXCEPTION 'Документы организации с ИНН % и КПП % вам на сервере не открыты', p_inn,
      coalesce(nullif(p_kpp, ''), '(нет)') USING ERRCODE = '42501';
  END IF;
  INSERT INTO vyr.counters AS c (organisation, form, year, next_number) VALUES (v_org, p_form, p_year, 1 + p_count)
    ON CONFLICT (organisation, form, year) DO UPDATE SET next_number = c.next_number + p_count
    RETURNING c.next_number - p_count INTO v_first;
  INSERT INTO vyr.reservations (organisation, form, year, first_number, last_number, workstation)
    VALUES (v_org, p_form, p_year, v_first, v_first + p_count - 1, p_workstation);
  RETURN v_first;
END $$;
GRANT SELECT ON vyr.reservations TO vyr_viewer, vyr_accountant, vyr_administrator;
GRANT INSERT ON vyr.reservations TO vyr_accountant, vyr_administrator;
REVOKE ALL ON FUNCTION vyr.reserve_numbers FROM PUBLIC;
GRANT EXECUTE ON FUNCTION vyr.reserve_numbers TO vyr_accountant, vyr_administrator;
)sql"},
    {3, R"sql(
-- The office's counterparty book and gallery of templates, one for every workstation.
CREATE TABLE vyr.counterparties (
  form text NOT NULL,
  party smallint NOT NULL CHECK (party IN (1, 2)),  -- 1 payer, 2 recipient
  inn text NOT NULL,
  account text NOT NULL,
  kpp text NOT NULL DEFAULT '',
  name text NOT NULL DEFAULT '',
  bank_name text NOT NULL DEFAULT '',
  bik text NOT NULL DEFAULT '',
  correspondent text NOT NULL DEFAULT '',
  updated_by name NOT NULL DEFAULT current_user,
  updated_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (form, party, inn, account));
CREATE TABLE vyr.templates (
  rubric text NOT NULL,
  name text NOT NULL,
  form text NOT NULL,
  fields jsonb NOT NULL,
  updated_by name NOT NULL DEFAULT current_user,
  updated_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (rubric, name));
CREATE FUNCTION vyr.stamp_book() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.updated_by := current_user;
  NEW.updated_at := now();
  RETURN NEW;
END $$;
CREATE TRIGGER counterparties_stamp BEFORE INSERT OR UPDATE ON vyr.counterparties
  FOR EACH ROW EXECUTE FUNCTION vyr.stamp_book();
CREATE TRIGGER templates_stamp BEFORE INSERT OR UPDATE ON vyr.templates
  FOR EACH ROW EXECUTE FUNCTION vyr.stamp_book();
GRANT SELECT ON vyr.counterparties, vyr.templates TO vyr_viewer, vyr_accountant, vyr_administrator;
GRANT INSERT, UPDATE ON vyr.counterparties, vyr.templates TO vyr_accountant, vyr_administrator;
GRANT DELETE ON vyr.counterparties, vyr.templates TO vyr_administrator;
REVOKE ALL ON FUNCTION vyr.stamp_book FROM PUBLIC;
)sql"},
    {4, R"sql(
-- The journal's search on the server: the names, the purpose, the INNs and the accounts by
-- full-text search in the Russian configuration (each typed word the start of a word).
ALTER TABLE vyr.documents ADD COLUMN search tsvector GENERATED ALWAYS AS (
  to_tsvector('pg_catalog.russian'::regconfig,
    payer_name || ' ' || recipient_name || ' ' || purpose || ' ' || payer_inn || ' ' || recipient_inn || ' ' ||
    coalesce(fields ->> 'PLAT_ACC', '') || ' ' || coalesce(fields ->> 'POLU_ACC', ''))) STORED;
CREATE INDEX documents_search ON vyr.documents USING gin (search);
-- The documents matching a search, among those the login may see. Row-level security keeps the
-- text-search operator (not leak-proof) away from the index, so the search runs as the owner
-- and applies the login's rights itself; the caller's query is under row-level security again.
-- It answers what the journal's count, sum and order need, read in the same step as the match.
CREATE FUNCTION vyr.search_documents(p_words text)
  RETURNS TABLE (id uuid, doc_date date, number text, form text, sum_kopecks bigint)
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, vyr AS $$
  SELECT d.id, d.doc_date, d.number, d.form, d.sum_kopecks FROM vyr.documents d
  WHERE d.search @@ to_tsquery('pg_catalog.russian',
          (SELECT string_agg(quote_literal(w) || ':*', ' & ') FROM regexp_split_to_table(p_words, ' ') w))
    AND (pg_has_role(session_user, 'vyr_administrator', 'USAGE') OR pg_has_role(session_user, 'vyr_viewer', 'USAGE')
         OR d.organisation IN (SELECT a.organisation FROM vyr.organisation_access a WHERE a.member = session_user)) $$;
REVOKE ALL ON FUNCTION vyr.search_documents FROM PUBLIC;
GRANT EXECUTE ON FUNCTION vyr.search_documents TO vyr_viewer, vyr_accountant, vyr_administrator;
)sql"},
    {5, R"sql(
-- The count and sum of documents per organisation, form and day, kept by the server as
-- documents come, change and go: the journal's totals without reading every document.
CREATE TABLE vyr.day_totals (
  organisation bigint NOT NULL,
  form text NOT NULL,
  day date NOT NULL,  -- '-infinity' for documents without a date
  documents bigint NOT NULL,
  sum_kopecks numeric NOT NULL,
  PRIMARY KEY (organisation, form, day));
CREATE FUNCTION vyr.count_day() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
  SET search_path = pg_catalog, vyr AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    UPDATE vyr.day_totals SET documents = documents - 1, sum_kopecks = sum_kopecks - OLD.sum_kopecks
      WHERE organisation = OLD.organisation AND form = OLD.form AND day = coalesce(OLD.doc_date, '-infinity');
  END IF;
  IF TG_OP IN ('UPDATE', 'INSERT') THEN
    INSERT INTO vyr.day_totals AS t VALUES (NEW.organisation, NEW.form, coalesce(NEW.doc_date, '-infinity'), 1, NEW.sum_kopecks)
      ON CONFLICT (organisation, form, day)
      DO UPDATE SET documents = t.documents + 1, sum_kopecks = t.sum_kopecks + EXCLUDED.sum_kopecks;
  END IF;
  RETURN NULL;
END $$;
REVOKE ALL ON FUNCTION vyr.count_day FROM PUBLIC;
CREATE TRIGGER documents_count_day AFTER INSERT OR UPDATE OF organisation, form, doc_date, sum_kopecks OR DELETE
  ON vyr.documents FOR EACH ROW EXECUTE FUNCTION vyr.count_day();
INSERT INTO vyr.day_totals
  SELECT organisation, form, coalesce(doc_date, '-infinity'), count(*), sum(sum_kopecks) FROM vyr.documents
  GROUP BY 1, 2, 3;
ALTER TABLE vyr.day_totals ENABLE ROW LEVEL SECURITY;
CREATE POLICY day_totals_read ON vyr.day_totals FOR SELECT
  USING ((SELECT vyr.sees_all()) OR organisation = ANY ((SELECT vyr.granted())::bigint[]));
GRANT SELECT ON vyr.day_totals TO vyr_viewer, vyr_accountant, vyr_administrator;

-- The payment report reads a period off an index that holds what it adds up.
CREATE INDEX documents_for_report ON vyr.documents (doc_date)
  INCLUDE (organisation, kbk, recipient_inn, recipient_name, sum_kopecks);
)sql"},
};

// What the database holds besides the program's schema: a few names, for the refusal.
std::vector<std::string> ForeignObjects(PgConnection& connection, std::string* error) {
  PgResult found = connection.Exec(
      "SELECT n.nspname || '.' || c.relname FROM pg_catalog.pg_class c "
      "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
      "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema', 'vyr') AND n.nspname NOT LIKE 'pg\\_%' "
      "UNION ALL SELECT nspname FROM pg_catalog.pg_namespace "
      "WHERE nspname NOT IN ('public', 'pg_catalog', 'information_schema', 'vyr') AND nspname NOT LIKE 'pg\\_%' "
      "UNION ALL SELECT n.nspname || '.' || p.proname || '()' FROM pg_catalog.pg_proc p "
      "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'public' "
      "ORDER BY 1 LIMIT 4");
  std::vector<std::string> names;
  if (!found.Ok()) {
    *error = found.Message();
    return names;
  }
  for (int row = 0; row < found.Rows(); ++row) names.push_back(found.Value(row, 0));
  return names;
}

std::string FromServer(const std::string& utf8) { return Utf8ToCp1251(utf8).value_or(utf8); }

}  // namespace

int OfficeSchemaVersion() { return kMigrations[std::size(kMigrations) - 1].version; }

int ReadOfficeSchemaVersion(PgConnection& connection, std::string* error) {
  PgResult present = connection.Exec("SELECT to_regclass('vyr.schema_version') IS NOT NULL");
  if (!present.Ok()) {
    if (error != nullptr) *error = present.Message();
    return -1;
  }
  if (present.Value(0, 0) != "t") return 0;
  PgResult version = connection.Exec("SELECT max(version) FROM vyr.schema_version");
  if (!version.Ok()) {
    if (error != nullptr) *error = version.Message();
    return -1;
  }
  return version.IsNull(0, 0) ? 0 : std::stoi(version.Value(0, 0));
}

OfficeInitResult InitOfficeDatabase(PgConnection& connection) {
  OfficeInitResult result;
  const auto failed = [&result](std::string_view what, const std::string& reason) {
    result.message = std::string(what) + FromServer(reason);
    return result;
  };
  if (PgResult begun = connection.Exec("BEGIN"); !begun.Ok()) return failed("Сервер не начал транзакцию: "_w, begun.Message());
  // Two initialisations at once: the second waits, then finds the schema made.
  connection.Exec("SELECT pg_advisory_xact_lock(hashtext('vyr office schema'))");
  std::string error;
  const int found = ReadOfficeSchemaVersion(connection, &error);
  if (found < 0) {
    connection.Exec("ROLLBACK");
    return failed("Версию схемы общего журнала прочитать не удалось: "_w, error);
  }
  result.fromVersion = found;
  if (found == 0) {
    PgResult vyrSchema = connection.Exec("SELECT to_regnamespace('vyr') IS NOT NULL");
    const std::vector<std::string> others = ForeignObjects(connection, &error);
    if (!error.empty()) {
      connection.Exec("ROLLBACK");
      return failed("Содержимое базы данных прочитать не удалось: "_w, error);
    }
    if (!others.empty() || vyrSchema.Value(0, 0) == "t") {
      connection.Exec("ROLLBACK");
      std::string names;
      for (const std::string& name : others) names += (names.empty() ? "" : ", ") + FromServer(name);
      if (names.empty()) names = "vyr";
      result.message = std::string("База данных не пуста (в ней есть "_w) + names +
                       std::string("): общий журнал создаётся только в пустой базе данных. Создайте для него новую базу (createdb) "
                       "и укажите её в строке подключения."_w);
      return result;
    }
  }
  if (found > OfficeSchemaVersion()) {
    connection.Exec("ROLLBACK");
    result.message = std::string("Схема общего журнала на сервере новее этой программы (версия "_w) + std::to_string(found) +
                     std::string(", программа знает "_w) + std::to_string(OfficeSchemaVersion()) + std::string("): обновите программу."_w);
    return result;
  }
  if (PgResult roles = connection.ExecScript(kRoles); !roles.Ok()) {
    connection.Exec("ROLLBACK");
    return failed("Роли общего журнала создать не удалось: "_w, roles.Message());
  }
  for (const Migration& migration : kMigrations) {
    if (migration.version <= found) continue;
    PgResult applied = connection.ExecScript(migration.script);
    if (!applied.Ok()) {
      connection.Exec("ROLLBACK");
      return failed("Схему общего журнала создать не удалось: "_w, applied.Message());
    }
    connection.Exec("UPDATE vyr.schema_version SET version = $1", {std::to_string(migration.version)});
  }
  if (PgResult committed = connection.Exec("COMMIT"); !committed.Ok())
    return failed("Схему общего журнала записать не удалось: "_w, committed.Message());
  result.ok = true;
  result.created = found == 0;
  result.message = found == OfficeSchemaVersion()
                       ? std::string("Схема общего журнала уже создана, версия "_w) + std::to_string(found)
                   : found == 0 ? std::string("Общий журнал создан: схема vyr версии "_w) + std::to_string(OfficeSchemaVersion()) +
                                      std::string(", роли vyr_administrator, vyr_accountant, vyr_viewer"_w)
                                : std::string("Схема общего журнала обновлена с версии "_w) + std::to_string(found) + std::string(" до "_w) +
                                      std::to_string(OfficeSchemaVersion());
  return result;
}
