/*
 * Imports employees and wage types from the rows of a mapped CSV file into the database. Both
 * imports check that the required fields are mapped, then let runRows fetch row after row. A row
 * is validated, its values are made storable, the user is asked before an existing record is
 * replaced, and the writes run in one transaction per row, so earlier rows stay stored when a
 * later one fails or the run is cancelled. Importer carries the state shared by these steps:
 * pending notes, counts and the stop flag. PersonalImporter adds the employee tables and an
 * in-memory index of employees.
 */
#include "exchange/stammdatenimport.h"

#include "database/columnlength.h"
#include "database/countedtext.h"
#include "database/data.h"
#include "database/formatting.h"
#include "database/latin1.h"
#include "database/messages.h"
#include "exchange/importlog.h"
#include "masterdata/sharedtransaction.h"

#include <QHash>

namespace {

using Colour = IImportLog::Colour;

// The values are positions in a row and in the mapping's lists, so their order must equal that of
// PersonalImportFields(): Geburtstag is 11 here and "Geburtstag" is entry 11 there. Insert a new
// field at the same place in both.
enum Field {
    Name, Vorname, PersNr, Eintritt, Telbet, Anstellung, Finanzamt, Steuerklasse, Bankname, Blz, Konto, Geburtstag,
    Familienstand, Behinderung, Religion, Geschlecht, Strasse, Hausnr, Plz, Wohnort, Telefon, Fax, Email, Anspruch,
    Resttage, Vorjahr
};

const QString kSkipped = QStringLiteral("übergangen!");

// A replace question whose "to all" answers hold for the rest of the run. Nobody to ask
// means no replacement.
class ReplaceQuestion
{
public:
    // Reduces the five buttons to Yes, No or Cancel, so callers need not know the "to all"
    // answers. Cancel is not remembered, because it ends the run anyway.
    MsgButton ask(const QString& text)
    {
        if (m_all != MsgButton::None)
            return m_all;
        const MsgButton answer = messages().confirm(
            text, MsgButton::Yes | MsgButton::No | MsgButton::Cancel | MsgButton::NoToAll | MsgButton::YesToAll, MsgButton::No);
        if (answer == MsgButton::YesToAll)
            m_all = MsgButton::Yes;
        else if (answer == MsgButton::NoToAll)
            m_all = MsgButton::No;
        return m_all != MsgButton::None ? m_all : answer;
    }

private:
    MsgButton m_all = MsgButton::None;
};

// A positive or negative whole number other than 0; 0 for anything else ("12a", "").
int numberOf(const QString& text)
{
    // A number too large for int fails the conversion as well and gives 0, which the callers treat
    // as a reason to skip the row.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Stores NULL for an empty text instead of an empty string.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// Column/value pairs as the SQL helpers take them.
void put(QVariantList& values, const QString& column, const QVariant& value) { values << column << value; }

// The import of one file: the mapping, the column lengths, the questions, the notes on what
// was stored other than the file has it, and the counts.
class Importer
{
public:
    // Only references are kept, so the data access, the mapping and the log must outlive the
    // importer.
    Importer(TData& data, const TCsvMapping& mapping, IImportLog& log) : m_data(data), m_mapping(mapping), m_log(log) {}

    // Whether a field came from the file (a column or a default value): only those replace
    // what an existing record holds.
    bool given(int field) const
    {
        // A column of 0 means that the field is not mapped. An empty cell in a mapped column still
        // counts as given, so it overwrites the stored value.
        return m_mapping.columns.value(field) > 0 || !m_mapping.defaults.value(field).isEmpty();
    }
    QString fieldName(int field) const { return m_mapping.fields.value(field); }

    // A text as the column can hold it: characters beyond ISO 8859-1 spelt in it, then cut to
    // the column's length; each change noted.
    QString storable(const QString& table, const QString& column, int field, const QString& text)
    {
        // Transliteration comes first because it may change the length of the text; the limit has
        // to be measured on what is really stored.
        QString value = db::transliterateToLatin1(text);
        if (value != text)
            note(QStringLiteral("Feld \"%1\": \"%2\" enthält Zeichen, die die Datenbank nicht speichern kann; gespeichert: \"%3\"")
                     .arg(fieldName(field), text, value));
        const int length = columnLength(table, column);
        // A length of 0 or less switches the cut off. The note is written after truncating, so it
        // shows the shortened text.
        if (length > 0 && value.size() > length) {
            value.truncate(length);
            note(QStringLiteral("Feld \"%1\" ist länger als %2 Zeichen; gespeichert: \"%3\"")
                     .arg(fieldName(field), QString::number(length), value));
        }
        return value;
    }
    // A number of the file; 0 (noted) for a text that is none.
    double number(int field, const QString& text)
    {
        // An empty text is 0 without a note, since nothing from the file is lost.
        if (text.isEmpty())
            return 0;
        const std::optional<double> value = TryParseNumber(text);
        if (!value)
            note(QStringLiteral("Feld \"%1\": \"%2\" ist keine Zahl; gespeichert: 0").arg(fieldName(field), text));
        return value.value_or(0);
    }
    // A date of the file; `otherwise` (noted, with its text) for a text that is none.
    QVariant date(int field, const QString& text, const QDate& reference, const QVariant& otherwise, const QString& otherwiseText)
    {
        // An empty text yields the fallback silently; only unreadable text is worth a note.
        if (text.isEmpty())
            return otherwise;
        const QDate value = ParseTypedDate(text, reference);
        if (value.isValid())
            return value;
        note(QStringLiteral("Feld \"%1\": \"%2\" ist kein gültiges Datum; gespeichert: %3")
                 .arg(fieldName(field), text, otherwiseText));
        return otherwise;
    }
    // Notes wait here until store() logs them or skip() drops them, so the log does not claim
    // "gespeichert" for a row that was not stored.
    void note(const QString& text) { m_notes << text; }

    // Clearing the notes matters: otherwise those of this row would appear under the next row that
    // is stored.
    void skip(const QString& text, Colour colour)
    {
        m_notes.clear();
        m_log.AddLine(text, colour);
        ++m_result.skipped;
    }
    // Asks before an existing record is replaced; false to go on without it (logged), and
    // m_result.stopped after "Abbrechen".
    bool mayReplace(ReplaceQuestion& question, const QString& prefix, const QString& sentence, const QString& detail)
    {
        // The carriage returns break the lines of the question; the log line further down joins
        // the same parts without them.
        QString text = prefix + QLatin1Char('\r') + sentence + QLatin1Char('\r');
        if (!detail.isEmpty())
            text += detail + QLatin1Char('\r');
        const MsgButton answer = question.ask(text + QStringLiteral("Möchten Sie ersetzen?"));
        if (answer == MsgButton::Yes)
            return true;
        // A cancelled row is not counted as skipped. The stop flag ends the loop in runRows, which
        // reports the cancellation.
        if (answer == MsgButton::Cancel)
            m_result.stopped = true;
        else
            skip(prefix + sentence + QStringLiteral(" - ") + kSkipped, Colour::Green);
        return false;
    }
    // Stores a row in one transaction; the notes on its values are logged once it is stored.
    bool store(const QString& prefix, bool isNew, const std::function<bool()>& statements)
    {
        // `statements` must return false on any failure. The row then counts as skipped and its
        // notes are dropped with it.
        if (!InOneTransaction(m_data, statements)) {
            skip(prefix + QStringLiteral("konnte nicht gespeichert werden."), Colour::Red);
            return false;
        }
        ++m_result.imported;
        // Exactly one of the two counters goes up, so `imported` stays the sum of `created` and
        // `updated`.
        ++(isNew ? m_result.created : m_result.updated);
        for (const QString& text : std::as_const(m_notes))
            m_log.AddLine(prefix + text);
        m_notes.clear();
        return true;
    }

    TData& m_data;
    const TCsvMapping& m_mapping;
    IImportLog& m_log;
    TImportResult m_result;

private:
    // Looks a column's length up once per run and answers from the hash after that, under keys
    // such as "MITARBEITER.MA_NAME".
    int columnLength(const QString& table, const QString& column)
    {
        const QString key = table + QLatin1Char('.') + column;
        if (!m_lengths.contains(key))
            m_lengths.insert(key, ColumnLength(m_data, table, column));
        return m_lengths.value(key);
    }

    QHash<QString, int> m_lengths;
    QStringList m_notes;
};

// A record already in the database, with id 0 for none. For wage types `name` holds the number as
// text and `firstName` the wage type's name, following the column order of the query given to
// findBy.
struct Existing
{
    int id = 0;
    QString name;
    QString firstName;
};

// Expects a statement with one parameter and three result columns: key, name, first name. Of
// several matches the first is taken.
Existing findBy(TSqlAccess& sql, const QString& statement, int number)
{
    Existing e;
    if (sql.IBSelect(statement, {number}) > 0) {
        e.id = sql.Query().Value(0, 0).toInt();
        e.name = sql.Query().Value(0, 1).toString().trimmed();
        e.firstName = sql.Query().Value(0, 2).toString().trimmed();
    }
    sql.IBCloseSelect();
    return e;
}

// What a personnel row writes, made storable before the transaction: per table the columns
// to write, which for an existing employee are only those the file brings.
struct PersonalValues
{
    // Already transliterated and cut, ready to be compared with stored names and used for both the
    // employee and the address.
    QString name;
    QString firstName;
    QDate entry;
    // This list and the three below are flat: a column name at each even position, its value right
    // after it.
    QVariantList employee;
    QVariantList address;
    QVariantList place;     // street, house number, postcode and town the file brings, to find the address
    QVariantList vacation;
};

// Imports one employee per row() call. The row is checked, looked up in the index, prepared,
// confirmed if the number exists, and then written to MITARBEITER, ADRESSEN, URLAUB and AUSWEIS in
// one transaction. The index is updated after each stored row, so a number that occurs twice in
// the file is treated as existing the second time.
class PersonalImporter : public Importer
{
public:
    PersonalImporter(TData& data, const TCsvMapping& mapping, IImportLog& log, const QDate& today)
        : Importer(data, mapping, log), m_today(today)
    {
        // Must happen before the first row: the lookups in row() rely on the maps alone.
        readEmployees();
    }

    void row(const QStringList& v)
    {
        const QString prefix = QStringLiteral("%1, %2, %3 - ").arg(v.value(PersNr), v.value(Name), v.value(Vorname));
        const int number = numberOf(v.value(PersNr));
        // Number, surname and entry date are the minimum for a record. The checks come before
        // prepare(), so a rejected row creates no notes.
        if (number == 0)
            return skip(prefix + QStringLiteral("keine PersNr oder falsch, ") + kSkipped, Colour::Red);
        if (v.value(Name).isEmpty())
            return skip(prefix + QStringLiteral("kein Name, ") + kSkipped, Colour::Red);
        if (v.value(Eintritt).isEmpty())
            return skip(prefix + QStringLiteral("kein Eintrittsdatum - ") + kSkipped, Colour::Red);
        const Existing found = m_known.value(number);
        const bool isNew = found.id == 0;
        // Prepared before the comparison below, because the database holds names in their storable
        // form. A surname that was cut on an earlier import would otherwise look like a different
        // person.
        const PersonalValues values = prepare(v, number, isNew);
        if (!isNew) {
            // Without a first name in the file the surname alone tells whether it is the same person.
            const bool sameName =
                found.name == values.name && (!given(Vorname) || found.firstName == values.firstName);
            // The two cases use separate questions, so "yes to all" for known employees does not
            // also overwrite people who merely share a number.
            const bool replace =
                sameName ? mayReplace(m_sameName, prefix, QStringLiteral("Der Mitarbeiter existiert schon."), QString())
                         : mayReplace(m_otherName, prefix,
                                      QStringLiteral("Ein Mitarbeiter mit gleicher Nummer ist bereits vorhanden."),
                                      found.name + QStringLiteral(", ") + found.firstName);
            if (!replace)
                return;
        } else {
            noteNamesake(values);
        }
        // Receives the employee's key from writeEmployee: the existing one, or the new one drawn
        // inside the transaction.
        int stored = found.id;
        if (store(prefix, isNew, [&] { return writeEmployee(values, found.id, stored); })) {
            // Done only after the row was stored, so a failed row does not make its number look
            // taken.
            m_known.insert(number, Existing{stored, values.name, values.firstName});
            m_byName.insert(nameKey(values.name, values.firstName), number);
        }
    }

private:
    // The control character keeps the two parts apart: without it "Jung" + "erMax" and "Junger" +
    // "Max" would give the same key.
    static QString nameKey(const QString& name, const QString& firstName) { return name + QChar(0x1f) + firstName; }

    // The employees by personnel number and by name, read once: a file of thousands of rows
    // does not search the table for each of them.
    void readEmployees()
    {
        TSqlAccess& sql = m_data.Sql;
        // The personnel number comes first in the result and is the key of the map; MA_ID in the
        // second column is the key that the other tables refer to.
        const int found = sql.IBSelect(QStringLiteral("SELECT MA_NR, MA_ID, MA_NAME, MA_VNAME FROM MITARBEITER"));
        TQuery& q = sql.Query();
        for (int r = 0; r < found; ++r) {
            const Existing e{q.Value(r, 1).toInt(), q.Value(r, 2).toString().trimmed(), q.Value(r, 3).toString().trimmed()};
            m_known.insert(q.Value(r, 0).toInt(), e);
            m_byName.insert(nameKey(e.name, e.firstName), q.Value(r, 0).toInt());
        }
        sql.IBCloseSelect();
    }

    // A new employee under the name of one already there (entered by hand, say) is created,
    // and the log names the one of the same name.
    void noteNamesake(const PersonalValues& values)
    {
        // The match is exact, upper and lower case included. If several employees share the name,
        // the number entered last is the one reported.
        const auto namesake = m_byName.constFind(nameKey(values.name, values.firstName));
        if (namesake != m_byName.constEnd())
            note(QStringLiteral("Ein Mitarbeiter mit gleichem Namen ist bereits vorhanden (PersNr %1); "
                                "als neuer Mitarbeiter angelegt.")
                     .arg(*namesake));
    }

    // Does all conversion before the transaction, so that writing has only finished values to pass
    // on. The names are set first because prepareAddress reuses them, which also avoids noting the
    // same change twice.
    PersonalValues prepare(const QStringList& v, int persNr, bool isNew)
    {
        PersonalValues values;
        const QString employee = QStringLiteral("MITARBEITER");
        values.name = storable(employee, QStringLiteral("MA_NAME"), Name, v.value(Name));
        values.firstName = storable(employee, QStringLiteral("MA_VNAME"), Vorname, v.value(Vorname));
        // row() has already rejected an empty date, so today is stored only for a text that is not
        // a date, and the log says so.
        values.entry = date(Eintritt, v.value(Eintritt), m_today, m_today, dateText(m_today)).toDate();
        prepareEmployee(v, persNr, isNew, values);
        prepareAddress(v, isNew, values);
        prepareVacation(v, isNew, values);
        return values;
    }

    void prepareEmployee(const QStringList& v, int persNr, bool isNew, PersonalValues& values)
    {
        const QString table = QStringLiteral("MITARBEITER");
        // Limits the text to the length of its own column and turns an empty one into NULL.
        auto text = [&](const char* column, int field) {
            return textOrNull(storable(table, QString::fromLatin1(column), field, v.value(field)));
        };
        // The value comes as a function so that it is computed only if the column is written.
        // Computing it earlier would add notes about fields that are then left alone.
        auto write = [&](int field, const char* column, const std::function<QVariant()>& value) {
            if (isNew || given(field))
                put(values.employee, QString::fromLatin1(column), value());
        };
        // Number, surname and entry date are written without asking given(), since an import does
        // not start unless they are mapped.
        put(values.employee, QStringLiteral("MA_NR"), persNr);
        put(values.employee, QStringLiteral("MA_NAME"), values.name);
        write(Vorname, "MA_VNAME", [&] { return values.firstName; });
        put(values.employee, QStringLiteral("MA_EINTDAT"), values.entry);
        // SexCode has no result for "unknown": a new employee without this field is stored as "M".
        write(Geschlecht, "MA_SEX", [&] { return SexCode(v.value(Geschlecht)); });
        write(Telbet, "MA_TELBET", [&] { return text("MA_TELBET", Telbet); });
        write(Anstellung, "MA_ANSTELL", [&] { return text("MA_ANSTELL", Anstellung); });
        write(Finanzamt, "MA_FINANZAMT", [&] { return text("MA_FINANZAMT", Finanzamt); });
        write(Steuerklasse, "MA_STEUERKLASS", [&] { return text("MA_STEUERKLASS", Steuerklasse); });
        write(Bankname, "MA_BANK", [&] { return text("MA_BANK", Bankname); });
        write(Blz, "MA_BLZ", [&] { return text("MA_BLZ", Blz); });
        write(Konto, "MA_KONTO", [&] { return text("MA_KONTO", Konto); });
        // An unreadable birthday is stored as NULL, not as today's date as with the entry date.
        write(Geburtstag, "MA_GEBDAT",
              [&] { return date(Geburtstag, v.value(Geburtstag), m_today, QVariant(), QStringLiteral("leer")); });
        write(Familienstand, "MA_FAMSTA", [&] { return textOrNull(MaritalCode(v.value(Familienstand))); });
        write(Behinderung, "MA_BEHINDE", [&] { return number(Behinderung, v.value(Behinderung)); });
        write(Religion, "MA_RELIGION", [&] { return text("MA_RELIGION", Religion); });
    }

    void prepareAddress(const QStringList& v, bool isNew, PersonalValues& values)
    {
        const QString table = QStringLiteral("ADRESSEN");
        // `place` marks the columns that identify an address; the other fields can change without
        // it becoming a different address.
        const struct { int field; const char* column; bool place; } columns[] = {
            {Name, "ADR_NAME1", false},    {Vorname, "ADR_NAME2", false}, {Strasse, "ADR_STRASSE", true},
            {Hausnr, "ADR_HAUSNR", true},  {Plz, "ADR_PLZ", true},        {Wohnort, "ADR_ORT", true},
            {Telefon, "ADR_TEL", false},   {Fax, "ADR_FAX", false},       {Email, "ADR_EMAIL", false},
        };
        for (const auto& c : columns) {
            if (!isNew && !given(c.field))
                continue;
            const QString column = QString::fromLatin1(c.column);
            const QString value = c.field == Name      ? values.name
                                  : c.field == Vorname ? values.firstName
                                                       : storable(table, column, c.field, v.value(c.field));
            // The surname is not empty at this point, so only the other fields can become NULL.
            put(values.address, column, c.field == Name ? QVariant(value) : textOrNull(value));
            // Kept as plain text, not NULL, because addressOf compares it with text read from the
            // database.
            if (c.place)
                put(values.place, column, value);
        }
    }

    // Last year's rest is the carry-over the vacation planning reads ("Urlaubsvorjahr"); the
    // remaining days of the file ("Urlaubsresttage") take its place when the file has none,
    // and are named as not taken over when it has.
    void prepareVacation(const QStringList& v, bool isNew, PersonalValues& values)
    {
        if (isNew || given(Anspruch))
            put(values.vacation, QStringLiteral("URLB_ANZTAGE"), number(Anspruch, v.value(Anspruch)));
        // Without either field in the file, an existing employee's carry-over stays as it is.
        if (!isNew && !given(Vorjahr) && !given(Resttage))
            return;
        const QString lastYear = v.value(Vorjahr);
        const QString rest = v.value(Resttage);
        int field = Vorjahr;
        // With "Urlaubsvorjahr" empty and "Urlaubsresttage" 5, the carry-over is 5. With 3 and 5
        // it is 3, and the 5 is only logged. With both empty it is written as 0.
        if (lastYear.isEmpty() && !rest.isEmpty()) {
            field = Resttage;
            note(QStringLiteral("Urlaubsresttage %1 als Übertrag aus dem Vorjahr gespeichert.").arg(rest));
        } else if (!rest.isEmpty()) {
            note(QStringLiteral("Urlaubsresttage %1 nicht übernommen: der Übertrag aus dem Vorjahr ist das Feld "
                                "\"Urlaubsvorjahr\" (%2).")
                     .arg(rest, lastYear));
        }
        const double carry = number(field, v.value(field));
        // The carry-over is stored in whole days, with halves rounded away from zero: 2.5 becomes
        // 3 and 12.4 becomes 12, each with a note.
        const int days = qRound(carry);
        if (days != carry)
            note(QStringLiteral("Feld \"%1\": %2 Tage; gespeichert als ganze Tage: %3")
                     .arg(fieldName(field), v.value(field), QString::number(days)));
        put(values.vacation, QStringLiteral("URLB_VORJAHR"), days);
    }

    // Runs inside the transaction of store(). `id` returns the key of the employee, which row()
    // needs for the index.
    bool writeEmployee(const PersonalValues& values, int existingId, int& id)
    {
        TSqlAccess& sql = m_data.Sql;
        id = existingId;
        if (id == 0) {
            id = m_data.NewId();
            // No key means that nothing can be inserted; returning false makes store() report the
            // row as not stored.
            if (id <= 0)
                return false;
            // Only a new employee is active by the import; one who left stays so.
            sql.IBInsert(QStringLiteral("MITARBEITER"),
                         QVariantList{QStringLiteral("MA_ID"), id, QStringLiteral("MA_AUSGESCHIE"), 0} + values.employee);
        } else {
            sql.IBUpdate(QStringLiteral("MITARBEITER"), values.employee, {QStringLiteral("MA_ID="), id});
        }
        const bool isNew = existingId == 0;
        // The employee comes first because the other three tables refer to its key. The chain ends
        // at the first failure, so no further statement runs after an error.
        return sql.LastOk() && writeAddress(values, id, isNew) && writeVacation(values, id, isNew)
               && writeBadge(values, id, isNew);
    }

    // The address to update: the only one, or the one at the place the file gives; 0 for none.
    int addressOf(const PersonalValues& values, int employee, bool& ok)
    {
        TSqlAccess& sql = m_data.Sql;
        const int found = sql.IBSelect(QStringLiteral("SELECT ADR_ID, ADR_STRASSE, ADR_HAUSNR, ADR_PLZ, ADR_ORT FROM ADRESSEN "
                                                      "WHERE ADR_MANR = ? ORDER BY ADR_ID"),
                                       {employee});
        // `ok` separates a failed query from an employee without an address, since both return 0.
        ok = sql.LastOk();
        int target = 0;
        TQuery& q = sql.Query();
        const QStringList columns{QStringLiteral("ADR_STRASSE"), QStringLiteral("ADR_HAUSNR"), QStringLiteral("ADR_PLZ"),
                                  QStringLiteral("ADR_ORT")};
        // Takes the first match by ascending ADR_ID. If the file brings no place fields the inner
        // loop does not run, so `samePlace` stays true and the address with the lowest key is
        // used.
        for (int r = 0; ok && r < found && target == 0; ++r) {
            bool samePlace = true;
            for (qsizetype i = 0; i + 1 < values.place.size(); i += 2) {
                // The result has ADR_ID in column 0, hence the + 1: ADR_PLZ is at index 2 of the
                // list and in column 3 of the result.
                const int c = int(columns.indexOf(values.place[i].toString())) + 1;
                samePlace = samePlace && q.Value(r, c).toString().trimmed() == values.place[i + 1].toString();
            }
            // A single address is updated even if the place differs, which covers a move. With
            // several addresses and no match, 0 leads writeAddress to add another one.
            if (found == 1 || samePlace)
                target = q.Value(r, 0).toInt();
        }
        sql.IBCloseSelect();
        return target;
    }

    bool writeAddress(const PersonalValues& values, int employee, bool isNew)
    {
        TSqlAccess& sql = m_data.Sql;
        bool ok = true;
        // A new employee cannot have an address yet, so the search is skipped and `ok` keeps its
        // initial true.
        const int target = isNew ? 0 : addressOf(values, employee, ok);
        if (!ok)
            return false;
        if (target != 0) {
            sql.IBUpdate(QStringLiteral("ADRESSEN"), values.address, {QStringLiteral("ADR_ID="), target});
            return sql.LastOk();
        }
        const int id = m_data.NewId();
        if (id <= 0)
            return false;
        // For an existing employee this list holds only the fields that the file brings; the
        // remaining columns are not set here.
        sql.IBInsert(QStringLiteral("ADRESSEN"), QVariantList{QStringLiteral("ADR_ID"), id, QStringLiteral("ADR_MANR"), employee}
                                                      + values.address);
        return sql.LastOk();
    }

    bool writeVacation(const PersonalValues& values, int employee, bool isNew)
    {
        TSqlAccess& sql = m_data.Sql;
        // Vacation is kept in one row per employee and year. The import touches only the year of
        // `m_today`, so the carry-over lands in that year's row.
        const int year = m_today.year();
        const int row = isNew ? 0
                              : sql.IB_Read(QStringLiteral("URLAUB"), QStringLiteral("UR_ID"),
                                            {QStringLiteral("MA_ID="), employee, QStringLiteral("URLB_JAHR="), year});
        if (!sql.LastOk())
            return false;
        if (row > 0) {
            // Nothing to change, and an update without columns must not be sent.
            if (values.vacation.isEmpty())
                return true;
            sql.IBUpdate(QStringLiteral("URLAUB"), values.vacation, {QStringLiteral("UR_ID="), row});
            return sql.LastOk();
        }
        const int id = m_data.NewId();
        if (id <= 0)
            return false;
        // A new row: what the file does not bring starts at 0.
        QVariantList columns{QStringLiteral("UR_ID"), id, QStringLiteral("MA_ID"), employee, QStringLiteral("URLB_JAHR"), year,
                             QStringLiteral("URLB_VERFG"), 0};
        for (const char* column : {"URLB_ANZTAGE", "URLB_VORJAHR"}) {
            // Finds the column name in the flat list and takes the entry after it. For
            // {"URLB_ANZTAGE", 30, "URLB_VORJAHR", 5} the second name is at 2 and its value at 3.
            const qsizetype at = values.vacation.indexOf(QString::fromLatin1(column));
            put(columns, QString::fromLatin1(column), at >= 0 ? values.vacation[at + 1] : QVariant(0));
        }
        sql.IBInsert(QStringLiteral("URLAUB"), columns);
        return sql.LastOk();
    }

    bool writeBadge(const PersonalValues& values, int employee, bool isNew)
    {
        TSqlAccess& sql = m_data.Sql;
        // Gives an employee without a badge record one that begins on the entry date. Existing
        // badges are left alone, even if the file brings a new entry date.
        const int badges = isNew ? 0 : sql.Ibcount(QStringLiteral("AUSWEIS"), {QStringLiteral("AW_MAID="), employee});
        if (!sql.LastOk())
            return false;
        if (badges > 0)
            return true;
        const int id = m_data.NewId();
        if (id <= 0)
            return false;
        sql.IBInsert(QStringLiteral("AUSWEIS"),
                     {QStringLiteral("AW_ID"), id, QStringLiteral("AW_MAID"), employee, QStringLiteral("AW_NR"), QString(),
                      QStringLiteral("AW_TERM1"), QStringLiteral("1"), QStringLiteral("AW_TERM2"), QStringLiteral("1"),
                      QStringLiteral("AW_TERM3"), QStringLiteral("1"), QStringLiteral("AW_TERM4"), QStringLiteral("1"),
                      QStringLiteral("AW_BEGIN"), values.entry});
        return sql.LastOk();
    }

    // Serves as reference for typed dates, as fallback for the entry date and as source of the
    // vacation year, so one run uses the same day throughout.
    QDate m_today;
    // Keyed by MA_NR, not by MA_ID; a missing number yields a default Existing with id 0, which
    // row() reads as new.
    QHash<int, Existing> m_known;
    QHash<QString, int> m_byName;
    ReplaceQuestion m_sameName;
    ReplaceQuestion m_otherName;
};

// Runs the rows with progress and cancel; the summary at the end.
template <class Row>
// `one` and `many` name what was imported, as CountedText() takes them.
TImportResult runRows(Importer& importer, ICsvRows& rows, const Row& row, const QString& one, const QString& many)
{
    IImportLog& log = importer.m_log;
    // Only scales the progress bar. The loop itself ends when next() finds no further row.
    const int count = rows.count();
    log.SetMaximum(count);
    QStringList values;
    for (int i = 0; !importer.m_result.stopped; ++i) {
        log.SetProgress(i);
        // Asked between rows, before the next one is fetched, so a row is either processed
        // completely or not at all.
        if (log.Cancelled()) {
            importer.m_result.stopped = true;
            break;
        }
        if (!rows.next(values))
            break;
        // May set the stop flag through mayReplace, which the loop condition sees before another
        // row is read.
        row(values);
    }
    log.SetProgress(count);
    const TImportResult& result = importer.m_result;
    log.AddLine(QString());
    // The summary appears after a cancelled run too, because the rows stored before it remain in
    // the database.
    log.AddLine(CountedText(result.imported, one, many));
    log.AddLine(QStringLiteral("Davon %1 neu angelegt und %2 aktualisiert.").arg(result.created).arg(result.updated));
    if (result.skipped > 0)
        log.AddLine(CountedText(result.skipped, QStringLiteral("1 Zeile wurde nicht importiert."),
                                QStringLiteral("%1 Zeilen wurden nicht importiert.")));
    if (result.stopped)
        log.AddLine(QStringLiteral("Der Import wurde abgebrochen; die Zeilen davor sind gespeichert."), Colour::Red);
    return result;
}

bool requireMapped(const TCsvMapping& mapping, IImportLog& log, const QList<QPair<QString, QString>>& required)
{
    for (const auto& [field, message] : required) {
        // Reports the first missing field only, in the order in which the caller lists them.
        if (!mapping.isMapped(field)) {
            log.AddLine(message, Colour::Red);
            return false;
        }
    }
    return true;
}

} // namespace

const QStringList& PersonalImportFields()
{
    // The position of each name is its number in the enum Field above; the texts are also what
    // requireMapped looks for and what the notes show.
    static const QStringList fields{
        QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("PersNr"), QStringLiteral("Eintrittsdatum"),
        QStringLiteral("Betriebstel."), QStringLiteral("Anstellung"), QStringLiteral("Finanzamt"), QStringLiteral("Steuerklasse"),
        QStringLiteral("Bankname"), QStringLiteral("BLZ"), QStringLiteral("Kontonummer"), QStringLiteral("Geburtstag"),
        QStringLiteral("Familienstand"), QStringLiteral("Behinderungsgrad"), QStringLiteral("Religion"),
        QStringLiteral("Geschlecht"), QStringLiteral("Strasse"), QStringLiteral("Hausnr"), QStringLiteral("PLZ"),
        QStringLiteral("Wohnort"), QStringLiteral("Telefon"), QStringLiteral("Fax"), QStringLiteral("E-Mail"),
        QStringLiteral("Urlaubsanspruch"), QStringLiteral("Urlaubsresttage"), QStringLiteral("Urlaubsvorjahr")};
    return fields;
}

const QStringList& LohnartImportFields()
{
    // Position 0 is the number and position 1 the name; ImportLohnarten reads its rows by these
    // two indexes.
    static const QStringList fields{QStringLiteral("Nummer"), QStringLiteral("Bezeichnung")};
    return fields;
}

QString SexCode(const QString& text)
{
    // Only the first character decides, whatever its case: "weiblich", "Frau" and "0" give "W",
    // "divers" gives "D". Anything else, including an empty text, gives "M".
    const QString upper = text.trimmed().toUpper();
    if (upper.startsWith(QLatin1Char('0')) || upper.startsWith(QLatin1Char('F')) || upper.startsWith(QLatin1Char('W')))
        return QStringLiteral("W");
    if (upper.startsWith(QLatin1Char('D')))
        return QStringLiteral("D");
    return QStringLiteral("M");
}

QString MaritalCode(const QString& text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty())
        return {};
    // One of these four initials settles it, so "ledig" gives "l" and a bare "G" gives "g".
    switch (upper.at(0).unicode()) {
    case 'G': return QStringLiteral("g");
    case 'H': return QStringLiteral("h");
    case 'L': return QStringLiteral("l");
    case 'W': return QStringLiteral("w");
    default: break;
    }
    // Words starting with V need more than the initial: "verheiratet" contains VERH and gives "h",
    // "verwitwet" contains VERW and gives "w". What matches nothing returns an empty text, which
    // the caller stores as NULL.
    if (upper.contains(QLatin1String("VERH")))
        return QStringLiteral("h");
    if (upper.contains(QLatin1String("VERW")))
        return QStringLiteral("w");
    return {};
}

TImportResult ImportPersonal(TData& data, const TCsvMapping& mapping, const QList<QStringList>& rows, IImportLog& log,
                             const QDate& today)
{
    // Wraps the list as a row source so that both overloads share one import. It lives on the
    // stack, which suffices because the import finishes before this function returns.
    TCsvListRows source(rows);
    return ImportPersonal(data, mapping, source, log, today);
}

TImportResult ImportLohnarten(TData& data, const TCsvMapping& mapping, const QList<QStringList>& rows, IImportLog& log)
{
    TCsvListRows source(rows);
    return ImportLohnarten(data, mapping, source, log);
}

TImportResult ImportPersonal(TData& data, const TCsvMapping& mapping, ICsvRows& rows, IImportLog& log, const QDate& today)
{
    // Checked before the importer is created, so an incomplete mapping costs no reading of the
    // employees.
    if (!requireMapped(mapping, log,
                       {{QStringLiteral("Name"), QStringLiteral("Der Name des Mitarbeiters muss angegeben werden.")},
                        {QStringLiteral("Eintrittsdatum"),
                         QStringLiteral("Das Eintrittsdatum des Mitarbeiters muss angegeben werden.")},
                        {QStringLiteral("PersNr"), QStringLiteral("Die Personalnummer des Mitarbeiters muss\rangegeben werden.")}})) {
        // The result has its stop flag set and no rows counted; the log then holds just the
        // message about the missing field, without a summary.
        TImportResult stopped;
        stopped.stopped = true;
        return stopped;
    }
    PersonalImporter importer(data, mapping, log, today);
    return runRows(importer, rows, [&](const QStringList& v) { importer.row(v); },
                   QStringLiteral("1 Mitarbeiter wurde importiert."), QStringLiteral("%1 Mitarbeiter wurden importiert."));
}

TImportResult ImportLohnarten(TData& data, const TCsvMapping& mapping, ICsvRows& rows, IImportLog& log)
{
    if (!requireMapped(mapping, log,
                       {{QStringLiteral("Nummer"), QStringLiteral("Die Nummer der Lohnart muss angegeben werden.")},
                        {QStringLiteral("Bezeichnung"), QStringLiteral("Die Bezeichnung der Lohnart muss angegeben werden.")}})) {
        TImportResult stopped;
        stopped.stopped = true;
        return stopped;
    }
    // The base class is enough here, as a wage type is a single row in a single table.
    Importer importer(data, mapping, log);
    // Separate for the same reason as with employees: "to all" for an unchanged wage type must not
    // cover one whose name differs. Both live outside the lambda so that the answers last for the
    // whole run.
    ReplaceQuestion same, other;
    auto row = [&](const QStringList& v) {
        const QString prefix = QStringLiteral("%1, %2 - ").arg(v.value(0), v.value(1));
        const int number = numberOf(v.value(0));
        if (number == 0)
            return importer.skip(prefix + QStringLiteral("keine Nummer oder falsch, ") + kSkipped, Colour::Red);
        if (v.value(1).isEmpty())
            return importer.skip(prefix + QStringLiteral("keine Bezeichnung, ") + kSkipped, Colour::Red);
        // Made storable before the comparison, so that a name shortened by an earlier import is
        // recognised as the same one.
        const QString name = importer.storable(QStringLiteral("LOHNARTEN"), QStringLiteral("LA_NAME"), 1, v.value(1));
        // Read from the database for each row, so a number that occurs twice in the file is found
        // the second time as well.
        const Existing found =
            findBy(data.Sql, QStringLiteral("SELECT LA_ID, LA_NR, LA_NAME FROM LOHNARTEN WHERE LA_NR = ?"), number);
        if (found.id != 0) {
            // `found.name` is the number as text here, and `found.firstName` the stored name. As
            // the query searched by that number, the name is what decides.
            const bool sameName = found.name == QString::number(number) && found.firstName == name;
            const bool replace = sameName ? importer.mayReplace(same, prefix, QStringLiteral("Die Lohnart existiert schon."), {})
                                          : importer.mayReplace(other, prefix,
                                                                QStringLiteral("Eine Lohnart mit gleicher Nummer ist bereits vorhanden."),
                                                                found.name + QStringLiteral(", ") + found.firstName);
            if (!replace)
                return;
        }
        // The key found above selects between update and insert, and the same test tells store()
        // which counter to raise.
        importer.store(prefix, found.id == 0, [&] {
            if (found.id != 0) {
                data.Sql.IBUpdate(QStringLiteral("LOHNARTEN"), {QStringLiteral("LA_NR"), number, QStringLiteral("LA_NAME"), name},
                                  {QStringLiteral("LA_ID="), found.id});
                return data.Sql.LastOk();
            }
            // Drawn only for a new wage type, inside the transaction; a failure makes store() log
            // the row as not stored.
            const int id = data.NewId();
            if (id <= 0)
                return false;
            data.Sql.IBInsert(QStringLiteral("LOHNARTEN"),
                              {QStringLiteral("LA_ID"), id, QStringLiteral("LA_NR"), number, QStringLiteral("LA_NAME"), name});
            return data.Sql.LastOk();
        });
    };
    return runRows(importer, rows, row, QStringLiteral("1 Lohnart wurde importiert."),
                   QStringLiteral("%1 Lohnarten wurden importiert."));
}
