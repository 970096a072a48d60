#include "database/sqlscriptrunner.h"

#include "database/fbstatement.h"
#include "database/fbtransaction.h"

#include <QRegularExpression>

namespace {

// Reads "SET TERM <new> [<old>]"; returns the new terminator or an empty string when the
// text (comments removed) is no SET TERM directive.
QString setTermTerminator(const QString& codeOnly)
{
    static const QRegularExpression re(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(codeOnly);
    return m.hasMatch() ? m.captured(1) : QString();
}

class Splitter
{
public:
    explicit Splitter(const QString& script) : s(script) {}

    QList<SqlScriptRunner::Statement> run()
    {
        QList<SqlScriptRunner::Statement> result;
        QString carried;  // comments that stood before a directive
        qsizetype start = 0;
        qsizetype i = 0;
        const qsizetype n = s.size();
        QString code;  // the statement without its comments, to recognise directives
        while (i < n) {
            if (startsWith(i, QStringLiteral("/*"))) {
                const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
                i = end < 0 ? n : end + 2;
                continue;
            }
            if (startsWith(i, QStringLiteral("--"))) {
                const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
                i = end < 0 ? n : end + 1;
                continue;
            }
            const QChar c = s[i];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const qsizetype end = closingQuote(i);
                code += s.mid(i, end - i);
                i = end;
                continue;
            }
            if (startsWith(i, terminator)) {
                const QString text = (carried + s.mid(start, i - start)).trimmed();
                i += terminator.size();
                const QString newTerm = setTermTerminator(code);
                if (!newTerm.isEmpty()) {
                    terminator = newTerm;
                    carried = commentsOf(text);
                } else if (!code.trimmed().isEmpty()) {
                    result.append({text, i});
                    carried.clear();
                } else {
                    carried = text + QLatin1Char('\n');
                }
                code.clear();
                start = i;
                continue;
            }
            code += c;
            ++i;
        }
        // A last statement without terminator still runs; trailing comments alone do not.
        if (!code.trimmed().isEmpty())
            result.append({(carried + s.mid(start)).trimmed(), n});
        return result;
    }

private:
    bool startsWith(qsizetype i, const QString& token) const
    {
        return !token.isEmpty() && QStringView(s).mid(i).startsWith(token, Qt::CaseInsensitive);
    }

    // Position just after the quote that closes the one at i; a doubled quote is part of
    // the string.
    qsizetype closingQuote(qsizetype i) const
    {
        const QChar q = s[i];
        qsizetype j = i + 1;
        while (j < s.size()) {
            if (s[j] == q) {
                if (j + 1 < s.size() && s[j + 1] == q) { j += 2; continue; }
                return j + 1;
            }
            ++j;
        }
        return s.size();
    }

    // The comments of a directive's text, kept for the next statement.
    static QString commentsOf(const QString& text)
    {
        static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                                QRegularExpression::DotMatchesEverythingOption);
        QString kept;
        for (auto it = comment.globalMatch(text); it.hasNext();)
            kept += it.next().captured(0) + QLatin1Char('\n');
        return kept;
    }

    const QString& s;
    QString terminator = QStringLiteral(";");
};

} // namespace

QList<SqlScriptRunner::Statement> SqlScriptRunner::split(const QString& script)
{
    return Splitter(script).run();
}

SqlScriptRunner::SqlScriptRunner(db::FbTransaction& transaction) : m_transaction(transaction) {}

void SqlScriptRunner::run(const QString& script)
{
    for (const Statement& st : split(script)) {
        m_position = st.endPosition;
        if (m_callback && m_callback(*this, st.text))
            continue;
        db::execSql(m_transaction, st.text);
    }
}
