// The schema of a new database, read back from the server's system tables and compared
// line by line with the expected schema in data/schema_v43.txt (its header describes the
// line format).

#include "database/dberror.h"
#include "tests/support/testdatabase.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace testing_support;

namespace {

// Turns the system tables of a Firebird database into a canonical list of text lines and reports
// how that list differs from a stored one. The free functions at the top normalize single values
// (names, defaults, expressions, types). SchemaDump runs the queries and assembles the lines
// through them, with all() fixing the order of the sections. The comparison depends on that order,
// so the queries and sorts below must give the same sequence on each run. The last two tests check
// what the dump leaves out: the value of the version generator and the values the flag domains
// accept.
constexpr int kIso8859_1 = 21;   // RDB$CHARACTER_SET_ID of ISO8859_1

// System tables store names in fixed-width columns padded with blanks, so names are trimmed before
// they are compared or used as parameters. A null becomes an empty string.
QString text(const QVariant& v) { return v.toString().trimmed(); }
QString joined(const QStringList& parts) { return parts.join(QLatin1Char(' ')); }

// "DEFAULT 0" / "default 0" -> "0"
QString defaultValue(const QVariant& source)
{
    // Line breaks and repeated blanks collapse first, so the anchored pattern finds the keyword at
    // the very start: "  default\n 0" becomes "default 0" and then "0".
    QString s = source.toString().simplified();
    s.remove(QRegularExpression(QStringLiteral("^DEFAULT\\s*"), QRegularExpression::CaseInsensitiveOption));
    return s;
}

// "(UPPER(Name))" -> "UPPER(NAME)"
QString computedExpression(const QVariant& source)
{
    // The source is kept by the server as it was typed, so case and all whitespace are dropped to
    // make layout irrelevant. Expressions in the expected file must be written in this reduced
    // form.
    QString s = source.toString().toUpper().remove(QRegularExpression(QStringLiteral("\\s")));
    // Only one outer pair is taken off: "((A+B))" becomes "(A+B)".
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')')))
        s = s.mid(1, s.size() - 2);
    return s;
}

// Tells names the server assigned from names given in the DDL. The assigned ones contain running
// numbers that depend on the order of creation, so constraints() keeps them out of its lines.
bool generatedName(const QString& name)
{
    return name.startsWith(QLatin1String("INTEG_")) || name.startsWith(QLatin1String("RDB$"));
}

// The columns of RDB$FIELDS (aliased f) that make up a type, read by typeName().
const QString kTypeColumns = QStringLiteral(
    "f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), "
    "f.RDB$FIELD_SCALE, f.RDB$FIELD_PRECISION, f.RDB$SEGMENT_LENGTH, f.RDB$CHARACTER_SET_ID");
// Must equal the number of columns in kTypeColumns, because domains() uses it to find the columns
// that follow them in its result.
constexpr int kTypeColumnCount = 7;

// Reads seven neighbouring values of a row, starting at index first, in the order of kTypeColumns.
// Each query whose rows come here must keep that order, whatever it selects before or after them.
QString typeName(const QVariantList& row, int first)
{
    const int type = row[first].toInt();
    const int subType = row[first + 1].toInt();
    // The query prefers the length in characters and falls back to the length in bytes, so a text
    // column shows its declared length even in a multi-byte character set.
    const int length = row[first + 2].toInt();
    const int scale = row[first + 3].toInt();
    const int precision = row[first + 4].toInt();
    // A missing character set counts as ISO8859_1, which charText() leaves unmentioned. Only a
    // different set adds a suffix to the type.
    const int charset = row[first + 6].isNull() ? kIso8859_1 : row[first + 6].toInt();
    auto charText = [&](const QString& base) {
        return charset == kIso8859_1 ? base : base + QStringLiteral(" CHARACTER SET #%1").arg(charset);
    };
    // Fixed-point numbers are stored as integers or doubles with a negative scale, so this has to
    // run before the switch, which would report the bare storage type. Type 8 with subtype 1,
    // precision 9 and scale -2 gives "NUMERIC(9,2)"; with scale 0 the same column is reported as
    // INTEGER.
    if (scale < 0 && (type == 7 || type == 8 || type == 16 || type == 27))
        return QStringLiteral("%1(%2,%3)").arg(QLatin1String(subType == 2 ? "DECIMAL" : "NUMERIC")).arg(precision).arg(-scale);
    switch (type) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 16: return QStringLiteral("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    case 14: return charText(QStringLiteral("CHAR(%1)").arg(length));
    case 37: return charText(QStringLiteral("VARCHAR(%1)").arg(length));
    case 261: {
        const QString blob = QStringLiteral("BLOB SUB_TYPE %1 SEGMENT SIZE %2").arg(subType).arg(row[first + 5].toInt());
        // Only subtype 1 is text, so only there does a character set mean anything.
        return subType == 1 ? charText(blob) : blob;
    }
    // An unlisted type code still produces text, so such a column shows up in the diff instead of
    // vanishing.
    default: return QStringLiteral("TYPE#%1").arg(type);
    }
}

// Reads the schema of one database into the canonical lines.
class SchemaDump
{
public:
    explicit SchemaDump(TestDb& db) : m_db(db) {}

    QStringList all()
    {
        QStringList out;
        // The sections follow the order of the expected file. Tables and views come from one query
        // and are mixed by name, each followed by its own columns, constraints and indexes.
        out << database() << domains() << generators();
        for (const QVariantList& r : m_db.rows(QStringLiteral(
                 "SELECT RDB$RELATION_NAME, RDB$VIEW_BLR IS NOT NULL FROM RDB$RELATIONS "
                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
            out << table(text(r[0]), r[1].toBool());
        out << procedures() << triggers() << functions();
        return out;
    }

private:
    QStringList database()
    {
        // Both tables hold a single row, so the cross join gives exactly one row with the settings
        // of the whole database.
        const QVariantList r = m_db.rows(QStringLiteral(
            "SELECT m.MON$SQL_DIALECT, m.MON$PAGE_SIZE, d.RDB$CHARACTER_SET_NAME "
            "FROM MON$DATABASE m CROSS JOIN RDB$DATABASE d")).value(0);
        return {QStringLiteral("DATABASE DIALECT %1 PAGE_SIZE %2 CHARACTER SET %3")
                    .arg(r[0].toInt()).arg(r[1].toInt()).arg(text(r[2]))};
    }

    QStringList domains()
    {
        QStringList out;
        // Domains whose names begin with RDB$ are created by the server for columns declared with
        // a plain type. They are skipped here, and columns() spells out their type instead.
        for (const QVariantList& r : m_db.rows(QStringLiteral(
                 "SELECT f.RDB$FIELD_NAME, %1, f.RDB$COLLATION_ID, f.RDB$DEFAULT_SOURCE, f.RDB$NULL_FLAG, "
                 "f.RDB$VALIDATION_SOURCE FROM RDB$FIELDS f "
                 "WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$FIELD_NAME NOT STARTING WITH 'RDB$' "
                 "ORDER BY 1").arg(kTypeColumns))) {
            // With the name at 0 and the type at 1 to 7, this is 8: collation at 8, default at 9,
            // null flag at 10, validation at 11. The character set is the last type column, hence
            // r[7] below.
            const int at = 1 + kTypeColumnCount;
            QStringList line{QStringLiteral("DOMAIN"), text(r[0]), typeName(r, 1)};
            // collation() returns an empty list for a default collation. Appending that adds no
            // element, so joined() leaves no double blank.
            line << collation(r[7], r[at]);
            if (!r[at + 1].isNull())
                line << QStringLiteral("DEFAULT") << defaultValue(r[at + 1]);
            if (r[at + 2].toInt() == 1)
                line << QStringLiteral("NOT NULL");
            // Only the presence of a check is recorded. A changed condition does not alter this
            // line.
            if (!r[at + 3].isNull())
                line << QStringLiteral("CHECK");
            out << joined(line);
        }
        return out;
    }

    QStringList generators()
    {
        QStringList out;
        // Only names are listed, since current values change with use.
        for (const QVariantList& r : m_db.rows(QStringLiteral(
                 "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
            out << QStringLiteral("GENERATOR ") + text(r[0]);
        return out;
    }

    QStringList table(const QString& name, bool isView)
    {
        // Views take the same path as tables and differ only in this heading.
        QStringList out{(isView ? QStringLiteral("VIEW ") : QStringLiteral("TABLE ")) + name};
        out << columns(name) << constraints(name) << indexes(name);
        return out;
    }

    QStringList columns(const QString& table)
    {
        QStringList out;
        // A column's own collation and default win over those of its domain, and NOT NULL holds if
        // either sets it, which is why the two flags are added. Sorting by position makes the
        // order of the columns part of the comparison.
        for (const QVariantList& r : m_db.rows(QStringLiteral(
                 "SELECT rf.RDB$FIELD_NAME, rf.RDB$FIELD_SOURCE, f.RDB$COMPUTED_SOURCE, "
                 "COALESCE(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID), "
                 "COALESCE(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE), "
                 "COALESCE(rf.RDB$NULL_FLAG, 0) + COALESCE(f.RDB$NULL_FLAG, 0), rf.RDB$IDENTITY_TYPE, %1 "
                 "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                 "WHERE rf.RDB$RELATION_NAME = ? ORDER BY rf.RDB$FIELD_POSITION").arg(kTypeColumns),
                 {table})) {
            QStringList line{QStringLiteral("COLUMN"), table, text(r[0])};
            // A computed column is described by its expression alone; the type derived from it, a
            // default or a null flag is not reported.
            if (!r[2].isNull()) {
                out << joined(line << QStringLiteral("COMPUTED BY") << computedExpression(r[2]));
                continue;
            }
            const QString source = text(r[1]);
            // A column on a named domain shows the domain's name, and the type behind it is
            // checked once in the DOMAIN line. An RDB$ source means a plain type, which is written
            // out from index 7, where the type columns start in this query.
            line << (source.startsWith(QLatin1String("RDB$")) ? typeName(r, 7) : source);
            // Index 13 is the character set: start 7 plus offset 6. Since r[3] falls back to the
            // domain, a collation set on a domain is repeated on each column that uses it.
            line << collation(r[13], r[3]);
            if (!r[4].isNull())
                line << QStringLiteral("DEFAULT") << defaultValue(r[4]);
            if (r[5].toInt() > 0)
                line << QStringLiteral("NOT NULL");
            if (!r[6].isNull())
                line << QStringLiteral("IDENTITY");
            out << joined(line);
        }
        return out;
    }

    // "COLLATE DE_DE", or nothing for the default collation of the character set.
    QStringList collation(const QVariant& charsetId, const QVariant& collationId)
    {
        // Collation 0 is the default one of its character set, and columns that are not text have
        // none.
        if (collationId.isNull() || collationId.toInt() == 0)
            return {};
        // Collation ids are unique only within a character set, so both ids are needed for the
        // lookup. A missing set is replaced as in typeName().
        return {QStringLiteral("COLLATE"),
                text(m_db.value(QStringLiteral("SELECT RDB$COLLATION_NAME FROM RDB$COLLATIONS "
                                               "WHERE RDB$CHARACTER_SET_ID = ? AND RDB$COLLATION_ID = ?"),
                                {charsetId.isNull() ? kIso8859_1 : charsetId.toInt(), collationId.toInt()}))};
    }

    // Lists the columns in index order, so "(A, B)" and "(B, A)" count as different. An index
    // without segment rows, such as one on an expression, gives "()".
    QString indexColumns(const QString& index)
    {
        QStringList names;
        for (const QVariantList& r : m_db.rows(QStringLiteral(
                 "SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = ? ORDER BY RDB$FIELD_POSITION"),
                 {index}))
            names << text(r[0]);
        return QLatin1Char('(') + names.join(QLatin1String(", ")) + QLatin1Char(')');
    }

    // Primary keys, unique keys, checks and foreign keys of one table, sorted by kind and line.
    QStringList constraints(const QString& table)
    {
        QStringList primary, unique, checks, foreign;
        // NOT NULL constraints are left out because columns() reports them. The left joins keep
        // constraints that reference nothing; for a foreign key, uq is the key it points to, and
        // that key's index supplies the referenced columns.
        for (const QVariantList& r : m_db.rows(QStringLiteral(
                 "SELECT c.RDB$CONSTRAINT_NAME, c.RDB$CONSTRAINT_TYPE, c.RDB$INDEX_NAME, "
                 "uq.RDB$RELATION_NAME, uq.RDB$INDEX_NAME, ref.RDB$DELETE_RULE, ref.RDB$UPDATE_RULE "
                 "FROM RDB$RELATION_CONSTRAINTS c "
                 "LEFT JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME "
                 "LEFT JOIN RDB$RELATION_CONSTRAINTS uq ON uq.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ "
                 "WHERE c.RDB$RELATION_NAME = ? AND c.RDB$CONSTRAINT_TYPE <> 'NOT NULL'"),
                 {table})) {
            const QString name = text(r[0]), kind = text(r[1]), index = text(r[2]);
            QStringList line{kind, table};
            // A check has no index, so it is finished here. Unnamed checks of one table give
            // identical lines, but their number is still compared.
            if (kind == QLatin1String("CHECK")) {
                if (!generatedName(name))
                    line << QStringLiteral("CONSTRAINT") << name;
                checks << joined(line);
                continue;
            }
            line << indexColumns(index);
            if (kind == QLatin1String("FOREIGN KEY")) {
                line << QStringLiteral("REFERENCES") << text(r[3]) << indexColumns(text(r[4]));
                // RESTRICT is what the server records when no rule was given, so it is omitted. A
                // key with CASCADE on delete and RESTRICT on update gets only "ON DELETE CASCADE".
                for (auto [label, rule] : {std::pair{"ON DELETE", text(r[5])}, std::pair{"ON UPDATE", text(r[6])}})
                    if (rule != QLatin1String("RESTRICT"))
                        line << QLatin1String(label) << rule;
            }
            if (!generatedName(name))
                line << QStringLiteral("CONSTRAINT") << name;
            // The index of a named constraint normally takes the constraint's name, so it is
            // mentioned only when it was given another one.
            if (!generatedName(index) && index != name)
                line << QStringLiteral("INDEX") << index;
            (kind == QLatin1String("PRIMARY KEY") ? primary : kind == QLatin1String("UNIQUE") ? unique : foreign)
                << joined(line);
        }
        // The query has no ORDER BY, and generated constraint names would not give a stable order
        // anyway. Sorting the finished lines makes the result independent of both.
        for (QStringList* group : {&primary, &unique, &checks, &foreign})
            group->sort();
        return primary + unique + checks + foreign;
    }

    // Indexes of one table that do not belong to a constraint.
    QStringList indexes(const QString& table)
    {
        QStringList out;
        // Indexes that back a constraint are excluded because constraints() has already described
        // them with their columns.
        for (const QVariantList& r : m_db.rows(QStringLiteral(
                 "SELECT i.RDB$INDEX_NAME, i.RDB$UNIQUE_FLAG, i.RDB$INDEX_TYPE, i.RDB$INDEX_INACTIVE "
                 "FROM RDB$INDICES i WHERE i.RDB$RELATION_NAME = ? AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 "
                 "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS c WHERE c.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
                 "ORDER BY 1"),
                 {table})) {
            QStringList line{QStringLiteral("INDEX"), table, text(r[0]), indexColumns(text(r[0]))};
            if (r[1].toInt() == 1)
                line << QStringLiteral("UNIQUE");
            // Type 1 is descending. Null or 0 means ascending, the default, and adds nothing.
            if (r[2].toInt() == 1)
                line << QStringLiteral("DESCENDING");
            if (r[3].toInt() == 1)
                line << QStringLiteral("INACTIVE");
            out << joined(line);
        }
        return out;
    }

    QStringList procedures()
    {
        QStringList out;
        // Procedures inside packages are left out, here and in the parameter query. The body is
        // not read, so only the signature is compared.
        for (const QVariantList& p : m_db.rows(QStringLiteral(
                 "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                 "AND RDB$PACKAGE_NAME IS NULL ORDER BY 1"))) {
            const QString name = text(p[0]);
            out << QStringLiteral("PROCEDURE ") + name;
            // Parameter type 0 is input and 1 is output, so the sort puts the inputs first and
            // then follows the declared numbers within each group.
            for (const QVariantList& r : m_db.rows(QStringLiteral(
                     "SELECT p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NAME, %1 FROM RDB$PROCEDURE_PARAMETERS p "
                     "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
                     "WHERE p.RDB$PROCEDURE_NAME = ? AND p.RDB$PACKAGE_NAME IS NULL "
                     "ORDER BY p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NUMBER").arg(kTypeColumns),
                     {name}))
                out << joined({QStringLiteral("PARAMETER"), name,
                               r[0].toInt() == 0 ? QStringLiteral("IN") : QStringLiteral("OUT"), text(r[1]),
                               typeName(r, 2)});
        }
        return out;
    }

    // RDB$TRIGGER_TYPE: 1 + the phase (0 before, 1 after) + the events in two-bit slots
    // from bit 1 on (1 insert, 2 update, 3 delete).
    static QString triggerEvents(int type)
    {
        // Adding 1 moves the phase into the lowest bit. Type 1 becomes 2: phase 0 and slot 1,
        // "BEFORE INSERT". Type 17 becomes 18, binary 10010: phase 0, then slots 1 and 2, "BEFORE
        // INSERT OR UPDATE".
        const int code = type + 1;
        QStringList events;
        // Each round reads the two lowest bits and shifts them out. It ends when no bits are left,
        // and the events appear in slot order.
        for (int slot = (code >> 1); slot != 0; slot >>= 2)
            events << QStringList{QString(), QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}[slot & 3];
        return ((code & 1) ? QStringLiteral("AFTER ") : QStringLiteral("BEFORE ")) + events.join(QLatin1String(" OR "));
    }

    QStringList triggers()
    {
        QStringList out;
        // Triggers are listed by name after all tables, with table, events, position and state.
        // Their code is not read, so a changed body does not show in the diff.
        for (const QVariantList& r : m_db.rows(QStringLiteral(
                 "SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                 "RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
            out << joined({QStringLiteral("TRIGGER"), text(r[0]), text(r[1]), triggerEvents(r[2].toInt()),
                           QStringLiteral("POSITION"), QString::number(r[3].toInt()),
                           r[4].toInt() == 1 ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE")});
        return out;
    }

    // Stored functions and external ones: their argument types come from a domain
    // (RDB$FIELD_SOURCE) or from the argument row itself.
    QStringList functions()
    {
        QStringList out;
        for (const QVariantList& fn : m_db.rows(QStringLiteral(
                 "SELECT RDB$FUNCTION_NAME, RDB$RETURN_ARGUMENT FROM RDB$FUNCTIONS "
                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL ORDER BY 1"))) {
            const QString name = text(fn[0]);
            QStringList arguments;
            QString result;
            // The columns from index 1 on copy the layout of kTypeColumns, with values of the
            // domain preferred. The constant 0 stands in the place of the segment length; without
            // it the character set would move to the wrong index.
            for (const QVariantList& r : m_db.rows(QStringLiteral(
                     "SELECT a.RDB$ARGUMENT_POSITION, "
                     "COALESCE(f.RDB$FIELD_TYPE, a.RDB$FIELD_TYPE), COALESCE(f.RDB$FIELD_SUB_TYPE, a.RDB$FIELD_SUB_TYPE), "
                     "COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH, a.RDB$CHARACTER_LENGTH, a.RDB$FIELD_LENGTH), "
                     "COALESCE(f.RDB$FIELD_SCALE, a.RDB$FIELD_SCALE), COALESCE(f.RDB$FIELD_PRECISION, a.RDB$FIELD_PRECISION), "
                     "0, COALESCE(f.RDB$CHARACTER_SET_ID, a.RDB$CHARACTER_SET_ID) "
                     "FROM RDB$FUNCTION_ARGUMENTS a LEFT JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = a.RDB$FIELD_SOURCE "
                     "WHERE a.RDB$FUNCTION_NAME = ? AND a.RDB$PACKAGE_NAME IS NULL ORDER BY 1"),
                     {name})) {
                // The argument whose position equals RDB$RETURN_ARGUMENT is the result and is kept
                // out of the parameter list; the others stay in order of position.
                if (r[0].toInt() == fn[1].toInt())
                    result = typeName(r, 1);
                else
                    arguments << typeName(r, 1);
            }
            out << QStringLiteral("FUNCTION %1 (%2) RETURNS %3").arg(name, arguments.join(QLatin1String(", ")), result);
        }
        return out;
    }

    TestDb& m_db;
};

QStringList expectedSchema()
{
    // The path comes from a macro set at build time, so the test does not depend on its working
    // directory.
    QFile file(QStringLiteral(TALLWERK_SOURCE_DIR "/tests/database/data/schema_v43.txt"));
    // This records a failure but does not leave the function. The list then stays empty, and the
    // caller's assertion stops the test.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Trimming makes indentation irrelevant. Blank lines and lines starting with # are not
        // part of the schema.
        const QString l = line.trimmed();
        if (!l.isEmpty() && !l.startsWith(QLatin1Char('#')))
            lines << l;
    }
    return lines;
}

// The lines only one side has, in file order, from a longest common subsequence.
QString lineDiff(const QStringList& expected, const QStringList& actual)
{
    const qsizetype n = expected.size(), m = actual.size();
    // common[i][j] is the length of the longest common subsequence of expected from i on and
    // actual from j on. The extra row and column stay 0 and stand for an exhausted side.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    // Filled from the end, because each cell needs its neighbours at i + 1 and j + 1.
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[i][j] = expected[i] == actual[j] ? common[i + 1][j + 1] + 1
                                                    : std::max(common[i + 1][j], common[i][j + 1]);
    QString out;
    qsizetype i = 0, j = 0;
    // Walks both lists and follows the larger remaining subsequence. With expected A B C and
    // actual A C, A matches; at B against C, skipping B keeps 1 common line and skipping C keeps
    // 0, so B is reported as expected only, and C matches again.
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            ++i, ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            // On a tie the actual line goes first, so a changed line appears as "+ actual"
            // followed by "- expected".
            out += QStringLiteral("  + actual:   ") + actual[j++] + QLatin1Char('\n');
        } else {
            out += QStringLiteral("  - expected: ") + expected[i++] + QLatin1Char('\n');
        }
    }
    return out;
}

TEST(Schema, ANewDatabaseHasExactlyTheExpectedObjects)
{
    TestDb db;
    const QStringList expected = expectedSchema();
    // Stops early when nothing was read; otherwise the whole schema would be printed as unexpected
    // lines.
    ASSERT_FALSE(expected.isEmpty());
    const QString diff = lineDiff(expected, SchemaDump(db).all());
    EXPECT_TRUE(diff.isEmpty()) << "schema differs from data/schema_v43.txt:\n" << diff.toStdString();
}

TEST(Schema, TheVersionGeneratorHolds43)
{
    TestDb db;
    // GEN_ID with a step of 0 reads the generator without advancing it.
    EXPECT_EQ(db.value(QStringLiteral("SELECT GEN_ID(TallwerkVersion, 0) FROM RDB$DATABASE")).toInt(), 43);
}

// The dump above only shows that the flag domains have a check; here is what it admits.
TEST(Schema, FlagColumnsAcceptOnlyZeroAndOne)
{
    struct Case { int value; bool accepted; };
    // Besides the two allowed values, their direct neighbours on both sides are tried.
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    TestDb db;
    // The MIKAL rows below carry employee id 1, so the employee is inserted first and a refusal
    // there cannot come from its absence.
    db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE) VALUES (1, 'Maier', ?, 0)"),
            {QDate(2020, 1, 1)});
    int day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Gives each case its own id, user name and date (1 to 4), so that a refused row cannot be
        // due to a duplicate key.
        ++day;
        auto insertUser = [&] {   // BENUTZER.ISADMIN: domain BOOLEAN
            db.exec(QStringLiteral("INSERT INTO BENUTZER (ID, NAME, ISADMIN) VALUES (?, ?, ?)"),
                    {day, QStringLiteral("u%1").arg(day), c.value});
        };
        auto insertDay = [&] {    // MIKAL.MIKAL_UIST: domain D_BOOLEAN
            db.exec(QStringLiteral("INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_MAID, MIKAL_UIST) "
                                   "VALUES (?, 1, 2024, 1, ?)"),
                    {QDate(2024, 1, day), c.value});
        };
        if (c.accepted) {
            EXPECT_NO_THROW(insertUser());
            EXPECT_NO_THROW(insertDay());
        } else {
            EXPECT_THROW(insertUser(), db::DbError);
            EXPECT_THROW(insertDay(), db::DbError);
        }
    }
}

} // namespace
